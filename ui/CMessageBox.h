#pragma once

#include <QString>
#include <functional>

class QWidget;

// The message boxes of the configuration tool's windows: an error box for device and file
// failures and a plain box for rejected parameter values, both titled with the program title.
// A handler can take the place of the real boxes (tests record the messages instead of waiting
// for a click).
class CMessageBox {
public:
    enum class Kind { Error, Plain };
    using Handler = std::function<void(Kind kind, const QString& text)>;

    // Shows the text; an empty text (a cancelled operation) shows nothing.
    static void Show(QWidget* parent, Kind kind, const QString& text);
    static void Error(QWidget* parent, const QString& text) { Show(parent, Kind::Error, text); }
    static void Plain(QWidget* parent, const QString& text) { Show(parent, Kind::Plain, text); }

    // Installs a handler that receives every message instead of a box; an empty handler restores
    // the real boxes.
    static void SetHandler(Handler handler);
};
