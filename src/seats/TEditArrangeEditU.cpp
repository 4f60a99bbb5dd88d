// The hall-plan editor's editing operations on its seat map: selection, hit
// tests of the handles, resize, numbering, adding and deleting seats, and
// undo and redo of every recorded edit.
#include "TEditArrangeU.h"

#include "TConfigU.h"
#include "TOneUndoU.h"
#include "TUndoOptU.h"
#include "VaruU.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {
int Trunc(double v)
{
    return int(std::trunc(v));
}

// True for an empty text too, as no character fails the test. Control characters count as blank.
bool Blank(const std::string& s)
{
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return c <= ' '; });
}

// A seat ID as a decimal number: blanks around it allowed, an optional sign,
// digits, and a value that fits 32 bits.
bool ReadNumber(const std::string& text, long long& out)
{
    size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ')
        --e;
    if (b == e)
        return false;
    bool negative = false;
    if (text[b] == '+' || text[b] == '-') {
        negative = text[b] == '-';
        ++b;
    }
    if (b == e)
        return false;
    long long v = 0;
    for (size_t i = b; i < e; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
        v = v * 10 + (text[i] - '0');
        // Stops before a long run of digits could overflow. One more than the largest 32-bit value
        // is let through for the sake of "-2147483648"; the same digits without the minus are
        // refused by the range test below.
        if (v > (long long)std::numeric_limits<std::int32_t>::max() + 1)
            return false;
    }
    v = negative ? -v : v;
    if (v > std::numeric_limits<std::int32_t>::max() || v < std::numeric_limits<std::int32_t>::min())
        return false;
    out = v;
    return true;
}

// Looks for the word in the language file's name in any letter case. Without a configuration the
// answer is false, and the Chinese message is used.
bool EnglishInterface()
{
    if (!g_Config)
        return false;
    std::string f = g_Config->LanguageFile;
    std::transform(f.begin(), f.end(), f.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return f.find("english") != std::string::npos;
}

std::string NotANumberMessage(const std::string& id)
{
    if (EnglishInterface())
        return "The seat number \"" + id + "\" is not a number. Correct it before adding seats.";
    return "座位编号“" + id + "”不是数字，请先改正后再添加座位。";
}

std::unique_ptr<TOneSeat> Copy(const TOneSeat& s)
{
    return TOneUndo::GeometryCopy(s);
}
}

// --- undo history -------------------------------------------------------------

bool TEditArrange::PlanChanged() const
{
    // Two things mark the plan as changed: this flag, for changes the undo history cannot account
    // for, and a history that stands elsewhere than at its clean mark. Undoing back to that mark
    // therefore makes the plan unchanged again. A history that belongs to another seat list says
    // nothing about this one and is left out.
    if (m_ChangedBeside.load())
        return true;
    const TUndoOpt* h = UndoHistory();
    return h && h->SeatsGeneration() == m_SeatsGeneration && !h->AtClean();
}

void TEditArrange::MarkPlanSaved()
{
    SetPlanChanged(false);
    TUndoOpt* h = UndoHistory();
    if (!h)
        return;
    // Must precede SetClean, so that the clean mark is set in a history that belongs to the
    // present seat list.
    h->Follow(m_SeatsGeneration);   // records of seats of an earlier list go
    h->SetClean();
}

TUndoOpt* TEditArrange::UndoHistory() const
{
    return m_UndoHistory ? m_UndoHistory : g_UndoOpt;
}

int TEditArrange::PushUndo(TOneUndo* record)
{
    // Owns the record from here on, so the caller must not use it again whatever the result. The
    // editing methods below call this with the lock held and after changing the seats; a result
    // other than 1 does not take their change back.
    std::unique_ptr<TOneUndo> rec(record);
    if (!rec)
        return -1;
    // The edit is made, whether or not its record can be kept; one that is
    // not kept leaves the plan marked changed until it is saved.
    try {
        TUndoOpt* history = UndoHistory();
        if (!history) {
            rec->Release(true);
            SetPlanChanged(true);
            return -1;
        }
        history->Follow(m_SeatsGeneration);   // records of seats of an earlier list go
        const int r = history->Push(rec.release());
        if (r != 1)
            SetPlanChanged(true);
        return r;
    } catch (...) {
        SetPlanChanged(true);
        return -1;
    }
}

