#pragma once

#include "ui/CMessageBox.h"

#include <functional>

// While a device command runs, its failure messages offer the communication trace once the trace
// holds a failure of the link from this command; the offer shows the trace window.
class CTraceOfferScope {
public:
    explicit CTraceOfferScope(std::function<void()> showTrace);
    ~CTraceOfferScope();
    CTraceOfferScope(const CTraceOfferScope&) = delete;
    CTraceOfferScope& operator=(const CTraceOfferScope&) = delete;

private:
    CMessageBox::ErrorOffer m_previous;
};
