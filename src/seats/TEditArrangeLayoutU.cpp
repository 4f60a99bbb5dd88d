// The hall-plan editor's commands on the whole selection or plan: the six
// alignments, the two distributions, rows of new seats, the background and
// seat pictures, and saving the hall size and background into M13.
#include "TEditArrangeU.h"

#include "TJpegU.h"
#include "TOneUndoU.h"
#include "TPendingStoreU.h"
#include "TSqlQueryU.h"
#include "TUndoOptU.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace {
using TS = TPendingStore;

// Cuts toward zero, so 45.5 gives 45 and -2.5 gives -2.
int Trunc(double v)
{
    return int(std::trunc(v));
}

// The error_code overload turns a missing path or refused access into false instead of an
// exception. A directory also gives false.
bool FileExists(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// Reads a picture file as BMP or, failing that, as JPEG.
int ReadPicture(QImage& image, const std::string& path)
{
    // 0 means that there is no such file and -1 that neither decoder could read it.
    // SetBackgroundFile and SetPictureFile hand both results on unchanged.
    if (!FileExists(path))
        return 0;
    if (TEditArrange::ReadBmpFile(image, path) == 1 || TEditArrange::ReadJpegFile(image, path) == 1)
        return 1;
    return -1;
}
}

// --- alignments -----------------------------------------------------------------

namespace {
// Changes each selected seat with change(seat), recorded as one edit in
// selection order. Nothing selected: nothing changes, nothing is recorded.
template <class TChange>
int ChangeSelected(TEditArrange& map, const TSeatRefs& seats, TChange change)
{
    if (seats.empty())
        return 1;
    // The unique_ptr owns the record until PushUndo, so an exception while copying a seat frees
    // it.
    auto rec = std::make_unique<TOneUndo>(uaModify, utSeats);
    rec->GeometryOnly = true;
    for (TOneSeat* s : seats) {
        // The copy before must be taken ahead of change() and the copy after behind it. Before,
        // After and Live grow together, so one index means the same seat in all three.
        rec->Before.push_back(TOneUndo::GeometryCopy(*s));
        change(*s);
        rec->After.push_back(TOneUndo::GeometryCopy(*s));
        rec->Live.push_back(s);
    }
    rec->Count = int(seats.size());
    map.PushUndo(rec.release());
    return 1;
}

// Which edge of the selection an alignment lines the seats up on.
enum class TAlignTo { Low, Centre, High };

// Aligns the selection on one axis, named by pos and size (L014/L015 across,
// L013/L016 down): on the smallest low edge, the greatest high edge, or the
// truncated middle between them.
int AlignSelection(TEditArrange& map, int TOneSeat::*pos, int TOneSeat::*size, TAlignTo to)
{
    try {
        TEditArrange::TScopedLock lock(map);
        const TSeatRefs& sel = map.Selection();
        if (!lock.Held() || sel.empty())
            return 1;
        // The extremes let the first seat set both values. The check for an empty selection above
        // matters here: without a seat, high - low would overflow.
        int low = INT_MAX, high = INT_MIN;
        for (const TOneSeat* s : sel) {
            low = std::min(low, s->*pos);
            high = std::max(high, s->*pos + s->*size);
        }
        // Seats at 10 with size 20 and at 50 with size 31 give low 10, high 81 and centre 45, from
        // 45.5. Centred on that, the first goes to 35 and the second to 29, from 29.5.
        const int centre = Trunc((high - low) * 0.5 + low);
        // low, high and centre are settled before the first seat moves, so moving one seat does
        // not shift the target for the next.
        return ChangeSelected(map, sel, [&](TOneSeat& s) {
            switch (to) {
            case TAlignTo::Low: s.*pos = low; break;
            case TAlignTo::Centre: s.*pos = Trunc(centre - s.*size * 0.5); break;
            case TAlignTo::High: s.*pos = high - s.*size; break;
            }
        });
    } catch (...) {
        return -1;
    }
}
}

int TEditArrange::AlignLeft()
{
    return AlignSelection(*this, &TOneSeat::L014, &TOneSeat::L015, TAlignTo::Low);
}

int TEditArrange::AlignRight()
{
    return AlignSelection(*this, &TOneSeat::L014, &TOneSeat::L015, TAlignTo::High);
}

int TEditArrange::AlignHorzCentre()
{
    return AlignSelection(*this, &TOneSeat::L014, &TOneSeat::L015, TAlignTo::Centre);
}

int TEditArrange::AlignTop()
{
    return AlignSelection(*this, &TOneSeat::L013, &TOneSeat::L016, TAlignTo::Low);
}

