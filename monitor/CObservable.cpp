#include "monitor/CObservable.h"

#include "monitor/CObserver.h"

#include <cstddef>

void CObservable::Attach(CObserver* observer) {
    if (observer != nullptr) {
        m_observers.push_back(observer);
    }
}

void CObservable::Notify() {
    // An observer may attach further observers while it is updated; walk by index so that the
    // list may grow underneath, and update only those attached before this notification.
    const std::size_t count = m_observers.size();
    for (std::size_t i = 0; i < count; ++i) {
        m_observers[i]->Update(this);
    }
}
