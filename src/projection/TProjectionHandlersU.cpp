#include "TProjectionHandlersU.h"

#include "ProjectionContentU.h"
#include "TMsgConU.h"
#include "TMsgProcessThreadU.h"
#include "TProjectFileOptU.h"
#include "TProjectionCodesU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"

#include <initializer_list>

namespace {
using TWnds = std::initializer_list<TWndId>;

template <class TOp>
int Reply(int code, TOp op, TWnds okWnds, TWnds failWnds)
{
    int r = -1;
    try {
        r = g_ProjectFileOpt ? op(*g_ProjectFileOpt) : -1;
    } catch (...) {
        r = -1;
    }
    for (TWndId id : r > 0 ? okWnds : failWnds)
        plxwnd::Post(id, r > 0 ? plxproj::Done(code) : plxproj::Failed(code));
    return 1;
}

int OnLoad(TMsgProcessThread*, int code, std::uintptr_t)
{
    return Reply(code, [](TProjectFileOpt& s) { return s.LoadAll(); }, {W_ProjectFile, W_Proposal, W_MiniCtrl},
                 {W_ProjectFile});
}

template <int (TProjectFileOpt::*Op)()>
int OnWrite(TMsgProcessThread*, int code, std::uintptr_t)
{
    return Reply(code, [](TProjectFileOpt& s) { return (s.*Op)(); }, {W_ProjectFile}, {W_ProjectFile});
}

int OnContent(TMsgProcessThread*, int code, std::uintptr_t data)
{
    if (!plxwnd::Post(W_OnlyOutPut, code, WPARAM(data), 0))
        plxproj::FreeProjectionContent(code, data);   // nobody took it
    return 1;
}
}

void RegisterProjectionHandlers()
{
    RegisterMsgHandler(plxproj::kLoad, OnLoad);
    RegisterMsgHandler(plxproj::kInsert, OnWrite<&TProjectFileOpt::Insert>);
    RegisterMsgHandler(plxproj::kUpdate, OnWrite<&TProjectFileOpt::Update>);
    RegisterMsgHandler(plxproj::kRemove, OnWrite<&TProjectFileOpt::Remove>);
    RegisterMsgHandler(plxproj::kReorder, OnWrite<&TProjectFileOpt::Update>);
    RegisterMsgHandler(plxproj::kContent, OnContent);
    TMsgCon::SetPayloadDeleter(plxproj::kContent, plxproj::FreeProjectionContent);
}
