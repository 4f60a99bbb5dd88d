#include "ProjectionContentU.h"

namespace plxproj {
void FreeProjectionContent(int, std::uintptr_t data)
{
    delete reinterpret_cast<ProjectionContent*>(data);
}
}
