#pragma once

#include <QString>
#include <memory>

// Asks the user a yes/no question on behalf of card code, which may run on a worker thread.
// The program installs a prompter that asks on the user-interface thread; tests install one that
// answers from a script. Without a prompter every question is answered with the default button.
class CQuestionPrompter {
public:
    virtual ~CQuestionPrompter() = default;
    // Returns true for Yes. defaultYes tells which button is preselected.
    virtual bool AskYesNo(const QString& text, bool defaultYes) = 0;

    static void Install(std::shared_ptr<CQuestionPrompter> prompter);
    static std::shared_ptr<CQuestionPrompter> Installed();
    // Asks through the installed prompter; the default answer when none is installed.
    static bool Ask(const QString& text, bool defaultYes);
};
