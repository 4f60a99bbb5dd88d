/*
 * Keeps one atomic handle slot per window identity, so threads can look up a window without a
 * lock. Register fills a slot and Unregister clears it; Post, PostOwned and Send read it through
 * Get at the moment of the call. An identity outside 0 to W_Count - 1 is ignored on writing and
 * reads as null.
 */
#include "TWndRegistryU.h"

#include <array>
#include <atomic>

namespace plxwnd {
namespace {
std::array<std::atomic<HWND>, W_Count> g_Handles{};
// Indexed by TWndId, so the names must stand in the order of the enum: a new window goes in at the
// same place in both. A name left out shifts those after it and leaves a null pointer at the end.
const char* const kNames[W_Count] = {
    "TFRM_MainForm",
    "TFRM_Login",
    "TFRM_User",
    "TFRM_About",
    "TFRM_ConferenceInfo",
    "TFRM_Proposal",
    "TFRM_Members",
    "TFRM_OnlyOutPut",
    "TFRM_ProjectFile",
    "TFRM_FullView",
    "TFRM_Calendar",
    "TFRM_SaveCard",
    "TFRM_DoorInfo",
    "TFRM_MemberGup",
    "TFRM_VoteControl",
    "TFRM_SignSet",
    "TFRM_FieldArrange",
    "TFRM_SeatByMem",
    "TFRM_SignByMemSet",
    "TFRM_PicView",
    "TFRM_SignControl",
    "TFRM_HandleSign",
    "TFRM_HandleSeatSign",
    "TFRM_CtrlSign",
    "TFRM_ShowSeat",
    "TFRM_MicControl",
    "TFRM_CtrlMic",
    "TFRM_ShowSeatMic",
    "TFRM_MiniCtrl",
    "TFRM_ComSet",
    "TFRM_RevData",
    "TFRM_LED",
    "TFRM_RFComSet",
    "TFRM_SaveDialog",
    "TFRM_SeatFastSet",
    "TFRM_ConnHost",
    "TFRM_SystermSet",
    "TFRM_SelectList",
    "TFRM_FileLoadProc",
    "TFRM_SeatSaveProc",
    "TFRM_LoginConfig",
    "TFRM_Import",
    "TFRM_SeatImportProc",
    "TFRM_ExcelSaveProc",
    "TFRM_ExcelSeatSaveProc",
    "TFRM_AllReport",
    "TFRM_ExcelVoteExSaveProc",
    "TFRM_ExcelMeetSaveProc",
    "TFRM_ExcelConferSaveProc",
    "TFRM_SaveSignDetailProc",
    "TFRM_SaveVoteDetailProc",
    "TFRM_AutoSeatMemProc",
    "TFRM_SaveSeatWithMemProc",
    "TFRM_ExcelSignExSaveProc",
    "TFRM_ExcelSignSaveProc",
    "TFRM_ExcelUnSignSaveProc",
    "TFRM_ExcelVoteSaveProc",
    "TFRM_MakeSeatSignDetail",
    "TFRM_MakeMemberGuptDetail",
    "TFRM_DelSeatSignDetailProc",
    "TFRM_DelMemberGupOptdetail",
    "TFRM_CtrlSignProc",
    "TFRM_DelMember",
    "TFRM_MemUnVote",
    "TFRM_MemUnSign",
    "TFRM_ExcelFarSignSaveProc",
    "TFRM_ExcelFarSignExSaveProc"
};
}

void Register(TWndId id, HWND wnd)
{
    if (id >= 0 && id < W_Count)
        g_Handles[size_t(id)] = wnd;
}

void Unregister(TWndId id, HWND wnd)
{
    if (id >= 0 && id < W_Count) {
        HWND expected = wnd;
        // Clears the slot only while it still holds wnd. If a second window has registered under
        // the same id meanwhile, the late Unregister of the first leaves the new handle in place.
        g_Handles[size_t(id)].compare_exchange_strong(expected, nullptr);
    }
}

HWND Get(TWndId id)
{
    return (id >= 0 && id < W_Count) ? g_Handles[size_t(id)].load() : nullptr;
}

bool Exists(TWndId id)
{
    // The answer can be out of date at once when another thread unregisters the window.
    return Get(id) != nullptr;
}

const char* ClassName(TWndId id)
{
    return (id >= 0 && id < W_Count) ? kNames[id] : "";
}

bool Post(TWndId id, int msg, WPARAM wParam, LPARAM lParam)
{
    return PostMessage(Get(id), msg, wParam, lParam);
}

bool PostOwned(TWndId id, int msg, WPARAM wParam, TPayloadFree free)
{
    return PostMessage(Get(id), msg, wParam, 0, free);
}

LRESULT Send(TWndId id, int msg, WPARAM wParam, LPARAM lParam)
{
    return SendMessage(Get(id), msg, wParam, lParam);
}
}
