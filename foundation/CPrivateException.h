#pragma once

#include "foundation/FailureKind.h"

#include <QString>
#include <exception>
#include <string>

class CMessageFormatter;

// The one exception type of the VX engineering software. Its message is already the final text
// shown to the user; an empty message means "cancelled by the user" and is never shown.
// Thrown by value, caught by const reference.
class CPrivateException : public std::exception {
public:
    CPrivateException() = default;
    explicit CPrivateException(const QString& message);
    explicit CPrivateException(const CMessageFormatter& formatter);
    CPrivateException(FailureKind kind, const QString& message);
    // A failure of this layer around an inner one: the new text, the inner failure's kind.
    CPrivateException(const QString& message, const CPrivateException& inner);

    const QString& message() const noexcept { return m_message; }
    bool isCancel() const noexcept { return m_message.isEmpty(); }
    // An empty text always counts as a cancel, whatever kind was given.
    FailureKind kind() const noexcept { return isCancel() ? FailureKind::Cancelled : m_kind; }

    // Copies at most size - 1 characters into buffer and always terminates it. Returns true always.
    // The help-context output is left untouched.
    bool GetErrorMessage(char16_t* buffer, unsigned size, unsigned* helpContext = nullptr) const;

    const char* what() const noexcept override;

private:
    QString m_message;
    std::string m_utf8;
    FailureKind m_kind = FailureKind::Unspecified;
};
