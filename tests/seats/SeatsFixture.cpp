/*
 * Ties the seat store's life to the project file of each test and makes the material that tests
 * feed to the program. BMP pictures are drawn with Qt in memory and returned as bytes, ready for a
 * picture field, while JPEG pictures go through libjpeg to a file on disk. SameSeat compares two
 * seats field by field to check what came back.
 */
#include "SeatsFixture.h"

#include "VaruU.h"

#include <QBuffer>
#include <QImage>

#include <cstdio>
#include <fstream>

#include <jpeglib.h>

void SeatsFixture::SetUp()
{
    ProjectFileFixture::SetUp();
    // A fatal assertion in the base leaves just the function it is in, so it has to be asked for
    // here. m_Seats then stays null, and the delete in TearDown does nothing.
    if (HasFatalFailure())
        return;
    m_Seats = new TSeatOpt();
    g_SeatOpt = m_Seats;
}

void SeatsFixture::TearDown()
{
    g_SeatOpt = nullptr;
    delete m_Seats;
    ProjectFileFixture::TearDown();
}

TOneSeat SeatsFixture::Seat(const std::string& id, int left, int top, int kind)
{
    TOneSeat s(kind);
    s.L001 = id;
    // Going through a number drops leading zeros: "0012" gives "12". An ID that does not start
    // with a number throws.
    std::string n = std::to_string(std::stoi(id));
    s.L002 = n;
    s.L009 = n;
    s.L014 = left;
    s.L013 = top;
    return s;
}

std::string SeatsFixture::Bmp(int w, int h, unsigned rgb)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor::fromRgb(rgb));
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "BMP");
    return std::string(bytes.constData(), size_t(bytes.size()));
}

::testing::AssertionResult SeatsFixture::SameSeat(const TOneSeat& a, const TOneSeat& b)
{
// Returns from SameSeat at the first difference, with the field's name from #f.
#define PLX_SAME(f)                                                                                         \
    if (!(a.f == b.f))                                                                                      \
        return ::testing::AssertionFailure() << #f << " differs in seat " << a.L001;
    PLX_SAME(L001) PLX_SAME(L002) PLX_SAME(L003) PLX_SAME(L004) PLX_SAME(L005) PLX_SAME(L006) PLX_SAME(L007)
    PLX_SAME(L008) PLX_SAME(L009) PLX_SAME(L010) PLX_SAME(L011) PLX_SAME(L012) PLX_SAME(L013) PLX_SAME(L014)
    PLX_SAME(L015) PLX_SAME(L016) PLX_SAME(L017) PLX_SAME(L018) PLX_SAME(L019) PLX_SAME(L020) PLX_SAME(L021)
    PLX_SAME(L022) PLX_SAME(L023) PLX_SAME(L024) PLX_SAME(L025) PLX_SAME(L026) PLX_SAME(L027) PLX_SAME(L028)
    PLX_SAME(L029) PLX_SAME(L030) PLX_SAME(L031) PLX_SAME(L032) PLX_SAME(L033)
#undef PLX_SAME
    return ::testing::AssertionSuccess();
}

std::string SeatsFixture::GarbageFile()
{
    std::string garbage = m_Dir.File("garbage.plx");
    std::ofstream(garbage) << "this is not a database file, just some text that is long enough to be read";
    return garbage;
}

bool SeatsFixture::WriteJpeg(const std::string& path, int w, int h, unsigned rgb)
{
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0 libjpeg allocates the memory itself; it is freed below once
    // the bytes are written out.
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so it has to be set first.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(size_t(w) * 3);
    for (int x = 0; x < w; ++x) {
        row[size_t(x) * 3] = (unsigned char)(rgb >> 16);
        row[size_t(x) * 3 + 1] = (unsigned char)(rgb >> 8);
        row[size_t(x) * 3 + 2] = (unsigned char)rgb;
    }
    while (c.next_scanline < c.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    // Flushes the last data; mem and size are final after this call.
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(mem), std::streamsize(size));
    std::free(mem);
    return true;
}
