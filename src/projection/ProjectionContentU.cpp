#include "ProjectionContentU.h"

#include "TMsgConU.h"
#include "TProjectionCodesU.h"
#include "VaruU.h"

#include <memory>
#include <utility>

namespace plxproj {
void FreeProjectionContent(int, std::uintptr_t data)
{
    delete reinterpret_cast<ProjectionContent*>(data);
}

int PutContent(std::string content, int color, int kind, int source)
{
    if (!g_MsgCon)
        return -1;
    auto rec = std::make_unique<ProjectionContent>();
    rec->Content = std::move(content);
    rec->Color = color;
    rec->Kind = kind;
    rec->Source = source;
    // From here the record is the receiver's (the queue frees it when it has
    // to drop the message).
    g_MsgCon->PutMsg(kContent, std::uintptr_t(rec.release()));
    return 1;
}
}
