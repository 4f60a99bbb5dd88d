#pragma once
// Hands memory that the program has freed back to the system. After a
// project load, the rows read and the lists swapped out are free inside the
// allocator but still count as the process's memory until they are given
// back; nothing that is in use moves.
namespace plxmem {
// 1 when memory was given back, 0 when there was none to give.
int ReturnFreeMemory();
}
