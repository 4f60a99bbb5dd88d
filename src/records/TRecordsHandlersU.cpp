/*
 * Carries out the queued requests for conference information, delegates, agenda and groups, and
 * tells the windows how each ended. Most handlers hand plxstore::Reply an operation, the windows
 * to tell on success and those to tell on failure. Where the message has to carry counts or a
 * list, the handler calls plxstore::Run and posts the outcome itself. The progress codes touch no
 * store and are passed on to a window. RegisterRecordsHandlers ties each code to its handler.
 */
#include "TRecordsHandlersU.h"

#include "TConfCaldrOptU.h"
#include "TConferenceInfoOptU.h"
#include "TMemberFilterU.h"
#include "TMemberGupOptU.h"
#include "TMemberVectorOptU.h"
#include "TMsgConU.h"
#include "TMsgProcessThreadU.h"
#include "TRecordsCodesU.h"
#include "TStoreRequestU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"

#include <initializer_list>
#include <memory>

namespace {
using TWnds = std::initializer_list<TWndId>;

void PostTo(TWnds wnds, int msg, WPARAM w = 0, LPARAM l = 0)
{
    for (TWndId id : wnds)
        plxwnd::Post(id, msg, w, l);
}

using plxstore::Reply;

// Windows told of a successful load. They are more than the failure lists, since several windows
// show the loaded data but one answers for the request. A window that starts to show such data has
// to be added here.
const TWnds kConfInfoTitleWnds = {W_ConferenceInfo, W_Members, W_SaveCard, W_ShowSeat, W_ShowSeatMic};
const TWnds kMemberListWnds = {W_Members, W_MemberGup, W_SeatByMem, W_SignByMemSet};
const TWnds kCaldrListWnds = {W_Calendar, W_SignSet, W_SeatByMem, W_SignByMemSet, W_Proposal, W_MicControl};

// Conference information
int OnConfInfoLoad(TMsgProcessThread*, int code, std::uintptr_t)
{
    return Reply(g_ConferenceInfoOpt, code, [](TConferenceInfoOpt& s) { return s.LoadAll(); },
                 kConfInfoTitleWnds, {W_ConferenceInfo});
}

int OnConfInfoSave(TMsgProcessThread*, int code, std::uintptr_t)
{
    return Reply(g_ConferenceInfoOpt, code, [](TConferenceInfoOpt& s) { return s.Save(); },
                 {W_ConferenceInfo}, {W_ConferenceInfo});
}

// Delegates
int OnMemberLoad(TMsgProcessThread*, int code, std::uintptr_t)
{
    return Reply(g_MemberVectorOpt, code, [](TMemberVectorOpt& s) { return s.LoadAll(); },
                 kMemberListWnds, {W_Members});
}

// A failure carries the number of delegates refused because their number
// exists (wParam), so that the window can say so.
int OnMemberInsert(TMsgProcessThread*, int code, std::uintptr_t)
{
    std::vector<std::string> taken;
    // The store fills taken while it runs, and the lambda holds it by reference, so the list can
    // be counted once Run is back.
    const int r = plxstore::Run(g_MemberVectorOpt, [&](TMemberVectorOpt& s) { return s.Insert(&taken); });
    // With two numbers refused and a result of 0 or less, 0x8143 is answered by 0x8145 with wParam
    // 2; a success sends 0x8144 with wParam 0.
    plxwnd::Post(W_Members, r > 0 ? plxrec::Done(code) : plxrec::Failed(code), r > 0 ? 0 : WPARAM(taken.size()));
    // The return value is 1 on failure too; the outcome travels in the posted message.
    return 1;
}

// A failure carries the number of delegates that no longer exist (wParam).
int OnMemberUpdate(TMsgProcessThread*, int code, std::uintptr_t)
{
    std::vector<std::string> gone;
    const int r = plxstore::Run(g_MemberVectorOpt, [&](TMemberVectorOpt& s) { return s.Update(&gone); });
    // The count goes out with a failure only. A failure with wParam 0 therefore has another cause
    // than missing delegates.
    plxwnd::Post(W_Members, r > 0 ? plxrec::Done(code) : plxrec::Failed(code), r > 0 ? 0 : WPARAM(gone.size()));
    return 1;
}

int OnMemberRemove(TMsgProcessThread*, int code, std::uintptr_t)
{
    return Reply(g_MemberVectorOpt, code, [](TMemberVectorOpt& s) { return s.Remove(); },
                 {W_Members}, {W_Members});
}

// The reply carries how many pairs were written (wParam) and how many not
// (lParam); the outcome of each is in TMemberVectorOpt::CardResults.
int OnMemberSaveCards(TMsgProcessThread*, int code, std::uintptr_t)
{
    std::vector<TCardResult> results;
    const int r = plxstore::Run(g_MemberVectorOpt, [&](TMemberVectorOpt& s) { return s.SaveCardList(&results); });
    WPARAM written = 0;
    LPARAM notWritten = 0;
    // Anything but coWritten counts as not written, so the two counts add up to the number of
    // results: three results with two written give 2 and 1.
    for (const auto& c : results) {
        if (c.Outcome == coWritten)
            ++written;
        else
            ++notWritten;
    }
    // Unlike insert and update, both counts go out on success and on failure.
    plxwnd::Post(W_Members, r > 0 ? plxrec::Done(code) : plxrec::Failed(code), written, notWritten);
    return 1;
}

int OnMemberQuery(TMsgProcessThread*, int code, std::uintptr_t data)
{
    // Takes over the filter first, so that it is freed on every way out. The sender must have
    // allocated it with new and must not use it after posting.
    std::unique_ptr<TMemberFilter> filter(reinterpret_cast<TMemberFilter*>(data));
    // W_Count names no window; as ReplyTo it asks for the query to go into the shared list.
    if (filter && filter->ReplyTo != W_Count) {
        // A window's own list: the shared list stays as it is.
        auto list = std::make_unique<TMemberVector>();
        const int r =
            plxstore::Run(g_MemberVectorOpt, [&](TMemberVectorOpt& s) { return s.SelectQuery(*filter, *list); });
        // The list changes owner only when Post reports success. If the query or the post fails,
        // the unique_ptr still holds the list and frees it, so release() must stay behind the
        // test.
        if (r <= 0)
            plxwnd::Post(filter->ReplyTo, plxrec::Failed(code));
        else if (plxwnd::Post(filter->ReplyTo, plxrec::Done(code), 0, LPARAM(list.get())))
            list.release();   // the window frees it
        return 1;
    }
    // A request without a filter gives -1 and so ends as an ordinary failure reply.
    return Reply(g_MemberVectorOpt, code,
                 [&](TMemberVectorOpt& s) { return filter ? s.LoadQuery(*filter) : -1; },
                 {W_MemberGup, W_SeatByMem}, {W_MemberGup});
}

// Agenda
int OnCaldrLoad(TMsgProcessThread*, int code, std::uintptr_t)
{
    return Reply(g_ConfCaldrOpt, code, [](TConfCaldrOpt& s) { return s.LoadAll(); }, kCaldrListWnds,
                 {W_Calendar});
}

int OnCaldrInsert(TMsgProcessThread*, int code, std::uintptr_t)
{
    // A changed entry is answered to the agenda window alone, while OnCaldrLoad tells all of
    // kCaldrListWnds.
    return Reply(g_ConfCaldrOpt, code, [](TConfCaldrOpt& s) { return s.Insert(); }, {W_Calendar}, {W_Calendar});
}

int OnCaldrUpdate(TMsgProcessThread*, int code, std::uintptr_t)
{
    return Reply(g_ConfCaldrOpt, code, [](TConfCaldrOpt& s) { return s.Update(); }, {W_Calendar}, {W_Calendar});
}

int OnCaldrRemove(TMsgProcessThread*, int code, std::uintptr_t)
{
    return Reply(g_ConfCaldrOpt, code, [](TConfCaldrOpt& s) { return s.Remove(); }, {W_Calendar}, {W_Calendar});
}

// Progress of the long drains: each code goes on to its progress window as a
// window message of the same number; the begin code carries its count as
// the first parameter.
int RelayProgress(TMsgProcessThread*, int code, std::uintptr_t data)
{
    using namespace plxrec;
    // W_Count stands for no window; a code outside the three ranges below leaves it so and nothing
    // is posted.
    TWndId to = W_Count;
    WPARAM count = 0;
    if (code >= kMemberRemoveBegin && code <= kMemberRemoveEnd)
        to = W_DelMember;
    else if (code >= kGupSaveDetailsBegin && code <= kGupSaveDetailsEnd)
        to = W_MakeMemberGuptDetail;
    else if (code >= kGupRemoveDetailsBegin && code <= kGupRemoveDetailsEnd)
        to = W_DelMemberGupOptdetail;
    // Only a begin code's data is read as a count; step and end messages go out with 0.
    if (code == kMemberRemoveBegin || code == kGupSaveDetailsBegin || code == kGupRemoveDetailsBegin)
        count = WPARAM(data);
    if (to != W_Count)
        plxwnd::Post(to, code, count, 0);
    return 1;
}

// Delegate groups: every reply goes to the group editor.
template <int (TMemberGupOpt::*Op)()>
int OnGup(TMsgProcessThread*, int code, std::uintptr_t)
{
    // Op is a template argument, so the lambda needs no capture and each group operation gets its
    // own handler with the signature the registry takes.
    return Reply(g_MemberGupOpt, code, [](TMemberGupOpt& s) { return (s.*Op)(); }, {W_MemberGup},
                 {W_MemberGup});
}
}

