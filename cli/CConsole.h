#pragma once

#include <QString>
#include <QTextStream>
#include <mutex>

// Where vxset-cli talks to its user: data on the output stream, messages, questions and progress on
// the error stream, answers from the input. Progress is shown only when the error stream is a
// terminal; questions are asked only when the input is one. Messages and progress may come from
// the transfer thread and the main thread; the error stream is written under one lock.
class CConsole {
public:
    CConsole(QTextStream& out, QTextStream& err, int inputFd, bool inputIsTerminal, bool errorIsTerminal);
    virtual ~CConsole() = default;
    CConsole(const CConsole&) = delete;
    CConsole& operator=(const CConsole&) = delete;

    QTextStream& Out() { return m_out; }
    int InputFd() const { return m_inputFd; }
    bool InputIsTerminal() const { return m_inputIsTerminal; }
    bool ErrorIsTerminal() const { return m_errorIsTerminal; }

    // Writes data to the output stream and flushes it.
    void Write(const QString& text);
    // One message line on the error stream (an open progress line is ended first).
    void Message(const QString& text);
    // Text on the error stream without a line end, e.g. a question; the caller holds the lock.
    void WriteErrorLocked(const QString& text);
    // Rewrites the progress line; does nothing unless the error stream is a terminal, and skips the
    // update while someone else holds the lock (a question waits for its answer).
    void Progress(const QString& caption, int percent);
    // Ends an open progress line.
    void EndProgress();
    // Ends an open progress line; the caller holds the lock.
    void EndProgressLocked();

    std::mutex& ErrorLock() { return m_errorLock; }

private:
    QTextStream& m_out;
    QTextStream& m_err;
    int m_inputFd;
    bool m_inputIsTerminal;
    bool m_errorIsTerminal;
    std::mutex m_errorLock;
    bool m_progressOpen = false;
    int m_lastProgressWidth = 0;
};
