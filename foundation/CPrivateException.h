#pragma once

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

    const QString& message() const noexcept { return m_message; }
    bool isCancel() const noexcept { return m_message.isEmpty(); }

    // Copies at most size - 1 characters into buffer and always terminates it. Returns true always.
    // The help-context output is left untouched.
    bool GetErrorMessage(char16_t* buffer, unsigned size, unsigned* helpContext = nullptr) const;

    const char* what() const noexcept override;

private:
    QString m_message;
    std::string m_utf8;
};
