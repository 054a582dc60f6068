#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// The message boxes of the configuration tool's windows: an error box for device and file
// failures, a plain box for rejected parameter values, and yes/no questions, all titled with the
// program title. Handlers can take the place of the real boxes (tests record the messages and
// answer the questions instead of waiting for a click).
class CMessageBox {
public:
    enum class Kind { Error, Plain };
    enum class Icon { Question, Warning };
    using Handler = std::function<void(Kind kind, const QString& text)>;
    using QuestionHandler = std::function<bool(Icon icon, const QString& text, bool defaultYes)>;
    // A further button that error boxes carry while the offer is installed and its label is not
    // empty (asked anew for each box); pressing it runs act after the box closed.
    struct ErrorOffer {
        std::function<QString()> label;
        std::function<void()> act;
    };
    // Decides in place of a click whether the offered button is pressed (tests).
    using OfferHandler = std::function<bool(const QString& text, const QString& label)>;
    // The answer to the question whether to save a changed configuration.
    enum class SaveChoice { Save, Discard, Cancel };
    using SaveQuestionHandler = std::function<SaveChoice(const QString& text)>;
    // Receives a question with several answers and returns the index of the chosen one.
    using ChoiceHandler =
        std::function<int(Icon icon, const QString& text, const QStringList& answers, int defaultAnswer)>;

    // Shows the text; an empty text (a cancelled operation) shows nothing.
    static void Show(QWidget* parent, Kind kind, const QString& text);
    static void Error(QWidget* parent, const QString& text) { Show(parent, Kind::Error, text); }
    static void Plain(QWidget* parent, const QString& text) { Show(parent, Kind::Plain, text); }
    // Asks a yes/no question; true for Yes. defaultYes tells which button is preselected.
    static bool AskYesNo(QWidget* parent, Icon icon, const QString& text, bool defaultYes);
    // Asks a question with one button per answer; returns the index of the chosen answer. The
    // default answer is preselected and is also the answer of Escape and of the close box.
    static int AskChoice(QWidget* parent, Icon icon, const QString& text, const QStringList& answers,
                         int defaultAnswer);

    // Asks Save, Discard or Cancel; Escape and closing the box cancel.
    static SaveChoice AskSaveChanges(QWidget* parent, const QString& text);

    // Installs a handler that receives every message instead of a box; an empty handler restores
    // the real boxes.
    static void SetHandler(Handler handler);
    // Installs a handler that answers every question instead of a box; an empty handler restores
    // the real boxes.
    static void SetQuestionHandler(QuestionHandler handler);
    // Installs an offer of error boxes and returns the one it replaces (an empty offer: none).
    static ErrorOffer SetErrorOffer(ErrorOffer offer);
    // With a message handler installed, this handler decides about an offered button (without
    // one it is not pressed); an empty handler removes it.
    static void SetOfferHandler(OfferHandler handler);
    // Installs a handler that answers the save question instead of a box; an empty handler
    // restores the real box.
    static void SetSaveQuestionHandler(SaveQuestionHandler handler);
    // Installs a handler that answers every choice instead of a box; empty restores the boxes.
    static void SetChoiceHandler(ChoiceHandler handler);
};