void RegisterRecordsHandlers()
{
    RegisterMsgHandler(plxrec::kConfInfoLoad, OnConfInfoLoad);
    RegisterMsgHandler(plxrec::kConfInfoSave, OnConfInfoSave);

    RegisterMsgHandler(plxrec::kMemberLoad, OnMemberLoad);
    RegisterMsgHandler(plxrec::kMemberInsert, OnMemberInsert);
    RegisterMsgHandler(plxrec::kMemberUpdate, OnMemberUpdate);
    RegisterMsgHandler(plxrec::kMemberRemove, OnMemberRemove);
    RegisterMsgHandler(plxrec::kMemberSaveCards, OnMemberSaveCards);
    RegisterMsgHandler(plxrec::kMemberQuery, OnMemberQuery);
    // OnMemberQuery frees the filter of a request it receives; this deleter is for the queue,
    // which otherwise knows the payload only as a number.
    TMsgCon::SetPayloadDeleter(plxrec::kMemberQuery, plxfilter::FreeMemberFilter);

    RegisterMsgHandler(plxrec::kCaldrLoad, OnCaldrLoad);
    RegisterMsgHandler(plxrec::kCaldrInsert, OnCaldrInsert);
    RegisterMsgHandler(plxrec::kCaldrUpdate, OnCaldrUpdate);
    RegisterMsgHandler(plxrec::kCaldrRemove, OnCaldrRemove);

    RegisterMsgHandler(plxrec::kGupLoad, OnGup<&TMemberGupOpt::LoadAll>);
    RegisterMsgHandler(plxrec::kGupInsert, OnGup<&TMemberGupOpt::Insert>);
    RegisterMsgHandler(plxrec::kGupUpdate, OnGup<&TMemberGupOpt::Update>);
    RegisterMsgHandler(plxrec::kGupRemove, OnGup<&TMemberGupOpt::Remove>);
    RegisterMsgHandler(plxrec::kGupLoadDetails, OnGup<&TMemberGupOpt::LoadDetails>);
    RegisterMsgHandler(plxrec::kGupSaveDetails, OnGup<&TMemberGupOpt::SaveDetails>);
    RegisterMsgHandler(plxrec::kGupRemoveDetails, OnGup<&TMemberGupOpt::RemoveDetails>);

    // The nine codes share one handler that goes by their number. A new code needs a range in
    // RelayProgress as well, or it is dropped there.
    for (int code : {plxrec::kMemberRemoveBegin, plxrec::kMemberRemoveStep, plxrec::kMemberRemoveEnd,
                     plxrec::kGupSaveDetailsBegin, plxrec::kGupSaveDetailsStep, plxrec::kGupSaveDetailsEnd,
                     plxrec::kGupRemoveDetailsBegin, plxrec::kGupRemoveDetailsStep, plxrec::kGupRemoveDetailsEnd})
        RegisterMsgHandler(code, RelayProgress);
}
