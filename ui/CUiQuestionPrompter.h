#pragma once

#include "cardmodel/CQuestionPrompter.h"

#include <QObject>

// Asks the questions of card code in a message box on the user-interface thread. Asked on that
// thread, the box opens at once; asked from a worker, the question is handed to the
// user-interface thread and the worker waits for the answer (the window the user is looking at,
// for example the progress window, stays alive meanwhile).
class CUiQuestionPrompter : public CQuestionPrompter {
public:
    // ui: an object living on the user-interface thread (the application).
    explicit CUiQuestionPrompter(QObject* ui);

    bool AskYesNo(const QString& text, bool defaultYes) override;

private:
    static bool AskHere(const QString& text, bool defaultYes);

    QObject* m_ui;
};
