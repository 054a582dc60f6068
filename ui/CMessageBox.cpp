#include "ui/CMessageBox.h"

#include "foundation/VersionInfo.h"

#include <QMessageBox>

namespace {
CMessageBox::Handler& InstalledHandler() {
    static CMessageBox::Handler handler;
    return handler;
}
} // namespace

void CMessageBox::Show(QWidget* parent, Kind kind, const QString& text) {
    if (text.isEmpty()) {
        return;
    }
    if (InstalledHandler()) {
        InstalledHandler()(kind, text);
        return;
    }
    QMessageBox box(kind == Kind::Error ? QMessageBox::Critical : QMessageBox::NoIcon, GetProductTitle(),
                    text, QMessageBox::Ok, parent);
    box.exec();
}

void CMessageBox::SetHandler(Handler handler) {
    InstalledHandler() = std::move(handler);
}
