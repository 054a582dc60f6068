#pragma once

#include <QReadWriteLock>
#include <QString>

#include "foundation/CXmlReaderWriter.h"

class QObject;

// The language database of a program: one language file (*.lng beside the executable) with
// dialog texts, messages, card texts and lists. Lookups never throw: a missing text is an empty
// string and a missing list entry is -1. Lookups may run from several threads at once.
class CResourceDatabase {
public:
    CResourceDatabase() = default;
    virtual ~CResourceDatabase() = default;
    CResourceDatabase(const CResourceDatabase&) = delete;
    CResourceDatabase& operator=(const CResourceDatabase&) = delete;

    // Replaces the document by an empty one ("root"); this also discards a loaded language.
    void CreateEmpty();
    // Loads the language file of that name from the executable's folder and checks its header.
    // Throws "Can't read resource file ..." with the reason; a file that is missing or not
    // well-formed leaves the previous language loaded.
    void Load(const QString& fileName);

    QString GetText(const QString& path) const;
    QString GetLanguage() const;
    QString GetGuiText(int dialogId, int controlId) const;
    QString GetMessageText(const QString& key) const;
    QString GetParameterText(const QString& modelName, const QString& key) const;
    QString GetListItemText(const QString& modelName, const QString& listKey, int value) const;
    int GetListItemValue(const QString& modelName, const QString& listKey, int position) const;

    // Sets the dialog's caption (control 0) and the label of each direct child that carries a
    // control identifier (property "controlId") from the dialog's texts; empty texts leave the
    // built-in labels unchanged.
    void ApplyDialogTexts(int dialogId, QObject* dialog) const;

    // Name of the dynamic property that carries a control's numeric identifier.
    static constexpr const char* ControlIdProperty = "controlId";

private:
    mutable QReadWriteLock m_lock;
    CXmlReaderWriter m_xml;
};
