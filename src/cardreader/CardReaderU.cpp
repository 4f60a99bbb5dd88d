/*
 * Binds the card reader's message codes to worker handlers and gives the queue a deleter for the
 * two codes that carry records. Most handlers forward to the link object and answer -1 while it
 * does not exist. The card handler does more: it looks up the holder and posts the outcome to the
 * card-issuing window, handing over the records only when the post succeeds.
 */
#include "CardReaderU.h"

#include "CardReaderTypesU.h"
#include "TMsgConU.h"
#include "TMsgProcessThreadU.h"
#include "TOneMemberU.h"
#include "TRFComConOptU.h"
#include "TRFComControlU.h"
#include "TRFReaderOptU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"

#include <memory>

namespace {
using Data = std::uintptr_t;

void FreeRecord(int code, Data data)
{
    // The code alone tells which type the integer payload points to, so both must match what the
    // sender allocated.
    if (code == plxrf::kReply)
        delete reinterpret_cast<tagMsgItem*>(data);
    else if (code == plxrf::kCardRead)
        delete reinterpret_cast<tagRFCardInfo*>(data);
}

int OnReply(TMsgProcessThread*, int, Data data)
{
    // Owned before anything else runs, so the record is freed on each path, also when the handler
    // throws.
    std::unique_ptr<tagMsgItem> reply(reinterpret_cast<tagMsgItem*>(data));
    try {
        return g_RFComConOpt && reply ? g_RFComConOpt->OnReply(reply.get()) : -1;
    } catch (...) {
        return -1;
    }
}

int OnQueuePoll(TMsgProcessThread*, int, Data)
{
    return g_RFComConOpt ? g_RFComConOpt->QueuePoll() : -1;
}

int OnFeedback(TMsgProcessThread*, int, Data)
{
    return g_RFComConOpt ? g_RFComConOpt->QueueFeedback() : -1;
}

int OnSendNext(TMsgProcessThread*, int, Data)
{
    return g_RFComConOpt ? g_RFComConOpt->SendNext() : -1;
}

int OnBytesReceived(TMsgProcessThread*, int, Data)
{
    return g_RFComConOpt ? g_RFComConOpt->ScanReceived() : -1;
}

// A failed look-up is not a free card: the window is told it failed, so a
// card whose holder is unknown is never given to another delegate.
int OnCardRead(TMsgProcessThread*, int, Data data)
{
    std::unique_ptr<tagRFCardInfo> card(reinterpret_cast<tagRFCardInfo*>(data));
    if (!card)
        return -1;
    // Read after the window closed: nobody is issued a card any more.
    if (g_RFComConOpt && g_RFComConOpt->Stopped())
        return 0;
    auto holder = std::make_unique<TOneMember>();
    int found = -1;
    try {
        // Above 0 means held, 0 means free, and a missing look-up object or an exception counts as
        // failed.
        found = g_RFReaderOpt ? g_RFReaderOpt->FindMemberByCard(card->CardNo, *holder) : -1;
    } catch (...) {
        found = -1;
    }
    if (found > 0) {
        if (plxwnd::Post(W_SaveCard, plxrf::kCardHeld, WPARAM(card.get()), LPARAM(holder.get()))) {
            // The window may already have freed both records, so release() just forgets the
            // pointers; do not read them after a successful post.
            card.release();
            holder.release();
        }
        return 1;
    }
    const int reply = found == 0 ? plxrf::kCardFree : plxrf::kLookupFailed;
    if (plxwnd::Post(W_SaveCard, reply, WPARAM(card.get()), 0))
        card.release();
    return found == 0 ? 1 : -1;
}
}

void RegisterCardReaderHandlers()
{
    TMsgCon::SetPayloadDeleter(plxrf::kReply, FreeRecord);
    TMsgCon::SetPayloadDeleter(plxrf::kCardRead, FreeRecord);
    RegisterMsgHandler(plxrf::kReply, &OnReply);
    RegisterMsgHandler(plxrf::kQueuePoll, &OnQueuePoll);
    RegisterMsgHandler(plxrf::kFeedback, &OnFeedback);
    RegisterMsgHandler(plxrf::kSendNext, &OnSendNext);
    RegisterMsgHandler(plxrf::kBytesReceived, &OnBytesReceived);
    RegisterMsgHandler(plxrf::kCardRead, &OnCardRead);
}
