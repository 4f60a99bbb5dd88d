// The seat map's pictures, loading, size and painting.
#include "TEditArrangeU.h"

#include "TLanguageU.h"
#include "TPendingStoreU.h"
#include "TSeatRowsU.h"
#include "TSqlQueryU.h"
#include "VaruU.h"

#include <QBuffer>
#include <QByteArray>
#include <QFontMetrics>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {
using TS = TPendingStore;

// 96 dots per inch, so that a font's point size gives the pixel size the
// hall plans were drawn with.
constexpr int kDotsPerMeter = 3780;

// A colour as the project stores it: red in the low byte, blue in the high.
QColor StoredColour(int bgr)
{
    // 0xFF8000 gives red 0, green 128 and blue 255. Bits above the low 24 are ignored.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// An empty file counts as read here. LoadPictureFile still turns it down, because no image can be
// decoded from it.
bool ReadFileBytes(const std::string& path, std::string& out)
{
    std::ifstream f(path, std::ios::binary);
    if (!f)
        return false;
    out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return !f.bad();
}

// The picture's size from its header alone; invalid for bytes that are not a BMP.
QSize BmpSize(const std::string& bytes)
{
    // fromRawData does not copy: data points into bytes, which must outlive the reader. Both stay
    // within this call.
    QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
    QBuffer buf(&data);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf, "BMP");
    return reader.size();
}

// Cuts toward zero, so for a seat partly off the hall -2.5 becomes -2, not -3.
int Trunc(double v)
{
    return int(std::trunc(v));
}
}

TEditArrange::TEditArrange() : TEditArrange(g_AppPath + "Images/") {}

// imagesDir is put in front of the file names without a separator, so it must end with one, as the
// default "Images/" does.
TEditArrange::TEditArrange(const std::string& imagesDir) : m_ImagesDir(imagesDir)
{
    // Failing to load pictures must not stop the map from being made. A seat whose picture is
    // empty is painted without one, while its caption and unit ID still appear.
    try {
        LoadDefaultPictures();
    } catch (...) {
    }
}

TEditArrange::~TEditArrange() = default;

// Methods here call one another with the lock held, as GrowToExtent calls GetExtent, so the mutex
// must let the same thread lock it again. Any result but 0 becomes -1.
int TEditArrange::Lock()
{
    try {
        return m_Mutex.Lock() == 0 ? 0 : -1;
    } catch (...) {
        return -1;
    }
}

int TEditArrange::Unlock()
{
    return m_Mutex.Unlock();
}

// 0 can mean an empty plan or a lock that was not held.
int TEditArrange::SeatCount()
{
    TScopedLock lock(*this);
    return lock.Held() ? int(m_Seats.size()) : 0;
}

int TEditArrange::SeatState(int index)
{
    TScopedLock lock(*this);
    if (!lock.Held() || index < 0 || size_t(index) >= m_Seats.size())
        return -1;
    return m_Seats[size_t(index)]->L008;
}

// --- pictures ---------------------------------------------------------------

const char* TEditArrange::DefaultPictureFile(int kind, int state)
{
    // The row is the kind and the column the state, in the order DefaultStreamIndex counts them. A
    // change of order here must be matched there and in the meaning of L003 and L008.
    static const char* const files[3][5] = {
        {"Pic_Chief_Disabled.bmp", "Pic_Chief_Normal.bmp", "Pic_Chief_Active.bmp", "Pic_Chief_Request.bmp",
         "Pic_Chief_Speak.bmp"},
        {"Pic_Mem_Disabled.bmp", "Pic_Mem_Normal.bmp", "Pic_Mem_Active.bmp", "Pic_Mem_Request.bmp",
         "Pic_Mem_Speak.bmp"},
        {"Pic_Dragoman_Disabled.bmp", "Pic_Dragoman_Normal.bmp", "Pic_Dragoman_Active.bmp",
         "Pic_Dragoman_Request.bmp", "Pic_Dragoman_Speak.bmp"},
    };
    // Out of range gives a null pointer. LoadDefaultPictures appends the result to a string
    // unchecked, so its loops must stay within these limits.
    if (kind < 0 || kind > 2 || state < 0 || state > 4)
        return nullptr;
    return files[kind][state];
}

int TEditArrange::DefaultStreamIndex(int kind, int state)
{
    if (kind < 0 || kind > 2 || state < 0 || state > 4)
        return -1;
    // Kind 2 in state 3 gives 1 + 10 + 3 = 14. The results run from 1 to 15, so slot 0 is not
    // among the default seat pictures.
    return 1 + kind * 5 + state;
}

// Empty bytes and bytes that cannot be decoded both give a null image, so callers need one isNull
// check.
QImage TEditArrange::DecodeBmp(const std::string& bytes)
{
    if (bytes.empty())
        return {};
    return QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size()), "BMP");
}

