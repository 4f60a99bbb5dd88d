/*
 * Runs LoadAll on the global material store, answering -1 without one.
 */
#include "TProjectionLoadStepsU.h"

#include "TProjectFileOptU.h"
#include "VaruU.h"

namespace plxprojload {
int LoadProjectFiles()
{
    return g_ProjectFileOpt ? g_ProjectFileOpt->LoadAll() : -1;
}
}
