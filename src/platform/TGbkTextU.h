#pragma once
// The program's UTF-8 text as GBK bytes and back, through iconv: the
// character set of the door terminals, whose text fields are counted in
// GBK bytes.
#include <string>

namespace plxgbk {
// UTF-8 to GBK; a character GBK lacks becomes '?'.
std::string FromUtf8(const std::string& utf8);
// GBK to UTF-8; a byte sequence that is no GBK becomes U+FFFD.
std::string ToUtf8(const std::string& gbk);
// True when GBK has every character of the text (it comes back unchanged).
bool Holds(const std::string& utf8);
}