std::string TEditArrange::BmpBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    // An empty string stands for failure, which also covers a null image. Callers test for it
    // before they replace a picture.
    if (!image.save(&buf, "BMP"))
        return {};
    return std::string(bytes.constData(), size_t(bytes.size()));
}

int TEditArrange::LoadPictureFile(std::string& stream, const std::string& path)
{
    try {
        std::string p = TS::Trim(path);
        if (p.empty())
            return -1;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(p, ec))
            return -1;
        std::string bytes;
        // Decoded just to check the file. What is kept is the file's own bytes, and DrawnPicture
        // decodes them when they are first painted.
        if (!ReadFileBytes(p, bytes) || DecodeBmp(bytes).isNull())
            return -1;
        // Swapped in after all checks, so a bad file leaves the earlier picture in place.
        stream.swap(bytes);
        return 1;
    } catch (...) {
        return -1;
    }
}

// The single results are not looked at: a missing file leaves its own slot as it was and the rest
// still load.
int TEditArrange::LoadDefaultPictures()
{
    for (int kind = 0; kind < 3; ++kind)
        for (int state = 0; state < 5; ++state)
            LoadPictureFile(m_Streams[size_t(DefaultStreamIndex(kind, state))],
                            m_ImagesDir + DefaultPictureFile(kind, state));
    return 1;
}

// --- loading ----------------------------------------------------------------

int TEditArrange::LoadBackground()
{
    try {
        // With no row in M13 these values stand, so the hall gets size 0 by 0 and an empty
        // background.
        int width = 0, height = 0;
        std::string picture;
        // The table is read into locals before the map's lock is taken, so the two locks are not
        // held together. SavePlan keeps the same separation.
        bool ok = TS::ReadLocked([&] {
            TSqlQuery& q = TS::Statement("select * from M13");
            q.Open();
            for (q.First(); !q.Eof(); q.Next()) {   // a later row replaces an earlier one
                width = q.FieldByName("M001").AsInteger();
                height = q.FieldByName("M002").AsInteger();
                picture = q.FieldByName("M003").AsBlob();
            }
        });
        if (!ok)
            return -1;
        TEditArrange::TScopedLock lock(*this);
        if (!lock.Held())
            return 1;
        m_HallWidth = width;
        m_HallHeight = height;
        m_Streams[kBackgroundStream].swap(picture);
        return 1;
    } catch (...) {
        return -1;
    }
}

// Fills the caller's list and leaves the map alone, so LoadSeats can read without the lock and
// keep the old seats if reading fails.
int TEditArrange::ReadSeats(TSeatList& seats)
{
    TSeatVector rows;
    if (!TSeatRows::ReadTable(rows))
        return -1;
    seats.clear();
    seats.reserve(rows.size());
    // A seat gets an allocation of its own, so its address stays the same when the list grows. The
    // selection and the undo records hold such addresses.
    for (TOneSeat& s : rows)
        seats.push_back(std::make_unique<TOneSeat>(std::move(s)));
    return 1;
}

int TEditArrange::LoadSeats()
{
    try {
        TSeatList seats;
        if (ReadSeats(seats) < 0)
            return -1;
        TEditArrange::TScopedLock lock(*this);
        if (!lock.Held())
            return 1;
        ReplaceSeats(std::move(seats));
        return 1;
    } catch (...) {
        return -1;
    }
}

// The caller must hold the lock, as LoadSeats does.
void TEditArrange::ReplaceSeats(TSeatList seats)
{
    m_Selection.clear();   // it referred to the seats that go now
    // The old seats move into the parameter and are freed on return, so they still exist while
    // SeatsReplaced runs.
    m_Seats.swap(seats);
    ++m_SeatsGeneration;
    SeatsReplaced();
}

// --- size -------------------------------------------------------------------

int TEditArrange::GetExtent(int& width, int& height)
{
    // Set before anything can fail, so the caller has usable values even when the lock is not
    // held.
    width = kMinHallWidth;
    height = kMinHallHeight;
    try {
        TEditArrange::TScopedLock lock(*this);
        if (!lock.Held())
            return 1;
        if (!m_Streams[kBackgroundStream].empty()) {
            QSize s = BmpSize(m_Streams[kBackgroundStream]);
            if (s.isValid()) {
                width = std::max(width, s.width());
                height = std::max(height, s.height());
            }
        }
        // Starting at 0 keeps seats left of or above the hall from counting. A seat at 900 with
        // width 60 needs a width of 960, unless the background or the minimum is already wider.
        int right = 0, bottom = 0;
        for (const auto& seat : m_Seats) {
            right = std::max(right, seat->L014 + seat->L015);
            bottom = std::max(bottom, seat->L013 + seat->L016);
        }
        width = std::max(width, right);
        height = std::max(height, bottom);
        return 1;
    } catch (...) {
        return -1;
    }
}

