#pragma once

#include <vector>

class CObserver;

// A subject of change signals: a list of observers, updated synchronously in order of attachment.
// Observers are not owned and are never detached; subjects and observers live and die together.
// The same observer may be attached twice and is then updated twice.
class CObservable {
public:
    CObservable() = default;
    virtual ~CObservable() = default;
    CObservable(const CObservable&) = delete;
    CObservable& operator=(const CObservable&) = delete;

    void Attach(CObserver* observer);
    // Calls Update(this) on every attached observer, on the calling thread.
    void Notify();

private:
    std::vector<CObserver*> m_observers;
};
