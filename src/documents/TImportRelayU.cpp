#include "TImportRelayU.h"

#include "ReportCodesU.h"
#include "TMsgConU.h"
#include "TTextBufferU.h"
#include "TWndRegistryU.h"

TImportRelay::~TImportRelay()
{
    for (const TEntry& e : m_Waiting)
        if (CarriesLine(e.Code))
            plxreports::FreeTextBuffer(e.Data);
}

bool TImportRelay::CarriesLine(int code)
{
    using namespace plxreports;
    return code == kImportWarning || code == kImportRowRead || code == kImportFailed;
}

void TImportRelay::Put(TMsgCon* queue, int code, std::uintptr_t data)
{
    if (!queue) {
        if (CarriesLine(code))
            plxreports::FreeTextBuffer(data);
        return;
    }
    std::lock_guard<std::mutex> g(m_Mutex);
    m_Waiting.push_back({code, data});
    // The signal carries no data: the entry above holds it. A signal the
    // full queue drops is tried again by the next entry. (The queue's lock
    // is taken inside this one here and nowhere the other way round.)
    if (!m_Signalled)
        m_Signalled = queue->TryPutMsg(code, 0);
}

void TImportRelay::PostWaiting()
{
    std::lock_guard<std::mutex> g(m_Mutex);
    m_Signalled = false;
    while (!m_Waiting.empty()) {
        const TEntry e = m_Waiting.front();
        m_Waiting.pop_front();
        if (!plxwnd::Post(W_Import, e.Code, WPARAM(e.Data), 0) && CarriesLine(e.Code))
            plxreports::FreeTextBuffer(e.Data);
    }
}

TImportRelay& ImportRelay()
{
    static TImportRelay relay;
    return relay;
}