QImage& TEditArrange::Bitmap()
{
    if (m_PictureDeferred) {
        // The flag must be cleared first. While it is set, ResizeBitmap just notes the size and
        // DrawBackground returns early, so no picture would come of the calls below.
        m_PictureDeferred = false;
        try {
            ResizeBitmap(m_PictureSize.width(), m_PictureSize.height());
            Redraw();
        } catch (...) {
        }
    }
    return m_Bitmap;
}

void TEditArrange::ResizeBitmap(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    // Noted even while the picture is deferred, so that Bitmap() later makes it at the size asked
    // for last.
    m_PictureSize = QSize(width, height);
    if (m_PictureDeferred)
        return;   // made at this size when first asked for
    // The size already fits, so the picture and what is drawn on it are kept.
    if (m_Bitmap.width() == width && m_Bitmap.height() == height && !m_Bitmap.isNull())
        return;
    QImage next(width, height, QImage::Format_RGB32);
    next.setDotsPerMeterX(kDotsPerMeter);
    next.setDotsPerMeterY(kDotsPerMeter);
    // A width or height of 0 makes a null image, which cannot be painted on. The drawing methods
    // check for that.
    if (!next.isNull()) {
        next.fill(Qt::white);
        // The old picture is copied to the top left: growing adds white at the right and bottom,
        // shrinking cuts there.
        if (!m_Bitmap.isNull()) {
            QPainter p(&next);
            p.drawImage(0, 0, m_Bitmap);
        }
    }
    m_Bitmap = std::move(next);
}

int TEditArrange::GrowToExtent()
{
    try {
        TEditArrange::TScopedLock lock(*this);
        if (!lock.Held())
            return 1;
        int w = 0, h = 0;
        if (GetExtent(w, h) < 0)
            return -1;
        // Grows but does not shrink: a hall 1000 wide stays so when its contents need 800.
        // SetHallSize is the way to a smaller hall.
        m_HallWidth = std::max(m_HallWidth, w);
        m_HallHeight = std::max(m_HallHeight, h);
        ResizeBitmap(m_HallWidth, m_HallHeight);
        return 1;
    } catch (...) {
        return -1;
    }
}

int TEditArrange::SetHallSize(int& width, int& height)
{
    try {
        TEditArrange::TScopedLock lock(*this);
        if (!lock.Held())
            return 1;
        int w = 0, h = 0;
        if (GetExtent(w, h) < 0)
            return -1;
        // The old hall size plays no part, so the hall may shrink down to its contents. If they
        // need 800, a request for 500 gives 800, also written back to the caller, and a request
        // for 1200 is taken as it is.
        if (width > w) {
            m_HallWidth = width;
        } else {
            m_HallWidth = w;
            width = w;
        }
        if (height > h) {
            m_HallHeight = height;
        } else {
            m_HallHeight = h;
            height = h;
        }
        ResizeBitmap(m_HallWidth, m_HallHeight);
        return 1;
    } catch (...) {
        return -1;
    }
}

// --- drawing ----------------------------------------------------------------

int TEditArrange::Redraw()
{
    int r = 1;
    if (DrawBackground() < 0)
        r = -1;
    if (DrawSeats() < 0)
        r = -1;
    if (DrawSelectionMarks() < 0)
        r = -1;
    return r;
}

int TEditArrange::DrawBackground()
{
    try {
        TEditArrange::TScopedLock lock(*this);
        if (!lock.Held())
            return 1;
        const std::string& bg = m_Streams[kBackgroundStream];
        // Nothing is painted yet. With a readable background the hall's size is noted, so that the
        // picture is later made large enough.
        if (m_PictureDeferred) {
            if (!bg.empty() && BmpSize(bg).isValid())
                ResizeBitmap(m_HallWidth, m_HallHeight);
            return 1;   // drawn whole when the picture is made
        }
        // Points into the picture cache. It is used before any other call to DrawnPicture could
        // drop the entry.
        const QImage* picture = bg.empty() ? nullptr : DrawnPicture(bg, false);
        if (picture) {
            // The picture at its own size at the top left, white beyond it,
            // cut at the hall's size.
            ResizeBitmap(m_HallWidth, m_HallHeight);
            if (!m_Bitmap.isNull()) {
                m_Bitmap.fill(Qt::white);
                QPainter p(&m_Bitmap);
                p.drawImage(0, 0, *picture);
            }
        } else if (!m_Bitmap.isNull()) {
            // Without a background the picture is whitened at the size it has. This also wipes the
            // old seats and marks before they are drawn again.
            m_Bitmap.fill(Qt::white);
        }
        return 1;
    } catch (...) {
        return -1;
    }
}

int TEditArrange::DrawSeats()
{
    try {
        TEditArrange::TScopedLock lock(*this);
        if (!lock.Held())
            return 1;
        if (m_Bitmap.isNull())
            return 1;
        QPainter p(&m_Bitmap);
        // Painted in list order, so where seats overlap the later one covers the earlier one,
        // caption and unit ID included.
        for (const auto& seat : m_Seats) {
            PaintSeat(p, *seat);
            PaintCaption(p, *seat);
            PaintUnitId(p, *seat);
        }
        return 1;
    } catch (...) {
        return -1;
    }
}

