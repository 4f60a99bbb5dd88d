/*
 * Defines the one shared links object, whose entries all start empty.
 */
#include "TFRM_MembersCardLinksU.h"

TFRM_MembersCardLinks g_MembersCardLinks;
