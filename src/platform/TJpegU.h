#pragma once
// JPEG pictures decoded with libjpeg into a QImage. A picture that is not a
// JPEG, is damaged or too large gives a null image: libjpeg's errors are
// caught (its own error handler would end the process) and its warnings are
// not printed.
#include <QImage>

#include <cstddef>
#include <string>

namespace plxjpeg {
// Largest picture decoded, in pixels (a larger one gives a null image).
constexpr std::size_t kMaxPixels = 64u * 1024u * 1024u;

// True when the bytes begin like a JPEG file (the start-of-image marker).
bool LooksLikeJpeg(const unsigned char* data, std::size_t size);

// Decodes a JPEG held in memory; grey, colour and CMYK pictures are
// returned as RGB. A null image when the bytes cannot be decoded.
QImage Decode(const unsigned char* data, std::size_t size);
QImage Decode(const std::string& bytes);

// Reads and decodes a JPEG file; a null image when the file is missing or
// not a readable JPEG.
QImage LoadFile(const std::string& path);
}
