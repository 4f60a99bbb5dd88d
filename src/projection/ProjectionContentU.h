#pragma once
// The record that carries material to the projection output screen with
// code 0x812A: made by the window that projects, relayed by a worker, owned
// and freed by the output screen; whoever fails to deliver it (a full queue,
// no output screen, an output screen destroyed before it handled the
// message) frees it instead.
#include <cstdint>
#include <string>

struct ProjectionContent {
    std::string Content;    // picture bytes or RTF
    int Color = 0;          // background colour (0x00BBGGRR)
    int Kind = 0;           // 1 picture, anything else rich text
    int Source = 0;         // 0 projection material, 1 a proposal's page
};

namespace plxproj {
// Frees the record of a 0x812A message (the queue's deleter for that code).
void FreeProjectionContent(int code, std::uintptr_t data);
// Makes the record of this content and queues 0x812A with it: 1 queued
// (the record is the receiver's from then on), -1 when there is no queue.
int PutContent(std::string content, int color, int kind, int source);
}
