#pragma once

#include <QString>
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
    // The answer to the question whether to save a changed configuration.
    enum class SaveChoice { Save, Discard, Cancel };
    using SaveQuestionHandler = std::function<SaveChoice(const QString& text)>;

    // Shows the text; an empty text (a cancelled operation) shows nothing.
    static void Show(QWidget* parent, Kind kind, const QString& text);
    static void Error(QWidget* parent, const QString& text) { Show(parent, Kind::Error, text); }
    static void Plain(QWidget* parent, const QString& text) { Show(parent, Kind::Plain, text); }
    // Asks a yes/no question; true for Yes. defaultYes tells which button is preselected.
    static bool AskYesNo(QWidget* parent, Icon icon, const QString& text, bool defaultYes);

    // Asks Save, Discard or Cancel; Escape and closing the box cancel.
    static SaveChoice AskSaveChanges(QWidget* parent, const QString& text);

    // Installs a handler that receives every message instead of a box; an empty handler restores
    // the real boxes.
    static void SetHandler(Handler handler);
    // Installs a handler that answers every question instead of a box; an empty handler restores
    // the real boxes.
    static void SetQuestionHandler(QuestionHandler handler);
    // Installs a handler that answers the save question instead of a box; an empty handler
    // restores the real box.
    static void SetSaveQuestionHandler(SaveQuestionHandler handler);
};
