#pragma once

#include "cardmodel/CQuestionPrompter.h"
#include "foundation/CResourceManager.h"

class CConsole;

// Answers the questions that card code asks during a transfer (for example whether to write a
// parameter that the card's firmware cannot take). With --yes every question is answered Yes; on a
// terminal the user is asked; without a terminal the question is refused (answered No), so a
// script never writes something that nobody agreed to. The question is always shown on the error
// stream, with the answer given.
class CTerminalPrompter : public CQuestionPrompter, public CResourceManager {
public:
    enum class Mode { AnswerYes, Ask, Refuse };

    CTerminalPrompter(CConsole& console, Mode mode);

    bool AskYesNo(const QString& text, bool defaultYes) override;

    // Whether a question has been refused or answered No.
    bool WasRefused() const { return m_refused; }

    // Reads one line from the descriptor; gives up when Ctrl-C is pressed or the input ends.
    // Returns false then.
    static bool ReadLine(int fd, QString& line);
    // "y", "yes", "n", "no" in any case; an empty answer takes the default. Returns false for
    // anything else.
    static bool ParseAnswer(const QString& answer, bool defaultYes, bool& yes);

private:
    CConsole& m_console;
    Mode m_mode;
    bool m_refused = false;
};