int TEditArrange::AlignVertCentre()
{
    return AlignSelection(*this, &TOneSeat::L013, &TOneSeat::L016, TAlignTo::Centre);
}

int TEditArrange::AlignBottom()
{
    return AlignSelection(*this, &TOneSeat::L013, &TOneSeat::L016, TAlignTo::High);
}

// --- distributions ----------------------------------------------------------------

namespace {
// pos and size name the axis: L014/L015 across, L013/L016 down.
int Distribute(TEditArrange& map, const TSeatRefs& selection, int TOneSeat::*pos, int TOneSeat::*size)
{
    const size_t n = selection.size();
    // With fewer than three seats there is none between the outer two to space out. The 0 tells
    // the caller that nothing was changed or recorded.
    if (n < 3)
        return 0;
    // In selection order, each before the first placed seat whose edge is
    // not smaller: sorted by edge, the later selected first among equals.
    TSeatRefs order;
    for (TOneSeat* s : selection) {
        auto at = std::find_if(order.begin(), order.end(), [&](TOneSeat* o) { return o->*pos >= s->*pos; });
        order.insert(at, s);
    }
    // Summed in long long, so that the sizes of a large selection cannot overflow an int.
    long long sum = 0;
    for (const TOneSeat* s : order)
        sum += s->*size;
    // Runs from the first seat's low edge to the far edge of the last seat in order. Seats at 0,
    // 30 and 100, all of size 20, give span 120, sum 60, free 60 and gap 30, and end up at 0, 50
    // and 100.
    const long long span = (long long)(order.back()->*pos) + order.back()->*size - order.front()->*pos;
    const long long free = span - sum;
    // The seats together are longer than the span, so no gap of zero or more exists, and the
    // selection is left as it is.
    if (free < 0)
        return 0;
    // The division drops the remainder. With the third seat at 101 instead of 100, free is 61 and
    // the gap still 30, so that seat moves to 100.
    const int gap = int(free / (long long)(n - 1));
    const TOneSeat* previous = nullptr;
    // The order passed in matters: a seat is placed from the new position of the one before it, so
    // ChangeSelected must walk them sorted. The first seat has no previous one and stays where it
    // is.
    return ChangeSelected(map, order, [&](TOneSeat& s) {
        if (previous)
            s.*pos = previous->*pos + previous->*size + gap;
        previous = &s;
    });
}

// Distributes the selection under the map's lock.
int DistributeSelection(TEditArrange& map, int TOneSeat::*pos, int TOneSeat::*size)
{
    try {
        TEditArrange::TScopedLock lock(map);
        if (!lock.Held())
            return 1;
        return Distribute(map, map.Selection(), pos, size);
    } catch (...) {
        return -1;
    }
}
}

int TEditArrange::DistributeHorz()
{
    return DistributeSelection(*this, &TOneSeat::L014, &TOneSeat::L015);
}

int TEditArrange::DistributeVert()
{
    return DistributeSelection(*this, &TOneSeat::L013, &TOneSeat::L016);
}

// --- quick layout -----------------------------------------------------------------

int TEditArrange::AddSeatsInGrid(int& width, int& height, int count, int perRow, int kind, int spaceX,
                                 int spaceY)
{
    try {
        // perRow divides in the loop below, so zero must be turned away first.
        if (perRow <= 0)
            return 1;
        TScopedLock lock(*this);
        if (!lock.Held())
            return 1;
        if (count > 0 && NextSeatNumber() < 0)
            return -1;   // a seat ID is not a number: nothing is added
        // The new rows start below the lowest bottom edge in the plan. Starting from 0 puts them
        // at the top when the plan has no seats.
        int lowest = 0;
        for (const auto& s : m_Seats)
            lowest = std::max(lowest, s->L013 + s->L016);
        auto rec = std::make_unique<TOneUndo>(uaAdd, utSeats);
        for (int j = 0; j < count; ++j) {
            auto seat = std::make_unique<TOneSeat>(kind);
            // The step between seats is the spacing plus 60. With perRow 4 and both spacings 10, j
            // = 5 is column 1 of row 1: L014 is 10 + 70 = 80 and L013 is lowest + 80.
            seat->L014 = spaceX + (j % perRow) * (spaceX + 60);
            seat->L013 = lowest + spaceY + (j / perRow) * (spaceY + 60);
            TOneSeat* raw = seat.get();
            // The loop gives up its ownership when AddSeat reports 1. A seat that was refused is
            // deleted at the end of the pass and stays out of the undo record.
            if (AddSeat(raw) == 1) {
                seat.release();
                rec->Live.push_back(raw);
            }
        }
        rec->Count = int(rec->Live.size());
        PushUndo(rec.release());
        // Comes after the seats are added, so that the extent includes them. width and height are
        // raised for the caller if the seats need more room.
        SetHallSize(width, height);
        return 1;
    } catch (...) {
        return -1;
    }
}

