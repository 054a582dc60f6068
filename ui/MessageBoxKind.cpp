/*
 * Gives a message box an accessible name made of the language's word for its icon's kind and its
 * window title, with its text as the description.
 */
#include "ui/MessageBoxKind.h"

#include "foundation/CResourceManager.h"

#include <QMessageBox>

void DescribeMessageBoxKind(QMessageBox& box) {
    // Fallback for any icon not listed, including no icon.
    const char* key = "acc.information";
    switch (box.icon()) {
    case QMessageBox::Critical:
        key = "acc.error";
        break;
    case QMessageBox::Warning:
        key = "acc.warning";
        break;
    case QMessageBox::Question:
        key = "acc.question";
        break;
    default:
        break;
    }
    const QString kind = CResourceManager::GetResourceDatabase().GetMessageText(QLatin1String(key));
    // Without a language text for the kind, the name is the title alone; with kind "Error" and
    // title "T" it is "Error - T".
    box.setAccessibleName(kind.isEmpty() ? box.windowTitle()
                                         : kind + QStringLiteral(" - ") + box.windowTitle());
    box.setAccessibleDescription(box.text());
}
