// Feeds arbitrary bytes as a configuration file into the slot model. A load either succeeds or
// fails with one of the three configuration file messages and leaves the model as it was.
#include "FuzzSupport.h"
#include "cardmodel/CCardInterface.h"
#include "cardmodel/CCardSlot.h"
#include "foundation/CPrivateException.h"
#include "foundation/ProgramIdentity.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        CResourceManager::GetResourceDatabase().CreateEmpty();
        return true;
    }();
    (void)ready;
    const QString path = FuzzFolder::Instance().WriteInput(QStringLiteral("input.set"), data, size);
    CCardSlot node;
    node.Reset();
    const CardRef before = node.GetCard(5);
    try {
        node.Load(path);
        // A loaded configuration must survive a save and a second load.
        const QString again = FuzzFolder::Instance().Path() + QStringLiteral("/again.set");
        node.Save(again);
        CCardSlot copy;
        copy.Load(again);
        for (int index = 0; index < SlotOrder::Count; ++index) {
            if (copy.GetCardAt(index)->GetModelName() != node.GetCardAt(index)->GetModelName()) {
                std::abort();
            }
        }
    } catch (const CPrivateException&) {
        if (node.GetCard(5) != before || node.Cards().size() != 33) {
            std::abort(); // a refused file changed the configuration
        }
    }
    return 0;
}