// --- selection ----------------------------------------------------------------

int TEditArrange::SelectionIndexOf(const TOneSeat* seat) const
{
    auto it = std::find(m_Selection.begin(), m_Selection.end(), seat);
    return it == m_Selection.end() ? -1 : int(it - m_Selection.begin());
}

// Makes the seat at the point the sole selection, unless it is selected already: then a group it
// belongs to stays whole. A point that hits no seat leaves the selection as it is and returns a
// negative index.
int TEditArrange::SelectAt(int x, int y)
{
    try {
        TScopedLock lock(*this);
        if (!lock.Held())
            return -1;
        int i = SeatIndexAt(x, y);
        if (i >= 0 && SelectionIndexOf(m_Seats[size_t(i)].get()) < 0) {
            m_Selection.clear();
            m_Selection.push_back(m_Seats[size_t(i)].get());
        }
        return i;
    } catch (...) {
        return -1;
    }
}

namespace {
// Takes a selected seat out of the selection, or adds a seat that is not in it.
void Toggle(TSeatRefs& selection, TOneSeat* seat)
{
    auto at = std::find(selection.begin(), selection.end(), seat);
    if (at != selection.end())
        selection.erase(at);
    else
        selection.push_back(seat);
}
}

int TEditArrange::ToggleAt(int x, int y)
{
    try {
        TScopedLock lock(*this);
        if (!lock.Held())
            return -1;
        int i = SeatIndexAt(x, y);
        if (i >= 0)
            Toggle(m_Selection, m_Seats[size_t(i)].get());
        return i;
    } catch (...) {
        return -1;
    }
}

namespace {
// L014 and L013 are a seat's left and top, L015 and L016 its width and height. Partial overlap is
// enough and touching edges count: a seat at left 100 with width 20 is caught by a rectangle
// starting at 120. The rectangle must come with left <= right and top <= bottom.
bool Caught(const TOneSeat& s, int left, int top, int right, int bottom)
{
    return s.L014 <= right && left <= s.L014 + s.L015 && s.L013 <= bottom && top <= s.L013 + s.L016;
}
}

// Adds to the selection and removes nothing. The index test keeps a seat from being listed twice,
// which would make MoveSelection shift it twice.
int TEditArrange::SelectInRect(int left, int top, int right, int bottom)
{
    try {
        TScopedLock lock(*this);
        if (!lock.Held())
            return 1;
        for (const auto& seat : m_Seats)
            if (Caught(*seat, left, top, right, bottom) && SelectionIndexOf(seat.get()) < 0)
                m_Selection.push_back(seat.get());
        return 1;
    } catch (...) {
        return -1;
    }
}

int TEditArrange::ToggleInRect(int left, int top, int right, int bottom)
{
    try {
        TScopedLock lock(*this);
        if (!lock.Held())
            return 1;
        for (const auto& seat : m_Seats)
            if (Caught(*seat, left, top, right, bottom))
                Toggle(m_Selection, seat.get());
        return 1;
    } catch (...) {
        return -1;
    }
}

// The result is an index into the selection, not into the seat list. The loop runs to the end, so
// of overlapping seats the one selected last wins. -2 sets a failure apart from -1, which stands
// for no hit or no lock.
int TEditArrange::SelectedSeatAt(int x, int y)
{
    try {
        TScopedLock lock(*this);
        if (!lock.Held())
            return -1;
        int found = -1;
        for (size_t i = 0; i < m_Selection.size(); ++i) {
            const TOneSeat& s = *m_Selection[i];
            if (PointInRect(x, y, s.L014, s.L013, s.L014 + s.L015, s.L013 + s.L016))
                found = int(i);
        }
        return found;
    } catch (...) {
        return -2;
    }
}

int TEditArrange::SelectAll()
{
    try {
        TScopedLock lock(*this);
        if (!lock.Held())
            return 1;
        m_Selection.clear();
        m_Selection.reserve(m_Seats.size());
        for (const auto& seat : m_Seats)
            m_Selection.push_back(seat.get());
        return 1;
    } catch (...) {
        return -1;
    }
}

