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

    // Installs a handler that receives every message instead of a box; an empty handler restores
    // the real boxes.
    static void SetHandler(Handler handler);
    // Installs a handler that answers every question instead of a box; an empty handler restores
    // the real boxes.
    static void SetQuestionHandler(QuestionHandler handler);
    // Installs a handler that answers every choice instead of a box; empty restores the boxes.
    static void SetChoiceHandler(ChoiceHandler handler);
};
