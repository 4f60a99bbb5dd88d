/*
 * Connects the seat assignment message codes to the store: each request handler runs one store
 * operation and posts its outcome to the windows concerned, while Relay hands progress codes on to
 * the matching progress window. On success the store sends the closing progress code itself, so
 * the handlers send it only when the operation did not finish.
 */
#include "TSeatWithMemHandlersU.h"

#include "TMemSetArrangeU.h"
#include "TMsgConU.h"
#include "TMsgProcessThreadU.h"
#include "TSeatWithMemCodesU.h"
#include "TSeatWithMemOptU.h"
#include "TSeatsHandlersU.h"
#include "TSeatsLoadStepsU.h"
#include "TStoreRequestU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"

#include <cstring>
#include <memory>
#include <string>

namespace {
using namespace plxseatmem;

constexpr size_t kTextBufSize = 1024;

struct TBufferDelete {
    void operator()(char* p) const { delete[] p; }
};
using TBuffer = std::unique_ptr<char, TBufferDelete>;

// Reads at most kTextBufSize characters, so a shorter buffer must hold a terminating zero.
std::string TextOf(const char* buf)
{
    return buf ? std::string(buf, strnlen(buf, kTextBufSize)) : std::string();
}

void FreeTextBuffer(int, std::uintptr_t data)
{
    delete[] reinterpret_cast<char*>(data);
}

int OnLoad(TMsgProcessThread*, int code, std::uintptr_t)
{
    return plxstore::Reply(g_SeatWithMemOpt, code, [](TSeatWithMemOpt& s) { return s.LoadAll(); }, {W_SeatByMem},
                           {W_SeatByMem});
}

int OnSaveItem(TMsgProcessThread*, int code, std::uintptr_t data)
{
    // Taken over before anything else, so the buffer is freed on every way out.
    TBuffer buf(reinterpret_cast<char*>(data));
    const int r =
        plxstore::Run(g_SeatWithMemOpt, [&](TSeatWithMemOpt& s) { return s.SaveAgendaItem(TextOf(buf.get())); });
    // A blank id gives 0 and counts as a failed save, just like -1.
    if (r > 0) {
        plxwnd::Post(W_SeatByMem, Done(code));
    } else {
        // The save window learns of the failure before it closes, so that
        // it does not confirm a save.
        plxwnd::Post(W_SaveSeatWithMemProc, Failed(code));
        plxwnd::Post(W_SaveSeatWithMemProc, kSaveEnd);
        plxwnd::Post(W_SeatByMem, Failed(code));
    }
    return 1;
}

int OnSeatByNumber(TMsgProcessThread*, int, std::uintptr_t data)
{
    TBuffer buf(reinterpret_cast<char*>(data));
    const int r =
        plxstore::Run(g_SeatWithMemOpt, [&](TSeatWithMemOpt& s) { return s.SeatByNumber(TextOf(buf.get())); });
    // A blank id (0) only closes the progress window; a negative result is also reported as a
    // failure.
    if (r <= 0)
        plxwnd::Post(W_AutoSeatMemProc, kByNumberDone);
    if (r < 0)
        plxwnd::Post(W_SeatByMem, kByNumberFailed);
    return 1;
}

int Relay(TMsgProcessThread*, int code, std::uintptr_t data)
{
    // Relies on the three by-number codes being consecutive; the save codes fall outside the range
    // and go to the save window.
    const bool byNumber = code >= kByNumberBegin && code <= kByNumberDone;
    const bool begin = code == kByNumberBegin || code == kSaveBegin;
    plxwnd::Post(byNumber ? W_AutoSeatMemProc : W_SaveSeatWithMemProc, code, begin ? WPARAM(data) : 0, 0);
    return 1;
}
}

void RegisterSeatWithMemHandlers()
{
    RegisterMsgHandler(kLoad, OnLoad);
    RegisterMsgHandler(kSaveItem, OnSaveItem);
    TMsgCon::SetPayloadDeleter(kSaveItem, FreeTextBuffer);
    RegisterMsgHandler(kSeatByNumber, OnSeatByNumber);
    TMsgCon::SetPayloadDeleter(kSeatByNumber, FreeTextBuffer);
    for (int code : {kByNumberBegin, kByNumberStep, kByNumberDone, kSaveBegin, kSaveStep, kSaveItemDone, kSaveEnd})
        RegisterMsgHandler(code, Relay);
    // The pointer is read at each reload, so the map may be created after this registration;
    // without a map the reload gives -1.
    plxseats::SetSeatMapReload(plxseats::smSeatAssign, [] { return g_MemSetArrange ? g_MemSetArrange->LoadSeats() : -1; });
}

namespace plxseatload {
int LoadMemSetArrange()
{
    return LoadSeatMap(g_MemSetArrange);
}

int LoadSeatAssignments()
{
    return g_SeatWithMemOpt ? g_SeatWithMemOpt->LoadAll() : -1;
}
}
