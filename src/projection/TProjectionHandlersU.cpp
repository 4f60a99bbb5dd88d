#include "TProjectionHandlersU.h"

#include "ProjectionContentU.h"
#include "TMsgConU.h"
#include "TMsgProcessThreadU.h"
#include "TProjectFileOptU.h"
#include "TProjectionCodesU.h"
#include "TStoreRequestU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"
#include "tagDoorCountsU.h"

namespace {
using plxstore::Reply;

int OnLoad(TMsgProcessThread*, int code, std::uintptr_t)
{
    return Reply(g_ProjectFileOpt, code, [](TProjectFileOpt& s) { return s.LoadAll(); },
                 {W_ProjectFile, W_Proposal, W_MiniCtrl}, {W_ProjectFile});
}

template <int (TProjectFileOpt::*Op)()>
int OnWrite(TMsgProcessThread*, int code, std::uintptr_t)
{
    return Reply(g_ProjectFileOpt, code, [](TProjectFileOpt& s) { return (s.*Op)(); }, {W_ProjectFile},
                 {W_ProjectFile});
}

// The record goes on with the message; the message frees it when the
// output screen does not take it (the window gone before it was handled),
// and it is freed here when there is no output screen at all. The deleter
// is the one registered for the code, so whoever replaces it sees every
// record that was not delivered.
int OnContent(TMsgProcessThread*, int code, std::uintptr_t data)
{
    TMsgCon::TPayloadDeleter free = TMsgCon::PayloadDeleter(code);
    if (!free)
        free = plxproj::FreeProjectionContent;
    if (!plxwnd::PostOwned(W_OnlyOutPut, code, WPARAM(data), free))
        free(code, data);
    return 1;
}

template <TWndId Wnd>
int Relay(TMsgProcessThread*, int code, std::uintptr_t)
{
    plxwnd::Post(Wnd, code);
    return 1;
}

int OnCountOneSign(TMsgProcessThread*, int, std::uintptr_t)
{
    plxwnd::Post(W_OnlyOutPut, plxproj::kCountOneSign + 1);
    return 1;
}
}

void RegisterProjectionHandlers()
{
    RegisterMsgHandler(plxproj::kLoad, OnLoad);
    RegisterMsgHandler(plxproj::kInsert, OnWrite<&TProjectFileOpt::Insert>);
    RegisterMsgHandler(plxproj::kUpdate, OnWrite<&TProjectFileOpt::Update>);
    RegisterMsgHandler(plxproj::kRemove, OnWrite<&TProjectFileOpt::Remove>);
    RegisterMsgHandler(plxproj::kReorder, OnWrite<&TProjectFileOpt::Reorder>);
    RegisterMsgHandler(plxproj::kContent, OnContent);
    TMsgCon::SetPayloadDeleter(plxproj::kContent, plxproj::FreeProjectionContent);
    RegisterMsgHandler(plxproj::kShowOutput, Relay<W_OnlyOutPut>);
    RegisterMsgHandler(plxproj::kHideOutput, Relay<W_OnlyOutPut>);
    RegisterMsgHandler(plxproj::kPanelKeyCounts, Relay<W_MiniCtrl>);
    RegisterMsgHandler(plxproj::kPanelResult, Relay<W_MiniCtrl>);
    RegisterMsgHandler(plxproj::kCountOneSign, OnCountOneSign);
    // The door server takes 0x8308; without it the queue frees the record.
    TMsgCon::SetPayloadDeleter(plxproj::kDoorCounts, plxproj::FreeDoorCounts);
}
