/*
 * Holds the one shared link table; its entries start empty.
 */
#include "TCoreUiLinksU.h"

TCoreUiLinks g_CoreUiLinks;