int TEditArrange::ClearSelection()
{
    try {
        TScopedLock lock(*this);
        if (!lock.Held())
            return 1;
        m_Selection.clear();
        return 1;
    } catch (...) {
        return -1;
    }
}

// --- handles and resizing -------------------------------------------------------

int TEditArrange::FindHandle(int x, int y, int& anchorX, int& anchorY, int& movingX, int& movingY, int& handle)
{
    std::string unused;
    return FindHandleOfSeat(x, y, anchorX, anchorY, movingX, movingY, handle, unused);
}

int TEditArrange::FindHandleOfSeat(int x, int y, int& anchorX, int& anchorY, int& movingX, int& movingY,
                                   int& handle, std::string& seatId)
{
    // Returns 1 whether or not a handle is hit, so the caller has to look at this value: 0 for
    // none, 1 to 8 as in the table below. The other outputs are written on a hit and otherwise
    // left as they were.
    handle = 0;
    try {
        TScopedLock lock(*this);
        if (!lock.Held())
            return 1;
        for (const TOneSeat* seat : m_Selection) {
            const int l = seat->L014, t = seat->L013, r = l + seat->L015, b = t + seat->L016;
            const double mx = l + seat->L015 * 0.5, my = t + seat->L016 * 0.5;
            // The middle zones reach 3 to either side of the centre, cut towards zero. A seat with
            // left 100 and width 25 has its centre at 112.5, so its zone runs from 109 to 115.
            const int myTop = Trunc(my - 3), myBottom = Trunc(my + 3);
            const int mxLeft = Trunc(mx - 3), mxRight = Trunc(mx + 3);
            struct Zone { int x0, x1, y0, y1, ax, ay, mvx, mvy; };
            // A row holds the hit area, then the anchor corner and the moving corner. These two
            // are diagonal opposites and so span the whole seat; an edge handle borrows the pair
            // of a corner on its edge. The first hit wins, so where the zones of a small seat
            // overlap, the earlier row counts.
            const Zone zones[8] = {
                {l - 3, l + 3, t - 3, t + 3, r, b, l, t},              // 1 top-left
                {l - 3, l + 3, myTop, myBottom, r, b, l, t},           // 2 left middle
                {l - 3, l + 3, b - 3, b + 3, r, t, l, b},              // 3 bottom-left
                {mxLeft, mxRight, t - 3, t + 3, l, b, r, t},           // 4 top middle
                {mxLeft, mxRight, b - 3, b + 3, l, t, r, b},           // 5 bottom middle
                {r - 3, r + 3, t - 3, t + 3, l, b, r, t},              // 6 top-right
                {r - 3, r + 3, myTop, myBottom, l, b, r, t},           // 7 right middle
                {r - 3, r + 3, b - 3, b + 3, l, t, r, b},              // 8 bottom-right
            };
            for (int i = 0; i < 8; ++i) {
                const Zone& z = zones[i];
                if (PointInRect(x, y, z.x0, z.y0, z.x1, z.y1)) {
                    handle = i + 1;
                    anchorX = z.ax;
                    anchorY = z.ay;
                    movingX = z.mvx;
                    movingY = z.mvy;
                    seatId = seat->L001;
                    return 1;
                }
            }
        }
        return 1;
    } catch (...) {
        return -1;
    }
}

// Changes the first seat whose L001 equals seatId exactly. Edges become position and size: left
// 100 and right 160 are stored as L014 = 100 and L015 = 60. An unknown id returns 1 with nothing
// recorded, a blank one 0.
int TEditArrange::ResizeSeat(int left, int top, int right, int bottom, const std::string& seatId)
{
    if (Blank(seatId))
        return 0;
    try {
        TScopedLock lock(*this);
        if (!lock.Held())
            return 1;
        for (const auto& seat : m_Seats) {
            if (seat->L001 != seatId)
                continue;
            auto rec = std::make_unique<TOneUndo>(uaModify, utOneSeat);
            rec->GeometryOnly = true;
            // Copied before the assignments: Undo restores this copy, and Redo the one taken after
            // them.
            rec->Before.push_back(Copy(*seat));
            seat->L013 = top;
            seat->L014 = left;
            seat->L015 = right - left;
            seat->L016 = bottom - top;
            rec->After.push_back(Copy(*seat));
            rec->Live.push_back(seat.get());
            PushUndo(rec.release());
            return 1;
        }
        return 1;
    } catch (...) {
        return -1;
    }
}

