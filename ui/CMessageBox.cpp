#include "ui/CMessageBox.h"

#include "foundation/VersionInfo.h"

#include <QMessageBox>
#include <QPushButton>

namespace {
CMessageBox::Handler& InstalledHandler() {
    static CMessageBox::Handler handler;
    return handler;
}
CMessageBox::QuestionHandler& InstalledQuestionHandler() {
    static CMessageBox::QuestionHandler handler;
    return handler;
}
CMessageBox::ChoiceHandler& InstalledChoiceHandler() {
    static CMessageBox::ChoiceHandler handler;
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

bool CMessageBox::AskYesNo(QWidget* parent, Icon icon, const QString& text, bool defaultYes) {
    if (InstalledQuestionHandler()) {
        return InstalledQuestionHandler()(icon, text, defaultYes);
    }
    QMessageBox box(icon == Icon::Warning ? QMessageBox::Warning : QMessageBox::Question, GetProductTitle(),
                    text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

int CMessageBox::AskChoice(QWidget* parent, Icon icon, const QString& text, const QStringList& answers,
                           int defaultAnswer) {
    if (InstalledChoiceHandler()) {
        return InstalledChoiceHandler()(icon, text, answers, defaultAnswer);
    }
    QMessageBox box(icon == Icon::Warning ? QMessageBox::Warning : QMessageBox::Question, GetProductTitle(),
                    text, QMessageBox::NoButton, parent);
    QList<QPushButton*> buttons;
    for (const QString& answer : answers) {
        buttons.append(box.addButton(answer, QMessageBox::AcceptRole));
    }
    if (defaultAnswer >= 0 && defaultAnswer < buttons.size()) {
        box.setDefaultButton(buttons.at(defaultAnswer));
        box.setEscapeButton(buttons.at(defaultAnswer));
    }
    box.exec();
    const qsizetype chosen = buttons.indexOf(qobject_cast<QPushButton*>(box.clickedButton()));
    return chosen >= 0 ? static_cast<int>(chosen) : defaultAnswer;
}

void CMessageBox::SetChoiceHandler(ChoiceHandler handler) {
    InstalledChoiceHandler() = std::move(handler);
}

void CMessageBox::SetHandler(Handler handler) {
    InstalledHandler() = std::move(handler);
}

void CMessageBox::SetQuestionHandler(QuestionHandler handler) {
    InstalledQuestionHandler() = std::move(handler);
}
