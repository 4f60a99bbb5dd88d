/*
 * Asks malloc_trim to release free heap memory and reports whether any was.
 */
#include "TFreeMemoryU.h"

#include <malloc.h>

int plxmem::ReturnFreeMemory()
{
    return malloc_trim(0) != 0 ? 1 : 0;
}
