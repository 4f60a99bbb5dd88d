#pragma once
// The record that carries material to the projection output screen with
// code 0x812A: made by the window that projects, relayed by a worker, owned
// and freed by the output screen (or by the queue or the relay when there is
// no output screen to take it).
#include <cstdint>
#include <string>

struct ProjectionContent {
    std::string Content;    // picture bytes or RTF
    int Color = 0;          // background colour (0x00BBGGRR)
    int Kind = 0;           // 1 picture, 0 rich text
    int Source = 0;         // 0 projection material; other producers use their own
};

namespace plxproj {
// Frees the record of a 0x812A message (the queue's deleter for that code).
void FreeProjectionContent(int code, std::uintptr_t data);
}
