// Feeds arbitrary bytes as a language file and runs every kind of lookup on what was loaded.
#include "FuzzSupport.h"
#include "foundation/CPrivateException.h"
#include "foundation/CResourceDatabase.h"
#include "foundation/ProgramIdentity.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Runs once per process and points the module directory at the folder where each input is
    // written.
    static const bool ready = [] {
        ProgramIdentity identity = ProgramIdentity::ConfigurationTool();
        identity.moduleDirectory = FuzzFolder::Instance().Path();
        ProgramIdentity::Set(identity);
        return true;
    }();
    (void)ready;
    FuzzFolder::Instance().WriteInput(QStringLiteral("input.lng"), data, size);
    CResourceDatabase database;
    database.CreateEmpty();
    // A refused load is expected; the lookups below then run on whatever the database holds after
    // success or failure.
    try {
        database.Load(QStringLiteral("input.lng"));
    } catch (const CPrivateException&) {
    }
    (void)database.GetLanguage();
    (void)database.GetGuiText(102, 0);
    (void)database.GetMessageText(QStringLiteral("rangeerr"));
    (void)database.GetMessageText(QStringLiteral("it's"));
    (void)database.GetParameterText(QStringLiteral("VX-A134"), QStringLiteral("lname"));
    // List indexes 0–3 exercise both in-range and past-the-end lookups of the range list.
    for (int i = 0; i < 4; ++i) {
        (void)database.GetListItemText(QStringLiteral("VX-A134"), QStringLiteral("range"), i);
        (void)database.GetListItemValue(QStringLiteral("VX-A134"), QStringLiteral("range"), i);
    }
    return 0;
}
