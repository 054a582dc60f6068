/*
 * Builds the exception's text and kind, and keeps a UTF-8 copy so that what() can return a pointer
 * that lives as long as the exception.
 */
#include "foundation/CPrivateException.h"

#include "foundation/CMessageFormatter.h"

CPrivateException::CPrivateException(const QString& message)
    : m_message(message), m_utf8(message.toStdString()) {}

CPrivateException::CPrivateException(const CMessageFormatter& formatter)
    : CPrivateException(formatter.text()) {}

CPrivateException::CPrivateException(FailureKind kind, const QString& message)
    : m_message(message), m_utf8(message.toStdString()), m_kind(kind) {}

// Only the kind comes from inner, so a cancelled inner gives a non-empty message whose kind()
// still reads Cancelled.
CPrivateException::CPrivateException(const QString& message, const CPrivateException& inner)
    : CPrivateException(inner.kind(), message) {}

bool CPrivateException::GetErrorMessage(char16_t* buffer, unsigned size, unsigned* helpContext) const {
    (void)helpContext;
    if (buffer == nullptr || size == 0) {
        return true;
    }
    // For example, size 4 with the message "Hello" copies "Hel" and puts the terminator at index
    // 3.
    const auto count = std::min<qsizetype>(m_message.size(), static_cast<qsizetype>(size) - 1);
    for (qsizetype i = 0; i < count; ++i) {
        buffer[i] = m_message.at(i).unicode();
    }
    buffer[count] = u'\0';
    return true;
}

const char* CPrivateException::what() const noexcept {
    return m_utf8.c_str();
}