const std::string* TEditArrange::SeatPicture(const TOneSeat& seat) const
{
    // Checked before the seat's own picture, so a kind or state out of range shows no picture even
    // if the seat has one.
    int def = DefaultStreamIndex(seat.L003, seat.L008);
    if (def < 0)
        return nullptr;   // a kind or state without pictures
    const std::string* own = seat.Picture(seat.L008);
    if (own && !own->empty())
        return own;
    return &m_Streams[size_t(def)];
}

void TEditArrange::PaintSeat(QPainter& p, const TOneSeat& seat)
{
    const std::string* bytes = SeatPicture(seat);
    // The size check also keeps out negative sides: they would make an invalid QSize, which
    // DrawnPicture takes as a wish for the unstretched picture.
    if (!bytes || bytes->empty() || seat.L015 <= 0 || seat.L016 <= 0)
        return;
    // Transparent: the colour of the lower-left pixel is left out.
    const QImage* picture = DrawnPicture(*bytes, seat.L007 != 0, QSize(seat.L015, seat.L016));
    if (picture)
        p.drawImage(QPoint(seat.L014, seat.L013), *picture);
}

namespace {
// A cheap key for a picture's bytes: its size and bytes sampled across it.
std::uint64_t SampleKey(const std::string& bytes)
{
    std::uint64_t h = 1469598103934665603ull ^ bytes.size();
    const std::size_t n = bytes.size();
    auto mix = [&](unsigned char c) { h = (h ^ c) * 1099511628211ull; };
    // Spreads 64 samples from the first byte to the last. With 1000 bytes, i = 1 takes byte 15 and
    // i = 63 byte 999; below 64 bytes some are taken more than once.
    for (std::size_t i = 0; i < 64 && n > 0; ++i)
        mix(static_cast<unsigned char>(bytes[(n - 1) * i / 63]));
    // Adds the last 64 bytes in full, or all bytes of a shorter picture. Different pictures can
    // still share a key, so DrawnPicture compares the whole bytes as well.
    for (std::size_t i = n > 64 ? n - 64 : 0; i < n; ++i)
        mix(static_cast<unsigned char>(bytes[i]));
    return h;
}

constexpr std::size_t kPictureCacheLimit = std::size_t(64) << 20;
constexpr std::size_t kFontCacheLimit = 64;
// The texts a font keeps: at least these, and room for every seat's
// caption and unit ID (and a caption's cut form) as the plan grows, so that
// a redraw of a large plan finds every text it drew the last time instead of
// measuring and drawing them all again.
constexpr std::size_t kTextEntries = 20000;
constexpr std::size_t kTextBytes = std::size_t(16) << 20;
constexpr std::size_t kTextEntriesPerSeat = 3;
constexpr std::size_t kTextBytesPerSeat = std::size_t(6) << 10;
}

std::size_t TEditArrange::TextCacheEntries() const
{
    // The share per seat takes over from 6667 seats on, where 3 x 6667 = 20001 passes the fixed
    // 20000.
    return std::max(kTextEntries, kTextEntriesPerSeat * m_Seats.size());
}

std::size_t TEditArrange::TextCacheBytes() const
{
    // 16 MiB is the larger up to 2730 seats. From 2731 on, 6 KiB a seat exceeds it.
    return std::max(kTextBytes, kTextBytesPerSeat * m_Seats.size());
}