// --- pictures -----------------------------------------------------------------------

int TEditArrange::ReadBmpFile(QImage& image, const std::string& path)
{
    try {
        std::ifstream f(path, std::ios::binary);
        if (!f)
            return -1;
        std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        QImage decoded = DecodeBmp(bytes);
        if (decoded.isNull())
            return -1;
        // Assigned after decoding has succeeded, so a file that cannot be read leaves the caller's
        // image as it was.
        image = decoded;
        return 1;
    } catch (...) {
        return -1;
    }
}

int TEditArrange::ReadJpegFile(QImage& image, const std::string& path)
{
    try {
        QImage decoded = plxjpeg::LoadFile(path);
        if (decoded.isNull())
            return -1;
        image = decoded.convertToFormat(QImage::Format_RGB32);
        return 1;
    } catch (...) {
        return -1;
    }
}

int TEditArrange::SetBackgroundFile(const std::string& path)
{
    try {
        QImage image;
        int r = ReadPicture(image, path);
        if (r != 1)
            return r;
        // Encoding again turns a JPEG into BMP bytes, the form DecodeBmp expects of a stored
        // picture. This and the reading are done before the lock is taken, so the map is not held
        // up by file work.
        std::string bytes = BmpBytes(image);
        if (bytes.empty())
            return -1;
        TScopedLock lock(*this);
        if (!lock.Held())
            return 1;
        auto rec = std::make_unique<TOneUndo>(uaModify, utBackground);
        // Copied before the swap below, which replaces the old bytes.
        rec->BeforePicture = std::make_unique<std::string>(Background());
        Background().swap(bytes);
        // The hall takes the picture's size exactly, even where that is smaller than before.
        m_HallWidth = image.width();
        m_HallHeight = image.height();
        rec->AfterPicture = std::make_unique<std::string>(Background());
        // The record keeps the address of the string itself. Swapping or clearing changes its
        // contents but not its address.
        rec->LivePicture = &Background();
        PushUndo(rec.release());
        return 1;
    } catch (...) {
        return -1;
    }
}

int TEditArrange::ClearBackground()
{
    try {
        TScopedLock lock(*this);
        if (!lock.Held())
            return 1;
        // With no background there is nothing to undo, so no record is pushed.
        if (Background().empty())
            return 1;
        auto rec = std::make_unique<TOneUndo>(uaModify, utBackground);
        rec->BeforePicture = std::make_unique<std::string>(Background());
        PushUndo(rec.release());
        Background().clear();
        return 1;
    } catch (...) {
        return -1;
    }
}

int TEditArrange::SetPictureFile(std::string& stream, const std::string& path)
{
    try {
        QImage image;
        int r = ReadPicture(image, path);
        if (r != 1)
            return r;
        std::string bytes = BmpBytes(image);
        if (bytes.empty())
            return -1;
        // Reached when the new bytes are complete. On a failure above, the caller keeps the old
        // picture.
        stream.swap(bytes);
        return 1;
    } catch (...) {
        return -1;
    }
}

int TEditArrange::ClearPicture(std::string& stream)
{
    stream.clear();
    return 1;
}

// --- saving ----------------------------------------------------------------------------

int TEditArrange::SavePlan(int width, int height)
{
    try {
        std::string picture;
        {
            TScopedLock lock(*this);
            // An unheld lock is reported as a failure here, not as 1 as in the editing commands,
            // because the caller would otherwise take the plan as saved.
            if (!lock.Held())
                return -1;
            // A copy of its own lets the transaction run without the map's lock while the
            // background may change.
            picture = Background();
        }
        // The map's lock is released before the database lock is taken.
        int r = TS::RunTransaction([&] {
            // Clearing the table first leaves the inserted row as its sole one. Both statements
            // share a transaction, since a failed insert after a committed delete would lose the
            // saved plan.
            TS::Statement("delete from M13").ExecSQL();
            TSqlQuery& q = TS::Statement("insert into M13 (M001, M002, M003) values (:W, :H, :PicBackGround)");
            q.ParamByName("W").SetInteger(width);
            q.ParamByName("H").SetInteger(height);
            q.ParamByName("PicBackGround").SetBlob(picture);
            q.ExecSQL();
            return true;
        });
        return r == 1 ? 1 : -1;
    } catch (...) {
        return -1;
    }
}
