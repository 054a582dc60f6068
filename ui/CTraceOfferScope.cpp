/*
 * Installs an error offer in CMessageBox for the lifetime of the object and restores the previous
 * offer on destruction, so scopes can nest. The offer has text only when the trace sink has
 * recorded a failure after the sequence number taken at construction; otherwise its text is empty.
 */
#include "ui/CTraceOfferScope.h"

#include "comm/CTraceSink.h"
#include "foundation/CResourceDatabase.h"
#include "foundation/CResourceManager.h"

#include <cstdint>
#include <utility>

CTraceOfferScope::CTraceOfferScope(std::function<void()> showTrace) {
    const std::uint64_t mark = CTraceSink::Instance().LastSequence();
    m_previous =
        CMessageBox::SetErrorOffer({[mark] {
                                        return CTraceSink::Instance().HasFailureAfter(mark)
                                                   ? CResourceManager::GetResourceDatabase().GetMessageText(
                                                         QStringLiteral("trace.offer"))
                                                   : QString();
                                    },
                                    std::move(showTrace)});
}

CTraceOfferScope::~CTraceOfferScope() {
    CMessageBox::SetErrorOffer(std::move(m_previous));
}
