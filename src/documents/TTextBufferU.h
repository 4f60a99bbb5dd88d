#pragma once
// The text block that carries a file name, an id or a log line through the
// queue: at most 1,023 bytes of text (cut at a character boundary) and a
// terminating zero. A block takes the room of its text only: an import
// hands over tens of thousands of short log lines, and 1,024 bytes each
// made tens of megabytes that the allocator kept after they were freed.
#include <cstdint>
#include <string>

namespace plxreports {
// A new block holding the text; the receiver frees it with FreeTextBuffer.
char* NewTextBuffer(const std::string& text);
void FreeTextBuffer(std::uintptr_t block);
// The text of a block, up to its first zero byte.
std::string TextOfBuffer(std::uintptr_t block);
// The longest prefix of text that fits in limit bytes without splitting a
// UTF-8 character.
std::string CutUtf8(const std::string& text, size_t limit);
}
