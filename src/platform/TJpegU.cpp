/*
 * Turns JPEG bytes into a Format_RGB888 QImage, answering a null image for input it cannot decode.
 * LoadFile reads the whole file into a string and hands it to Decode, which checks the first bytes
 * and lets DecodeRaw drive libjpeg. The pixel buffer is allocated with malloc in DecodeRaw, passes
 * through TRaw and ends up owned by the QImage, which frees it through FreeBuffer.
 */
#include "TJpegU.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

extern "C" {
#include <jpeglib.h>
}

namespace plxjpeg {
namespace {
// libjpeg's error manager with a way back: on a fatal error the decoder
// jumps back to the caller instead of ending the process.
struct TErrorMgr {
    // Has to stay the first member: OnJpegError turns the pointer to it back into a pointer to the
    // whole TErrorMgr.
    jpeg_error_mgr Pub;
    std::jmp_buf Jump;
};

// libjpeg expects this handler not to return, so it jumps to the setjmp in DecodeRaw, which then
// sees 1 and takes its clean-up branch.
void OnJpegError(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<TErrorMgr*>(cinfo->err);
    std::longjmp(err->Jump, 1);
}

void OnJpegMessage(j_common_ptr, int)
{
    // Warnings (a damaged but readable picture) are not printed.
}

void OnJpegOutput(j_common_ptr)
{
}

void FreeBuffer(void* p)
{
    std::free(p);
}

struct TRaw {
    unsigned char* Pixels = nullptr;   // RGB, 3 bytes a pixel, rows of Stride bytes
    int Width = 0;
    int Height = 0;
    int Stride = 0;
};

// The decoding itself, in plain C style: nothing in this frame has a
// destructor, so the jump back from the error handler skips nothing. On
// success the pixels belong to the caller (free).
bool DecodeRaw(const unsigned char* data, std::size_t size, TRaw* out)
{
    jpeg_decompress_struct cinfo;
    TErrorMgr err;
    // Both are set after setjmp and read after a jump back; without volatile their values would
    // then be indeterminate. They start null, so the clean-up can free them before they are
    // allocated.
    unsigned char* volatile pixels = nullptr;
    unsigned char* volatile row = nullptr;

    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = jpeg_std_error(&err.Pub);
    err.Pub.error_exit = OnJpegError;
    err.Pub.emit_message = OnJpegMessage;
    err.Pub.output_message = OnJpegOutput;
    if (setjmp(err.Jump)) {
        jpeg_destroy_decompress(&cinfo);
        std::free(pixels);
        std::free(row);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    // libjpeg turns grey and YCbCr into RGB itself, and YCCK into CMYK, but not CMYK into RGB; the
    // row loop does that step.
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&cinfo);

    const std::size_t w = cinfo.output_width, h = cinfo.output_height;
    const int comps = cinfo.output_components;
    // The side limits are tested before the product, which therefore fits size_t; 8192 x 8192 is
    // exactly kMaxPixels and still passes.
    if (w == 0 || h == 0 || w > 65535 || h > 65535 || w * h > kMaxPixels || (comps != 3 && comps != 4)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // Rounded up to a multiple of 4: 5 pixels need 15 bytes, and (15 + 3) & ~3 gives 16.
    const std::size_t stride = (w * 3 + 3) & ~std::size_t(3);
    pixels = static_cast<unsigned char*>(std::malloc(stride * h));
    row = static_cast<unsigned char*>(std::malloc(w * std::size_t(comps)));
    if (!pixels || !row) {
        jpeg_destroy_decompress(&cinfo);
        std::free(pixels);
        std::free(row);
        return false;
    }
    // With an Adobe marker the CMYK samples count as already inverted (255 is no ink); others are
    // brought to that form first. Plain c = 51 and k = 51 become 204 each, and red is 204 * 204 /
    // 255 = 163.
    const bool inverted = cinfo.saw_Adobe_marker;
    while (cinfo.output_scanline < cinfo.output_height) {
        // Taken before the read, which advances output_scanline.
        const std::size_t y = cinfo.output_scanline;
        JSAMPROW rows[1] = {row};
        if (jpeg_read_scanlines(&cinfo, rows, 1) != 1)
            break;
        unsigned char* dst = pixels + y * stride;
        if (comps == 3) {
            std::memcpy(dst, row, w * 3);
        } else {
            for (std::size_t x = 0; x < w; ++x) {
                unsigned c = row[4 * x], m = row[4 * x + 1], yl = row[4 * x + 2], k = row[4 * x + 3];
                if (!inverted) {
                    c = 255 - c;
                    m = 255 - m;
                    yl = 255 - yl;
                    k = 255 - k;
                }
                dst[3 * x] = static_cast<unsigned char>(c * k / 255);
                dst[3 * x + 1] = static_cast<unsigned char>(m * k / 255);
                dst[3 * x + 2] = static_cast<unsigned char>(yl * k / 255);
            }
        }
    }
    if (cinfo.output_scanline < cinfo.output_height) {
        jpeg_destroy_decompress(&cinfo);
        std::free(pixels);
        std::free(row);
        return false;
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::free(row);
    // Filled only after jpeg_finish_decompress, which can still jump to the branch that frees
    // pixels.
    out->Pixels = pixels;
    out->Width = int(w);
    out->Height = int(h);
    out->Stride = int(stride);
    return true;
}
}

bool LooksLikeJpeg(const unsigned char* data, std::size_t size)
{
    return data && size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

QImage Decode(const unsigned char* data, std::size_t size)
{
    if (!LooksLikeJpeg(data, size))
        return QImage();
    TRaw raw;
    if (!DecodeRaw(data, size, &raw))
        return QImage();
    // The image takes the buffer over and frees it with the last copy.
    QImage img(raw.Pixels, raw.Width, raw.Height, raw.Stride, QImage::Format_RGB888, FreeBuffer, raw.Pixels);
    if (img.isNull()) {
        std::free(raw.Pixels);
        return QImage();
    }
    return img;
}

QImage Decode(const std::string& bytes)
{
    return Decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

QImage LoadFile(const std::string& path)
{
    try {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return QImage();
        // The extra parentheses keep this from being parsed as a function declaration.
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return Decode(bytes);
    } catch (...) {
        return QImage();
    }
}
}
