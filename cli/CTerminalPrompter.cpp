/*
 * Answers yes/no questions according to the mode, writing the question and the outcome to the
 * error stream under the console's error lock. In Ask mode it reads answer lines from the
 * console's input descriptor with a 50 ms poll, so an interrupt seen by the guard ends the wait.
 * Every refusal is remembered for WasRefused.
 */
#include "cli/CTerminalPrompter.h"

#include "cli/CConsole.h"
#include "cli/CInterruptGuard.h"

#include <QByteArray>
#include <cerrno>
#include <poll.h>
#include <unistd.h>

CTerminalPrompter::CTerminalPrompter(CConsole& console, Mode mode) : m_console(console), m_mode(mode) {}

bool CTerminalPrompter::AskYesNo(const QString& text, bool defaultYes) {
    // The lock is held for the whole question, including the wait for input, and the progress line
    // is ended first so that the question starts on its own line.
    std::lock_guard lock(m_console.ErrorLock());
    m_console.EndProgressLocked();
    m_console.WriteErrorLocked(text + u'\n');
    bool yes = false;
    switch (m_mode) {
    case Mode::AnswerYes:
        m_console.WriteErrorLocked(FormatMessageText(QStringLiteral("cli.answeredyes")) + u'\n');
        return true;
    case Mode::Refuse:
        m_console.WriteErrorLocked(FormatMessageText(QStringLiteral("cli.refused")) + u'\n');
        m_refused = true;
        return false;
    case Mode::Ask:
        // An answer that ParseAnswer does not recognize makes the prompt repeat.
        for (;;) {
            m_console.WriteErrorLocked(FormatMessageText(defaultYes ? QStringLiteral("cli.askdefaultyes")
                                                                    : QStringLiteral("cli.ask")));
            QString answer;
            if (!ReadLine(m_console.InputFd(), answer)) {
                // Input closed or Ctrl-C: nobody agreed.
                m_console.WriteErrorLocked(QStringLiteral("\n"));
                m_refused = true;
                return false;
            }
            if (ParseAnswer(answer, defaultYes, yes)) {
                // The flag only goes from false to true, so a later Yes does not clear an earlier
                // refusal.
                m_refused = m_refused || !yes;
                return yes;
            }
        }
    }
    return false;
}

bool CTerminalPrompter::ReadLine(int fd, QString& line) {
    QByteArray bytes;
    for (;;) {
        if (CInterruptGuard::IsInterrupted()) {
            return false;
        }
        pollfd request{fd, POLLIN, 0};
        // A short poll timeout instead of a blocking read lets the loop recheck the interrupt flag
        // every 50 ms.
        const int ready = ::poll(&request, 1, 50);
        if (ready < 0 && errno != EINTR) {
            return false;
        }
        if (ready <= 0) {
            continue;
        }
        char byte = 0;
        // One byte per read, so nothing after the newline is taken from the input.
        const ssize_t count = ::read(fd, &byte, 1);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return false;
        }
        // Bytes beyond the first 256 are dropped, but the line still ends at its newline.
        if (byte == '\n') {
            line = QString::fromLocal8Bit(bytes).trimmed();
            return true;
        }
        // A pasted flood of text is not an answer; keep memory bounded.
        if (bytes.size() < 256) {
            bytes.append(byte);
        }
    }
}

bool CTerminalPrompter::ParseAnswer(const QString& answer, bool defaultYes, bool& yes) {
    const QString word = answer.trimmed().toLower();
    if (word.isEmpty()) {
        yes = defaultYes;
        return true;
    }
    if (word == QLatin1String("y") || word == QLatin1String("yes")) {
        yes = true;
        return true;
    }
    if (word == QLatin1String("n") || word == QLatin1String("no")) {
        yes = false;
        return true;
    }
    return false;
}
