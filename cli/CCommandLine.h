#pragma once

#include "foundation/MessageInserts.h"

#include <QString>
#include <QStringList>
#include <map>
#include <vector>

// The words of a vxset-cli call, split into the command, its arguments and the options.
//
// Options may stand anywhere: "--name", "--name VALUE", "--name=VALUE", and the short forms "-o FILE"
// and "-h". "--" ends the options. A word that begins with "-" followed by a digit or "." is an
// argument (a negative value for "set"), not an option. The first argument is the command.
// A failure is kept as a message key with its inserts, so that it can be shown in the language
// chosen with --lang, which may come later on the line.
class CCommandLine {
public:
    explicit CCommandLine(const QStringList& words);

    const QString& Command() const { return m_command; }
    // Arguments after the command.
    const QStringList& Arguments() const { return m_arguments; }
    bool Has(const QString& option) const { return m_options.count(option) != 0; }
    // Value of the last occurrence of an option, empty when it is not given.
    QString Value(const QString& option) const;
    // Long names of the options given, in the order they first appear.
    const std::vector<QString>& GivenOptions() const { return m_order; }

    bool HasError() const { return !m_errorKey.isEmpty(); }
    const QString& ErrorKey() const { return m_errorKey; }
    const std::vector<InsertArg>& ErrorArgs() const { return m_errorArgs; }

    // Whether the long option takes a value.
    static bool TakesValue(const QString& option);
    // Whether the long option exists at all.
    static bool IsKnownOption(const QString& option);

private:
    void SetError(const char* key, const QString& word);
    void AddOption(const QString& name, const QString& value);

    QString m_command;
    QStringList m_arguments;
    std::map<QString, QString> m_options;
    std::vector<QString> m_order;
    QString m_errorKey;
    std::vector<InsertArg> m_errorArgs;
};