int TEditArrange::MoveSelection(int dx, int dy)
{
    try {
        TScopedLock lock(*this);
        if (!lock.Held())
            return 1;
        if (m_Selection.empty() || (dx == 0 && dy == 0))
            return 1;
        // One record covers the whole group, so a single undo step moves it all back. Before,
        // After and Live are filled in step because Undo and Redo pair them by index.
        auto rec = std::make_unique<TOneUndo>(uaModify, utSeats);
        rec->GeometryOnly = true;
        for (TOneSeat* seat : m_Selection) {
            rec->Before.push_back(Copy(*seat));
            seat->L014 += dx;
            seat->L013 += dy;
            rec->After.push_back(Copy(*seat));
            rec->Live.push_back(seat);
        }
        rec->Count = int(rec->Live.size());
        PushUndo(rec.release());
        return 1;
    } catch (...) {
        return -1;
    }
}

// --- numbering, adding, deleting ----------------------------------------------

long long TEditArrange::NextSeatNumber()
{
    // Finds the lowest free number from 1 up. It takes no lock itself and relies on AddSeat
    // holding it. A single id that is not a number ends the search with -1 and a message in
    // m_LastEditError.
    std::vector<std::uint32_t> numbers;
    numbers.reserve(m_Seats.size());
    for (const auto& seat : m_Seats) {
        long long v = 0;
        if (!ReadNumber(seat->L001, v)) {
            m_LastEditError = NotANumberMessage(seat->L001);
            return -1;
        }
        numbers.push_back(std::uint32_t(std::int32_t(v)));   // a negative number sorts last
    }
    std::sort(numbers.begin(), numbers.end());
    long long prev = 0;
    // With 1, 2 and 4 the gap shows at 4, which is more than 2 + 1, so 3 is returned. Duplicates
    // and a 0 open no gap; 1, 2, 3 gives 4, and an empty list gives 1.
    for (std::uint32_t v : numbers) {
        if (v > prev + 1)
            return prev + 1;
        prev = v;
    }
    return prev + 1;
}

// On 1 the list owns the seat; on -1 it has not taken it. No undo record is made here.
int TEditArrange::AddSeat(TOneSeat* seat)
{
    try {
        if (!seat)
            return -1;
        TScopedLock lock(*this);
        if (!lock.Held())
            return -1;
        long long n = NextSeatNumber();
        if (n < 0)
            return -1;
        std::string digits = std::to_string(n);
        // L001 is padded to four digits while L002 and L009 are not: 7 gives "0007", "7" and "7".
        // A number of four or more digits stays as it is.
        seat->L001 = digits.size() < 4 ? std::string(4 - digits.size(), '0') + digits : digits;
        seat->L002 = digits;
        seat->L009 = digits;
        m_Seats.emplace_back(seat);
        m_LastEditError.clear();
        return 1;
    } catch (...) {
        return -1;
    }
}

int TEditArrange::DeleteSelection()
{
    try {
        TScopedLock lock(*this);
        if (!lock.Held())
            return 1;
        if (m_Selection.empty())
            return 1;   // nothing to record: the redo history stays
        // The deleted seats are not destroyed here: their pointers pass to the record's Live. Undo
        // thus puts back the same objects, and pointers to them in earlier records still match.
        auto rec = std::make_unique<TOneUndo>(uaDelete, utSeats);
        TSeatList kept;
        kept.reserve(m_Seats.size());
        for (size_t i = 0; i < m_Seats.size(); ++i) {
            if (SelectionIndexOf(m_Seats[i].get()) >= 0) {
                // The index in the list as it was before the deletion, stored in rising order;
                // Undo and Redo depend on that order.
                rec->Positions.push_back(int(i));
                rec->Live.push_back(m_Seats[i].release());
            } else {
                kept.push_back(std::move(m_Seats[i]));
            }
        }
        m_Seats.swap(kept);
        rec->Count = int(rec->Live.size());
        // The selection holds plain pointers to seats that have just left the map.
        m_Selection.clear();
        PushUndo(rec.release());
        return 1;
    } catch (...) {
        return -1;
    }
}

