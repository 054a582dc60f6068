/*
 * Keeps one process-wide prompter in a function-local static slot guarded by a mutex. Installed
 * hands out a shared copy taken under the lock, and Ask then questions that copy without holding
 * the lock, so a concurrent Install replaces the slot without destroying a prompter that is still
 * asking.
 */
#include "cardmodel/CQuestionPrompter.h"

#include <mutex>

namespace {
std::mutex& PrompterMutex() {
    static std::mutex mutex;
    return mutex;
}
std::shared_ptr<CQuestionPrompter>& PrompterSlot() {
    static std::shared_ptr<CQuestionPrompter> prompter;
    return prompter;
}
} // namespace

void CQuestionPrompter::Install(std::shared_ptr<CQuestionPrompter> prompter) {
    std::lock_guard lock(PrompterMutex());
    PrompterSlot() = std::move(prompter);
}

std::shared_ptr<CQuestionPrompter> CQuestionPrompter::Installed() {
    std::lock_guard lock(PrompterMutex());
    return PrompterSlot();
}

bool CQuestionPrompter::Ask(const QString& text, bool defaultYes) {
    const auto prompter = Installed();
    if (!prompter) {
        // No prompter installed: the preselected button's answer is returned without asking.
        return defaultYes;
    }
    return prompter->AskYesNo(text, defaultYes);
}
