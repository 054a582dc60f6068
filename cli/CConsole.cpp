/*
 * Writes the command line's output: data goes to the output stream without a lock, and messages
 * and progress go to the error stream under m_errorLock. Progress rewrites one line in place with
 * a carriage return. m_progressOpen and m_lastProgressWidth keep track of that line so that the
 * next message starts on its own line.
 */
#include "cli/CConsole.h"

CConsole::CConsole(QTextStream& out, QTextStream& err, int inputFd, bool inputIsTerminal,
                   bool errorIsTerminal)
    : m_out(out), m_err(err), m_inputFd(inputFd), m_inputIsTerminal(inputIsTerminal),
      m_errorIsTerminal(errorIsTerminal) {}

void CConsole::Write(const QString& text) {
    m_out << text;
    m_out.flush();
}

void CConsole::Message(const QString& text) {
    std::lock_guard lock(m_errorLock);
    // Ending the open progress line first means the message does not overwrite the progress text
    // or end up behind it.
    EndProgressLocked();
    m_err << text << '\n';
    m_err.flush();
}

void CConsole::WriteErrorLocked(const QString& text) {
    m_err << text;
    m_err.flush();
}

void CConsole::Progress(const QString& caption, int percent) {
    if (!m_errorIsTerminal) {
        return;
    }
    // try_to_lock drops the update instead of blocking. Progress updates come often, so a missed
    // one is replaced by the next.
    std::unique_lock lock(m_errorLock, std::try_to_lock);
    if (!lock.owns_lock()) {
        return;
    }
    // The percent is right-aligned in width 3. For example, caption "uploading" and percent 5 give
    // "uploading   5%".
    const QString line = QStringLiteral("%1 %2%").arg(caption).arg(percent, 3);
    // Blanks wipe what is left of a longer previous line.
    const int pad = std::max(0, m_lastProgressWidth - static_cast<int>(line.size()));
    m_err << '\r' << line << QString(pad, u' ');
    m_err.flush();
    m_lastProgressWidth = static_cast<int>(line.size());
    m_progressOpen = true;
}

void CConsole::EndProgress() {
    std::lock_guard lock(m_errorLock);
    EndProgressLocked();
}

void CConsole::EndProgressLocked() {
    if (m_progressOpen) {
        m_err << '\n';
        m_err.flush();
        m_progressOpen = false;
        // Resetting the width stops the next progress line from padding against a line that has
        // already ended.
        m_lastProgressWidth = 0;
    }
}
