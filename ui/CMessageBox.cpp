/*
 * Each message, question and choice goes either to an installed handler or to a modal QMessageBox
 * titled with GetProductTitle. The handlers and the error offer live in function-local statics, so
 * they are shared by the whole process and stay until a Set call replaces them. Show reads the
 * offer once per box and runs its act only after the box or the handler has finished.
 */
#include "ui/CMessageBox.h"

#include "foundation/VersionInfo.h"
#include "ui/MessageBoxKind.h"

#include <QMessageBox>
#include <QPushButton>
#include <utility>

namespace {
// Each static starts empty on first use, so the real boxes are shown until a Set call installs a
// handler.
CMessageBox::Handler& InstalledHandler() {
    static CMessageBox::Handler handler;
    return handler;
}
CMessageBox::QuestionHandler& InstalledQuestionHandler() {
    static CMessageBox::QuestionHandler handler;
    return handler;
}
CMessageBox::ErrorOffer& InstalledOffer() {
    static CMessageBox::ErrorOffer offer;
    return offer;
}
CMessageBox::OfferHandler& InstalledOfferHandler() {
    static CMessageBox::OfferHandler handler;
    return handler;
}
CMessageBox::SaveQuestionHandler& InstalledSaveQuestionHandler() {
    static CMessageBox::SaveQuestionHandler handler;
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
    // The offer is copied, so the act being run stays valid even if it installs another offer
    // through SetErrorOffer.
    const ErrorOffer offer = InstalledOffer();
    // label() is called only for errors whose offer has both callbacks; a Plain message, or an
    // offer without act, gets no extra button.
    const QString label = kind == Kind::Error && offer.label && offer.act ? offer.label() : QString();
    if (InstalledHandler()) {
        InstalledHandler()(kind, text);
        // With a message handler installed, the offer runs only when an offer handler exists and
        // returns true; without one it counts as not pressed.
        if (!label.isEmpty() && InstalledOfferHandler() && InstalledOfferHandler()(text, label)) {
            offer.act();
        }
        return;
    }
    QMessageBox box(kind == Kind::Error ? QMessageBox::Critical : QMessageBox::NoIcon, GetProductTitle(),
                    text, QMessageBox::Ok, parent);
    QPushButton* offered = label.isEmpty() ? nullptr : box.addButton(label, QMessageBox::ActionRole);
    // Ok stays the default, so Enter closes the box without running the offered action.
    box.setDefaultButton(QMessageBox::Ok);
    DescribeMessageBoxKind(box);
    box.exec();
    if (offered && box.clickedButton() == offered) {
        offer.act();
    }
}

CMessageBox::ErrorOffer CMessageBox::SetErrorOffer(ErrorOffer offer) {
    // std::exchange hands back the previous offer, so the caller can reinstall it later.
    return std::exchange(InstalledOffer(), std::move(offer));
}

void CMessageBox::SetOfferHandler(OfferHandler handler) {
    InstalledOfferHandler() = std::move(handler);
}

bool CMessageBox::AskYesNo(QWidget* parent, Icon icon, const QString& text, bool defaultYes) {
    if (InstalledQuestionHandler()) {
        return InstalledQuestionHandler()(icon, text, defaultYes);
    }
    QMessageBox box(icon == Icon::Warning ? QMessageBox::Warning : QMessageBox::Question, GetProductTitle(),
                    text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
    // Escape always answers No, whatever button is preselected.
    box.setEscapeButton(QMessageBox::No);
    DescribeMessageBoxKind(box);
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
    // An out-of-range default sets neither a default nor an escape button.
    if (defaultAnswer >= 0 && defaultAnswer < buttons.size()) {
        box.setDefaultButton(buttons.at(defaultAnswer));
        box.setEscapeButton(buttons.at(defaultAnswer));
    }
    box.exec();
    // indexOf gives -1 when no answer button was clicked, and the default index is returned
    // instead. For example, with answers {A, B, C} and default 2, closing the box returns 2.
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

CMessageBox::SaveChoice CMessageBox::AskSaveChanges(QWidget* parent, const QString& text) {
    if (InstalledSaveQuestionHandler()) {
        return InstalledSaveQuestionHandler()(text);
    }
    QMessageBox box(QMessageBox::Warning, GetProductTitle(), text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save:
        return SaveChoice::Save;
    case QMessageBox::Discard:
        return SaveChoice::Discard;
    // Any other result, for example the close box, maps to Cancel, the same answer as Escape.
    default:
        return SaveChoice::Cancel;
    }
}

void CMessageBox::SetSaveQuestionHandler(SaveQuestionHandler handler) {
    InstalledSaveQuestionHandler() = std::move(handler);
}
