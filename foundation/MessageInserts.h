#pragma once

#include <QString>
#include <initializer_list>
#include <variant>
#include <vector>

// One argument of a message with positional inserts: a text or an integer.
using InsertArg = std::variant<QString, long long>;

// Formats a message text with positional inserts, as the language files write them:
//   %1 .. %99           the argument (text as is, integer in decimal)
//   %1!s!, %2!d!, ...   the argument with a printf-style conversion (flags, width, precision,
//                       length h/l/ll/I64, conversions s d i u x X o c)
//   %n                  line break          %t  tab           %r  carriage return
//   %0                  ends the output     %%, %!, %., %blank  the character itself
// A missing argument or a malformed insert is copied literally; nothing here throws or crashes.
QString FormatInserts(const QString& pattern, const std::vector<InsertArg>& args);
QString FormatInserts(const QString& pattern, std::initializer_list<InsertArg> args);
