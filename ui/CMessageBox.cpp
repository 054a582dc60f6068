#include "ui/CMessageBox.h"

#include "foundation/VersionInfo.h"
#include "ui/MessageBoxKind.h"

#include <QMessageBox>

namespace {
CMessageBox::Handler& InstalledHandler() {
    static CMessageBox::Handler handler;
    return handler;
}
CMessageBox::QuestionHandler& InstalledQuestionHandler() {
    static CMessageBox::QuestionHandler handler;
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
    DescribeMessageBoxKind(box);
    box.exec();
}

bool CMessageBox::AskYesNo(QWidget* parent, Icon icon, const QString& text, bool defaultYes) {
    if (InstalledQuestionHandler()) {
        return InstalledQuestionHandler()(icon, text, defaultYes);
    }
    QMessageBox box(icon == Icon::Warning ? QMessageBox::Warning : QMessageBox::Question, GetProductTitle(),
                    text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    DescribeMessageBoxKind(box);
    return box.exec() == QMessageBox::Yes;
}

void CMessageBox::SetHandler(Handler handler) {
    InstalledHandler() = std::move(handler);
}

void CMessageBox::SetQuestionHandler(QuestionHandler handler) {
    InstalledQuestionHandler() = std::move(handler);
}
