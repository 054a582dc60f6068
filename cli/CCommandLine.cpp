/*
 * Splits the words of a call into the command, its arguments and its options, using a fixed table
 * of known options. The constructor walks the words once. Positional words are collected in order.
 * Option words are looked up by long name (with an optional "=VALUE") or by a one-letter short
 * form, and an option that takes a value uses the next word when no inline value is given. A
 * failure does not stop the walk; only the first one is kept, as a message key and the offending
 * word.
 */
#include "cli/CCommandLine.h"

#include <algorithm>
#include <array>

namespace {

struct OptionInfo {
    const char* name;
    bool takesValue;
    char shortName;
};

// Each entry holds the long name, whether the option needs a value, and the short letter (0 for
// none). An entry beyond the count of 13 does not compile, so the count must grow with the table.
constexpr std::array<OptionInfo, 13> Options = {{
    {"help", false, 'h'},
    {"version", false, 0},
    {"lang", true, 0},
    {"json", false, 0},
    {"port", true, 0},
    {"slots", true, 0},
    {"output", true, 'o'},
    {"dry-run", false, 0},
    {"yes", false, 0},
    {"count", true, 0},
    {"trace", true, 0},
    {"format", true, 0},
    {"drop-cards", false, 0},
}};

const OptionInfo* FindLong(const QString& name) {
    for (const OptionInfo& info : Options) {
        if (name == QLatin1String(info.name)) {
            return &info;
        }
    }
    return nullptr;
}

// Entries whose letter is 0 are skipped, so no letter can ever match them.
const OptionInfo* FindShort(QChar letter) {
    for (const OptionInfo& info : Options) {
        if (info.shortName != 0 && letter == QLatin1Char(info.shortName)) {
            return &info;
        }
    }
    return nullptr;
}

// "-5", "-0.5", "-.5": a value, not an option.
bool LooksLikeNumber(const QString& word) {
    // "-5" and "-.5" count as numbers; "-x" does not. A lone "-" is already handled by the
    // constructor before this check.
    return word.size() >= 2 && word[0] == u'-' && (word[1].isDigit() || word[1] == u'.');
}

} // namespace

bool CCommandLine::TakesValue(const QString& option) {
    const OptionInfo* info = FindLong(option);
    return info && info->takesValue;
}

bool CCommandLine::IsKnownOption(const QString& option) {
    return FindLong(option) != nullptr;
}

CCommandLine::CCommandLine(const QStringList& words) {
    QStringList positional;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& word = words[i];
        // Once "--" has been seen, every word is positional, even "--json".
        if (optionsEnded || word == u'-' || !word.startsWith(u'-') || LooksLikeNumber(word)) {
            positional << word;
            continue;
        }
        if (word == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        const OptionInfo* info = nullptr;
        QString inlineValue;
        bool hasInlineValue = false;
        // The word is split at its first "=", so "--port=A=B" gives the name "port" and the value
        // "A=B".
        if (word.startsWith(QLatin1String("--"))) {
            QString name = word.mid(2);
            const qsizetype equals = name.indexOf(u'=');
            if (equals >= 0) {
                inlineValue = name.mid(equals + 1);
                hasInlineValue = true;
                name.truncate(equals);
            }
            info = FindLong(name);
        } else if (word.size() == 2) {
            info = FindShort(word[1]);
        }
        if (!info) {
            SetError("cli.unknownoption", word);
            continue;
        }
        const QString name = QLatin1String(info->name);
        if (!info->takesValue) {
            if (hasInlineValue) {
                // A flag such as "--json=1" is an error, reported under the option's long name.
                SetError("cli.novalueoption", QStringLiteral("--") + name);
                continue;
            }
            AddOption(name, QString());
            continue;
        }
        if (hasInlineValue) {
            AddOption(name, inlineValue);
        } else if (i + 1 < words.size()) {
            // The next word is consumed as the value even if it starts with "-", so "--output
            // --json" sets output to "--json".
            AddOption(name, words[++i]);
        } else {
            SetError("cli.missingvalue", QStringLiteral("--") + name);
        }
    }
    if (!positional.isEmpty()) {
        m_command = positional.takeFirst();
    }
    m_arguments = positional;
}

QString CCommandLine::Value(const QString& option) const {
    const auto it = m_options.find(option);
    return it == m_options.end() ? QString() : it->second;
}

void CCommandLine::AddOption(const QString& name, const QString& value) {
    // Only the first appearance goes into the order list, while later ones overwrite the value.
    // For example, "--port A --port B" gives the order [port] and the value B.
    if (m_options.count(name) == 0) {
        m_order.push_back(name);
    }
    m_options[name] = value;
}

void CCommandLine::SetError(const char* key, const QString& word) {
    // The first failure is the one reported.
    if (m_errorKey.isEmpty()) {
        m_errorKey = QString::fromLatin1(key);
        m_errorArgs = {word};
    }
}
