#include "TProjectionHandlersU.h"

#include "ProjectionContentU.h"
#include "TMsgConU.h"
#include "TMsgProcessThreadU.h"
#include "TProjectFileOptU.h"
#include "TProjectionCodesU.h"
#include "TStoreRequestU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"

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
