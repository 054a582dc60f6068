#pragma once

#include "foundation/CResourceManager.h"

#include <QFile>
#include <QString>

class CConsole;

// The --trace of a command that uses the port: switches the communication trace on and writes
// every line of it, as it happens, to a file or (for "-") to the error stream, until destroyed.
class CTraceWriter : public CResourceManager {
public:
    CTraceWriter(CConsole& console, const QString& target);
    ~CTraceWriter();
    CTraceWriter(const CTraceWriter&) = delete;
    CTraceWriter& operator=(const CTraceWriter&) = delete;

    // Opens the file (truncating it) and starts writing; false with the message when the file
    // cannot be written.
    bool Start(QString& failure);

private:
    CConsole& m_console;
    QString m_target;
    QFile m_file;
    int m_listener = 0;
};