// The result points into the cache and may be gone after the next call, which can clear the cache
// or the stretched sizes. Draw with it at once. Null means that the bytes do not decode.
const QImage* TEditArrange::DrawnPicture(const std::string& bytes, bool transparent, QSize stretched)
{
    const std::uint64_t key = SampleKey(bytes);
    TDrawnPicture* entry = nullptr;
    auto it = m_PictureCache.find(key);
    if (it != m_PictureCache.end())
        for (auto& e : it->second)
            if (e.Bytes == bytes) {
                entry = &e;
                break;
            }
    if (!entry) {
        QImage image = DecodeBmp(bytes);
        if (image.isNull())
            return nullptr;
        // Both the encoded bytes, kept for comparing, and the decoded pixels count toward the
        // limit.
        const std::size_t size = bytes.size() + std::size_t(image.sizeInBytes());
        // The whole cache is dropped, not its oldest part. That is possible here because no entry
        // is in use yet in this call.
        if (m_PictureCacheBytes + size > kPictureCacheLimit) {
            m_PictureCache.clear();
            m_PictureCacheBytes = 0;
        }
        // Looked up anew, since the iterator from above does not survive the clearing.
        auto& list = m_PictureCache[key];
        list.push_back({bytes, std::move(image), {}});
        m_PictureCacheBytes += size;
        entry = &list.back();
    }
    // Made at the first transparent use and then kept beside the plain image.
    if (transparent && entry->Transparent.isNull()) {
        QImage t = entry->Image.convertToFormat(QImage::Format_ARGB32);
        // Forcing the alpha bits on here and in the comparison below makes two pixels match by
        // colour alone. The whole picture is searched, so the key colour also disappears inside
        // the figure.
        const QRgb key = t.pixel(0, t.height() - 1) | 0xFF000000u;
        for (int y = 0; y < t.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(t.scanLine(y));
            for (int x = 0; x < t.width(); ++x)
                if ((line[x] | 0xFF000000u) == key)
                    line[x] = 0;
        }
        // Premultiplied is the form QPainter blends fastest. The pixels set to 0 stay fully clear
        // in it.
        entry->Transparent = t.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    const QImage& source = transparent ? entry->Transparent : entry->Image;
    if (!stretched.isValid() || stretched == source.size())
        return &source;
    // Stretched on both axes independently, pixels repeated or left out.
    auto& sizes = transparent ? entry->StretchedTransparent : entry->Stretched;
    for (auto& [size, image] : sizes)
        if (size == stretched)
            return &image;
    // Keeps at most eight sizes per list, so that dragging a seat larger or smaller does not pile
    // up pictures.
    if (sizes.size() >= 8)
        sizes.clear();
    QImage scaled = source.scaled(stretched, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    m_PictureCacheBytes += std::size_t(scaled.sizeInBytes());
    sizes.emplace_back(stretched, std::move(scaled));
    return &sizes.back().second;
}

// Gives the font for a seat's caption, or the standing font for a null seat. The reference holds
// until a later call clears the full font cache, so PaintCaption and PaintUnitId fetch one font
// and finish with it.
TEditArrange::TDrawnFont& TEditArrange::DrawnFont(const TOneSeat* seat)
{
    // The separator keeps name and size apart: "A1" with size 2 and "A" with size 12 get different
    // keys. The four style fields count as on when above 0, so values 1 and 5 share one font.
    std::string key = seat ? seat->L022 + '\x1f' + std::to_string(seat->L023) + '\x1f'
                                 + char('0' + (seat->L024 > 0)) + char('0' + (seat->L025 > 0))
                                 + char('0' + (seat->L026 > 0)) + char('0' + (seat->L027 > 0))
                           : std::string("\x1fstanding");
    auto it = m_FontCache.find(key);
    if (it != m_FontCache.end())
        return *it->second;
    if (m_FontCache.size() >= kFontCacheLimit)
        m_FontCache.clear();
    QFont font = StandingFont();
    if (seat) {
        font = QFont(QString::fromStdString(seat->L022));
        // QFont does not accept a point size of 0 or less, so such a value is raised to 1.
        font.setPointSize(std::max(1, seat->L023));
        font.setBold(seat->L024 > 0);
        font.setItalic(seat->L025 > 0);
        font.setUnderline(seat->L026 > 0);
        font.setStrikeOut(seat->L027 > 0);
        font.setStyleStrategy(QFont::NoAntialias);
    }
    // Measured as on the hall's picture (96 dots per inch).
    QImage probe(1, 1, QImage::Format_RGB32);
    // The widths depend on the resolution. The probe must have the same dots per metre as the
    // hall's picture, or captions would be cut and aligned by wrong widths.
    probe.setDotsPerMeterX(kDotsPerMeter);
    probe.setDotsPerMeterY(kDotsPerMeter);
    auto entry = std::unique_ptr<TDrawnFont>(new TDrawnFont{font, QFontMetrics(font, &probe), font, {}});
    entry->Bold.setBold(true);
    TDrawnFont& ref = *entry;
    m_FontCache.emplace(std::move(key), std::move(entry));
    return ref;
}

// Draws a text once and then serves it from the font's cache. The reference holds until a later
// call finds the cache over its limit and clears it.
const TEditArrange::TDrawnFont::TDrawnText& TEditArrange::DrawnText(TDrawnFont& font, bool bold, QColor colour,
                                                                   const std::string& text)
{
    std::string key = text;
    // The byte between text and colour also says whether the text is bold, and keeps digits at the
    // end of the text from running into the colour's number.
    key += bold ? '\x01' : '\x02';
    key += std::to_string(colour.rgb());
    auto it = font.Texts.find(key);
    if (it == font.Texts.end()) {
        // Checked before a text is added, so the total may pass the limit by one text.
        if (font.TextBytes > TextCacheBytes()) {
            font.Texts.clear();
            font.TextBytes = 0;
        }
        // The text on a clear picture with room round it for glyphs that
        // reach beyond their advance (italics, overhangs), then cut to its ink.
        const QFont& f = bold ? font.Bold : font.Font;
        const QString s = QString::fromStdString(text);
        const int margin = font.Metrics.height();
        QImage image(font.Metrics.horizontalAdvance(s) + 2 * margin, font.Metrics.height() + 2 * margin,
                     QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(kDotsPerMeter);
        image.setDotsPerMeterY(kDotsPerMeter);
        image.fill(Qt::transparent);
        {
            QPainter tp(&image);
            tp.setFont(f);
            tp.setPen(colour);
            // drawText takes the baseline, so the ascent is added to put the top of the line at
            // margin.
            tp.drawText(QPoint(margin, margin + font.Metrics.ascent()), s);
        }
        QRect ink;
        for (int yy = 0; yy < image.height(); ++yy) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(yy));
            for (int xx = 0; xx < image.width(); ++xx)
                if (qAlpha(line[xx]) != 0) {
                    // The rectangle starts out null, so the first inked pixel sets it and later
                    // ones widen it.
                    ink |= QRect(xx, yy, 1, 1);
                }
        }
        TDrawnFont::TDrawnText drawn;
        if (!ink.isNull()) {
            drawn.Ink = image.copy(ink);
            // Where the ink starts, seen from the top left of the line. With margin 14 and ink
            // from (12, 15) it is (-2, 1): two pixels left of the start and one below the top.
            drawn.Offset = ink.topLeft() - QPoint(margin, margin);
        }
        // The flat 64 and the key make even a blank text count, so that texts without ink cannot
        // fill the cache unnoticed.
        font.TextBytes += std::size_t(drawn.Ink.sizeInBytes()) + key.size() + 64;
        it = font.Texts.emplace(std::move(key), std::move(drawn)).first;
    }
    return it->second;
}

// x and y are the top left of the line, not the baseline, since Offset is measured from there.
// Blank text has no ink and draws nothing.
void TEditArrange::DrawText(QPainter& p, TDrawnFont& font, bool bold, QColor colour, int x, int y,
                            const std::string& text)
{
    const TDrawnFont::TDrawnText& drawn = DrawnText(font, bold, colour, text);
    if (!drawn.Ink.isNull())
        p.drawImage(QPoint(x, y) + drawn.Offset, drawn.Ink);
}

// The advance in the regular face, blanks included. It can be smaller than the ink, which
// PaintCaption checks separately.
int TEditArrange::TextWidth(TDrawnFont& font, const std::string& text)
{
    auto it = font.Widths.find(text);
    if (it != font.Widths.end())
        return it->second;
    if (font.Widths.size() > TextCacheEntries())
        font.Widths.clear();
    const int w = font.Metrics.horizontalAdvance(QString::fromStdString(text));
    font.Widths.emplace(text, w);
    return w;
}

const std::string& TEditArrange::ElidedText(TDrawnFont& font, const std::string& text, int room)
{
    // The room comes first and ends at the first line break, so a text with digits or line breaks
    // of its own cannot be mistaken for another entry.
    const std::string key = std::to_string(room) + '\n' + text;
    auto it = font.Elided.find(key);
    if (it != font.Elided.end())
        return it->second;
    if (font.Elided.size() > TextCacheEntries())
        font.Elided.clear();
    std::string cut = font.Metrics.elidedText(QString::fromStdString(text), Qt::ElideRight, room).toStdString();
    return font.Elided.emplace(key, std::move(cut)).first->second;
}

std::string TEditArrange::CaptionText(const TOneSeat& seat) const
{
    // With L005 set, the seat shows the same fixed word as other such seats, taken from the
    // language table if one is loaded, and L004 is not used.
    if (seat.L005 != 0)
        return g_Language ? g_Language->FRM_FieldArrange_text78 : std::string("姓名");
    return seat.L004;
}

// Returns 0 for a blank caption, and 1 otherwise, even when the seat is too narrow to show it.
int TEditArrange::PaintCaption(QPainter& p, const TOneSeat& seat)
{
    std::string text = CaptionText(seat);
    if (TS::Trim(text).empty())
        return 0;
    TDrawnFont& font = DrawnFont(&seat);
    // One colour for each state from 0 to 4, picked by L008. Any other state falls back to black.
    const int colours[5] = {seat.L028, seat.L029, seat.L030, seat.L031, seat.L032};
    QColor colour = Qt::black;   // the standing font colour
    if (seat.L008 >= 0 && seat.L008 <= 4)
        colour = StoredColour(colours[seat.L008]);
    int tw = TextWidth(font, text);   // measured with its blanks
    // A caption wider than its seat is cut with an ellipsis at the seat's
    // width, so that it never runs over the seats beside it. Its ink counts,
    // not only its advance: italic letters and some capitals (a "J") reach
    // beyond it, so the cut is made shorter while the ink is still wider.
    const int room = std::max(0, seat.L015 - 2);
    auto inkWidth = [](const TDrawnFont::TDrawnText& d) { return d.Ink.isNull() ? 0 : d.Ink.width(); };
    const TDrawnFont::TDrawnText* drawn = &DrawnText(font, false, colour, text);
    if (tw > room || inkWidth(*drawn) > room) {
        const std::string whole = text;
        int cut = room;
        // The cut is made from the whole text on each pass, so that an ellipsis is not itself cut.
        // With room 58 and ink 61 the next cut is 55.
        for (;;) {
            text = ElidedText(font, whole, cut);
            drawn = &DrawnText(font, false, colour, text);
            if (inkWidth(*drawn) <= room || cut <= 0)
                break;
            // Falls by at least 1 and by no more than cut itself, so cut reaches 0 without going
            // below and the loop ends.
            cut -= std::max(1, std::min(cut, inkWidth(*drawn) - room));
        }
        if (inkWidth(*drawn) > room)
            return 1;   // not even a letter and the ellipsis fit
        // The alignment below needs the width of the shortened text.
        tw = TextWidth(font, text);
    }
    const int th = font.Metrics.height();
    const int left = seat.L014, right = seat.L014 + seat.L015, bottom = seat.L013 + seat.L016;
    // Leaves one pixel under the line: with bottom 100 and th 13, y is 86.
    const int y = bottom - th - 1;
    int x = left;
    // 1 centres, 2 aligns right and any other value aligns left. On a seat from 10 to 70, a text
    // 25 wide starts at 27, 45 or 10.
    if (seat.L033 == 1)
        x = left + Trunc((right - left - tw) * 0.5);
    else if (seat.L033 == 2)
        x = right - tw;
    // Placed by its advance as aligned, then moved in so that its ink stays
    // on the seat.
    if (!drawn->Ink.isNull()) {
        const int inkRight = x + drawn->Offset.x() + drawn->Ink.width();
        // A right-aligned text at 45 whose ink starts 1 further on and is 26 wide would end at 72.
        // On a seat ending at 70 it moves to 43.
        if (inkRight > right)
            x -= inkRight - right;
        if (x + drawn->Offset.x() < left)
            x = left - drawn->Offset.x();
    }
    DrawText(p, font, false, colour, x, y, text);
    return 1;
}

QFont TEditArrange::StandingFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(8);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// Returns 0 when L006 turns the ID off. The box is sized by the text and not by the seat, so a
// long ID can reach beyond a narrow seat.
int TEditArrange::PaintUnitId(QPainter& p, const TOneSeat& seat)
{
    if (seat.L006 == 0)
        return 0;
    TDrawnFont& font = DrawnFont(nullptr);
    const int tw = TextWidth(font, seat.L002);
    const int th = font.Metrics.height();
    const int left = seat.L014, top = seat.L013;
    // A 1-pixel black border round a white inside, (tw + 3) x (th + 3).
    p.fillRect(QRect(left, top, tw + 3, th + 3), Qt::black);
    // With tw 20 and th 13 the black area is 23 x 16 and the white one 21 x 14, which leaves a
    // border of one pixel on all sides.
    p.fillRect(QRect(left + 1, top + 1, tw + 1, th + 1), Qt::white);
    DrawText(p, font, true, QColor(255, 0, 0), left + 1, top + 1, seat.L002);
    return 1;
}

// Paints the seat's picture alone. RedrawSeat also renews the caption, the unit ID and the marks.
int TEditArrange::DrawSeat(const TOneSeat& seat)
{
    try {
        if (m_Bitmap.isNull())
            return 1;
        QPainter p(&m_Bitmap);
        PaintSeat(p, seat);
        return 1;
    } catch (...) {
        return -1;
    }
}

int TEditArrange::DrawCaption(const TOneSeat& seat)
{
    try {
        // Without a picture to paint on, the result is still 0 for a blank caption and 1 for any
        // other, as PaintCaption would report it.
        if (m_Bitmap.isNull())
            return TS::Trim(CaptionText(seat)).empty() ? 0 : 1;
        QPainter p(&m_Bitmap);
        return PaintCaption(p, seat);
    } catch (...) {
        return -1;
    }
}

int TEditArrange::DrawUnitId(const TOneSeat& seat)
{
    try {
        if (seat.L006 == 0)
            return 0;
        if (m_Bitmap.isNull())
            return 1;
        QPainter p(&m_Bitmap);
        return PaintUnitId(p, seat);
    } catch (...) {
        return -1;
    }
}

int TEditArrange::DrawSelectionMarks()
{
    try {
        TEditArrange::TScopedLock lock(*this);
        if (!lock.Held())
            return 1;
        for (TOneSeat* seat : m_Selection)
            DrawSeatMarks(*seat);
        return 1;
    } catch (...) {
        return -1;
    }
}

// Draws eight squares, on the corners and the middles of the sides, straight into the pixels. A
// second call with unchanged geometry removes them, so a seat must not move between the two.
int TEditArrange::DrawSeatMarks(const TOneSeat& seat)
{
    try {
        if (m_Bitmap.isNull())
            return 1;
        // Not-xor with maroon: red ^ 0x7F, green ^ 0xFF, blue ^ 0xFF. Drawing
        // the same square twice gives back the pixels it covered.
        auto square = [this](int x0, int y0, int x1, int y1) {
            // Cut to the picture, since the pixel writes below are not checked. A mark round (0,
            // 0) keeps just its 3 x 3 part inside.
            x0 = std::max(x0, 0);
            y0 = std::max(y0, 0);
            x1 = std::min(x1, m_Bitmap.width());
            y1 = std::min(y1, m_Bitmap.height());
            for (int y = y0; y < y1; ++y) {
                auto* line = reinterpret_cast<QRgb*>(m_Bitmap.scanLine(y));
                // White turns to 0x800000, maroon. The top byte of the mask is 0, so the alpha is
                // left alone.
                for (int x = x0; x < x1; ++x)
                    line[x] ^= 0x007FFFFFu;
            }
        };
        const int left = seat.L014, top = seat.L013;
        const int right = left + seat.L015, bottom = top + seat.L016;
        // Kept as doubles so that odd sizes are halved exactly. A seat at 10 with width 31 has its
        // middle at 25.5, and the mark covers columns 22 to 27.
        const double mx = left + seat.L015 * 0.5, my = top + seat.L016 * 0.5;
        auto corner = [&](int cx, int cy) { square(cx - 3, cy - 3, cx + 3, cy + 3); };
        corner(left, top);
        corner(left, bottom);
        corner(right, top);
        corner(right, bottom);
        square(left - 3, Trunc(my - 3), left + 3, Trunc(my + 3));
        square(Trunc(mx - 3), top - 3, Trunc(mx + 3), top + 3);
        square(Trunc(mx - 3), bottom - 3, Trunc(mx + 3), bottom + 3);
        square(right - 3, Trunc(my - 3), right + 3, Trunc(my + 3));
        return 1;
    } catch (...) {
        return -1;
    }
}

int TEditArrange::RedrawSeat(const TOneSeat& seat)
{
    try {
        TEditArrange::TScopedLock lock(*this);
        if (!lock.Held())
            return 1;
        // Compared by address, so seat must be the map's own object. A copy would count as not
        // selected.
        const bool selected = std::find(m_Selection.begin(), m_Selection.end(), &seat) != m_Selection.end();
        // Takes the old marks off first. They reach three pixels beyond the seat, where repainting
        // does not cover them, and drawing them again below would otherwise erase those parts.
        if (selected)
            DrawSeatMarks(seat);
        if (!m_Bitmap.isNull()) {
            // The painter ends with this block, before DrawSeatMarks writes to the pixels
            // directly.
            QPainter p(&m_Bitmap);
            PaintSeat(p, seat);
            PaintCaption(p, seat);
            PaintUnitId(p, seat);
        }
        if (selected)
            DrawSeatMarks(seat);
        return 1;
    } catch (...) {
        return -1;
    }
}

// --- seats ------------------------------------------------------------------

int TEditArrange::PointInRect(int x, int y, int left, int top, int right, int bottom)
{
    // All four edges belong to the rectangle: a seat at 10 with width 60 is hit from 10 up to and
    // including 70.
    return left <= x && x <= right && top <= y && y <= bottom ? 1 : 0;
}

// The first match in list order wins. It takes no lock, so the caller must hold it for as long as
// the index is used.
int TEditArrange::SeatIndexAt(int x, int y) const
{
    for (size_t i = 0; i < m_Seats.size(); ++i) {
        const TOneSeat& s = *m_Seats[i];
        if (PointInRect(x, y, s.L014, s.L013, s.L014 + s.L015, s.L013 + s.L016))
            return int(i);
    }
    return -1;
}

int TEditArrange::HitTestSeat(int x, int y, TOneSeat& seat)
{
    try {
        TScopedLock lock(*this);
        if (!lock.Held())
            return 0;
        const int at = SeatIndexAt(x, y);
        if (at < 0)
            return 0;
        // The caller gets a copy made under the lock, so it need not hold a pointer into the map.
        // -1 means that a seat was hit but could not be copied.
        return seat.CopyFrom(m_Seats[size_t(at)].get()) > 0 ? 1 : -1;
    } catch (...) {
        return -1;
    }
}

// An empty string can mean no seat, a seat without a caption, an unheld lock or an error.
std::string TEditArrange::CaptionAt(int x, int y)
{
    try {
        TScopedLock lock(*this);
        if (!lock.Held())
            return std::string();
        const int i = SeatIndexAt(x, y);
        return i < 0 ? std::string() : CaptionText(*m_Seats[size_t(i)]);
    } catch (...) {
        return std::string();
    }
}

// Compares addresses, not contents, so the copy filled by HitTestSeat gives -1.
int TEditArrange::IndexOfSeat(const TOneSeat* seat) const
{
    for (size_t i = 0; i < m_Seats.size(); ++i)
        if (m_Seats[i].get() == seat)
            return int(i);
    return -1;
}