// --- undo and redo --------------------------------------------------------------

namespace {
// Takes a seat out of the list (it goes back into its record's keeping).
bool TakeOut(TSeatList& seats, TOneSeat* seat)
{
    // Searched from the end, where redoing an addition puts its seats. release comes before erase,
    // because erasing an owning pointer would destroy a seat that the record still needs.
    for (size_t i = seats.size(); i-- > 0;)
        if (seats[i].get() == seat) {
            seats[i].release();
            seats.erase(seats.begin() + std::ptrdiff_t(i));
            return true;
        }
    return false;
}
}

int TEditArrange::Undo()
{
    try {
        TScopedLock lock(*this);
        if (!lock.Held())
            return -1;
        // Undoing an addition takes seats out that may be selected, so the selection goes first,
        // whatever kind of step follows.
        m_Selection.clear();
        TUndoOpt* h = UndoHistory();
        if (!h)
            return 0;
        h->Follow(m_SeatsGeneration);   // records of seats of an earlier list go
        TOneUndo* next = h->NextUndo();
        if (!next)
            return 0;
        TOneUndo& r = *next;
        if (r.Action == uaAdd) {
            for (size_t i = r.Live.size(); i-- > 0;)
                TakeOut(m_Seats, r.Live[i]);
        } else if (r.Action == uaModify && r.Target == utBackground) {
            // The record may point at the background text it changed; if not, the map's current
            // one is used. A record without an earlier picture restores an empty text.
            std::string& bg = r.LivePicture ? *r.LivePicture : Background();
            bg = r.BeforePicture ? *r.BeforePicture : std::string();
        } else if (r.Action == uaModify) {
            for (size_t i = 0; i < r.Live.size() && i < r.Before.size(); ++i)
                r.Restore(*r.Live[i], *r.Before[i]);
        } else if (r.Action == uaDelete) {
            // Inserting in rising order makes a stored index right when its turn comes. With A and
            // C deleted from A B C D, B D is left: A goes in at 0, then C at 2, which gives A B C
            // D. An index past the end is cut to the end.
            for (size_t j = 0; j < r.Live.size(); ++j) {
                size_t at = std::min(size_t(std::max(r.Positions[j], 0)), m_Seats.size());
                m_Seats.insert(m_Seats.begin() + std::ptrdiff_t(at), std::unique_ptr<TOneSeat>(r.Live[j]));
            }
        }
        h->Undone();
        return 1;
    } catch (...) {
        return -1;
    }
}

int TEditArrange::Redo()
{
    try {
        TScopedLock lock(*this);
        if (!lock.Held())
            return -1;
        m_Selection.clear();
        TUndoOpt* h = UndoHistory();
        if (!h)
            return 0;
        h->Follow(m_SeatsGeneration);
        TOneUndo* next = h->NextRedo();
        if (!next)
            return 0;
        TOneUndo& r = *next;
        if (r.Action == uaAdd) {
            // Added seats go back at the end of the list, which owns them again from here.
            for (TOneSeat* s : r.Live)
                m_Seats.emplace_back(s);
        } else if (r.Action == uaModify && r.Target == utBackground) {
            std::string& bg = r.LivePicture ? *r.LivePicture : Background();
            bg = r.AfterPicture ? *r.AfterPicture : std::string();
        } else if (r.Action == uaModify) {
            for (size_t i = 0; i < r.Live.size() && i < r.After.size(); ++i)
                r.Restore(*r.Live[i], *r.After[i]);
        } else if (r.Action == uaDelete) {
            // Runs backwards so that removing one seat does not shift the positions still to come:
            // with 0 and 2, index 2 goes first. If the seat is not at its stored index, TakeOut
            // searches the whole list for it.
            for (size_t j = r.Live.size(); j-- > 0;) {
                size_t at = size_t(std::max(r.Positions[j], 0));
                if (at < m_Seats.size() && m_Seats[at].get() == r.Live[j])
                    m_Seats[at].release(), m_Seats.erase(m_Seats.begin() + std::ptrdiff_t(at));
                else
                    TakeOut(m_Seats, r.Live[j]);
            }
        }
        // Called last, so that the history steps on after the seats have been changed.
        h->Redone();
        return 1;
    } catch (...) {
        return -1;
    }
}
