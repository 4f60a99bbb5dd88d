#pragma once
// The seat map: the hall plan painted into an off-screen picture at one plan
// unit per pixel. TEditArrange is the hall-plan editor's map (g_EditArrange)
// and the base of every other seat map (seat assignment, sign-in, vote and
// microphone control), which all paint the hall the same way:
//
//   - sixteen picture streams (BMP file images): stream 0 the hall
//     background, streams 1-15 the default seat pictures by kind (chairman,
//     delegate, interpreter) and state (disabled, normal, active, request,
//     speak), read from Images/ when the map is made;
//   - the hall size (690 x 685 at first) and the off-screen picture;
//   - the seat list (owned seats; drawing order and hit-test order) and the
//     selection (seats of that list, in the order they were selected; only
//     the editor fills it);
//   - one lock, recursive: the thread that holds it may take it again.
//
// What a derived map does:
//   - overrides CaptionText when its captions show something else than the
//     seat's title (the assignment map shows the delegate's name);
//   - overrides SeatsReplaced to rebuild its own look-up tables (seats by
//     unit number, delegates by seat) each time LoadSeats swapped in a new
//     seat list; it runs under the map's lock;
//   - sets the states (L008) of the seats of its own list, under the lock,
//     and repaints a seat with RedrawSeat;
//   - may override SeatPicture to choose a seat's picture otherwise.
// Everything else (loading the seats and the background, the extent and hall
// size, drawing, the hit test, the lock) it takes as it is. Its load step is
// plxseatload::LoadSeatMap on it, and it registers its seat reload with
// plxseats::SetSeatMapReload when it is made.
//
// After a load, a window calls GrowToExtent and then Redraw (a plan without a
// background is whitened only over the picture's current size), sizes its
// paint box to HallWidth x HallHeight and copies Bitmap under the lock.
//
// The off-screen picture is made when it is first asked for (Bitmap, which
// the windows call when they paint): until then the map keeps only the size
// the picture has, and drawing into it does nothing, because the picture,
// when made, is drawn whole from the seats as they are then. A map whose
// window has never been shown so holds no picture of the hall (a hall of
// 4,000 seats takes some 28 MB). Once made, the picture is kept and drawn
// into as before, so that showing the window again costs only the copy.
//
// Locking: the operations marked "locks" take the map's lock themselves and
// release it on every path; the others expect the caller to hold it. Windows
// hold the lock while they read the picture, the hall size, the seats or the
// selection. The map's lock is never held together with the database lock:
// LoadSeats and LoadBackground read the database first, release it, and only
// then take the map's lock to swap the data in.
//
// Results: 1 done, -1 failure (caught inside; nothing escapes). When the
// lock cannot be taken an operation does nothing further and answers 1.
//
// Drawing keeps what it decoded and laid out (pictures by content, stretched
// copies, fonts, texts) between draws, within fixed bounds, so that a redraw
// of a large plan costs little more than copying; a changed picture is found
// by its bytes and never drawn from an old entry.
#include "TOSMutexU.h"
#include "TOneSeatU.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QPainter;
class TOneUndo;
class TUndoOpt;

// The seats a map owns, each at a fixed address while it is in the list (the
// selection and the undo history refer to seats by address).
using TSeatList = std::vector<std::unique_ptr<TOneSeat>>;
// References to seats of a seat list; owns nothing.
using TSeatRefs = std::vector<TOneSeat*>;

class TEditArrange {
public:
    static constexpr int kMinHallWidth = 690;
    static constexpr int kMinHallHeight = 685;
    static constexpr int kStreamCount = 16;
    static constexpr int kBackgroundStream = 0;

    // Reads the default pictures from <program folder>Images/.
    TEditArrange();
    // Reads the default pictures from the given folder (ending in '/').
    explicit TEditArrange(const std::string& imagesDir);
    virtual ~TEditArrange();
    TEditArrange(const TEditArrange&) = delete;
    TEditArrange& operator=(const TEditArrange&) = delete;

    // The map's lock: 0 when held (waits without limit), -1 on failure.
    int Lock();
    // 1 when released, 0 when the caller did not hold it.
    int Unlock();
    // Holds the lock for a scope; Held() is false when it was not obtained.
    class TScopedLock {
    public:
        explicit TScopedLock(TEditArrange& map) : m_Map(map), m_Held(map.Lock() == 0) {}
        ~TScopedLock()
        {
            if (m_Held)
                m_Map.Unlock();
        }
        bool Held() const { return m_Held; }
        TScopedLock(const TScopedLock&) = delete;
        TScopedLock& operator=(const TScopedLock&) = delete;

    private:
        TEditArrange& m_Map;
        bool m_Held;
    };

    // --- pictures -----------------------------------------------------
    // The file name of a default seat picture ("Pic_Mem_Active.bmp"), or
    // nullptr for a kind or state that has none.
    static const char* DefaultPictureFile(int kind, int state);
    // The stream index of a default seat picture (1..15), or -1.
    static int DefaultStreamIndex(int kind, int state);
    // Stream 0..15 (caller holds the lock).
    std::string& Stream(int index) { return m_Streams[size_t(index)]; }
    std::string& Background() { return m_Streams[kBackgroundStream]; }

    // Stores the BMP file at path in stream: 1; -1 (stream unchanged) when
    // the path is blank, there is no file or it is not a BMP. No lock.
    int LoadPictureFile(std::string& stream, const std::string& path);
    // The fifteen default pictures from the map's picture folder; a missing
    // or unreadable file leaves its stream empty. 1. No lock.
    int LoadDefaultPictures();

    // Picture bytes <-> image. DecodeBmp gives a null image for bytes that
    // are not a BMP; BmpBytes the BMP file image of a picture.
    static QImage DecodeBmp(const std::string& bytes);
    static std::string BmpBytes(const QImage& image);

    // --- loading ------------------------------------------------------
    // Hall size and background from M13 (the last row; 0 x 0 and none when
    // the table is empty). Locks. 1, or -1 with the map unchanged.
    int LoadBackground();
    // The seat list from L12 (in L001 order); empties the selection and
    // calls SeatsReplaced. Locks. 1, or -1 with the map unchanged.
    virtual int LoadSeats();
    // Counts the seat-list replacements by LoadSeats (read it under the
    // lock). Whoever keeps pointers to seats across a load (the undo history)
    // compares it with the value it saw: seats of an older list have been
    // freed.
    std::uint64_t SeatsGeneration() const { return m_SeatsGeneration; }

    // --- size ---------------------------------------------------------
    // The smallest plan holding the background picture and every seat, at
    // least 690 x 685. Locks.
    int GetExtent(int& width, int& height);
    // Enlarges the hall to the extent and sizes the picture to the hall.
    // Never shrinks. Locks.
    int GrowToExtent();
    // Sets the hall size, never below the extent; the values used are
    // written back. Locks.
    int SetHallSize(int& width, int& height);
    int HallWidth() const { return m_HallWidth; }
    int HallHeight() const { return m_HallHeight; }

    // --- drawing ------------------------------------------------------
    // Background, every seat, the selection marks. Each part locks.
    int Redraw();
    int DrawBackground();                        // locks
    int DrawSeats();                             // locks
    int DrawSeat(const TOneSeat& seat);          // caller holds the lock
    int DrawCaption(const TOneSeat& seat);       // 1 drawn, 0 nothing to draw
    int DrawUnitId(const TOneSeat& seat);        // 1 drawn, 0 when L006 is 0
    int DrawSelectionMarks();                    // locks
    // The eight handles of a seat, drawn so that drawing them again gives
    // back the pixels that were there. Caller holds the lock.
    int DrawSeatMarks(const TOneSeat& seat);
    // Repaints one seat in place: its marks (when selected) off, picture,
    // caption, unit-ID box, marks on again. Locks.
    int RedrawSeat(const TOneSeat& seat);

    // The off-screen picture (caller holds the lock); made and drawn whole
    // the first time it is asked for.
    QImage& Bitmap();
    // Whether the picture has been made (caller holds the lock).
    bool HasPicture() const { return !m_PictureDeferred; }
    // The font of the unit-ID boxes (the picture's standing font).
    static QFont StandingFont();

    // --- seats --------------------------------------------------------
    // Copies for readers (windows, tests); each locks.
    int SeatCount();
    int SeatState(int index);   // the seat's state (L008), -1 for no such seat
    // Caller holds the lock for these.
    TSeatList& Seats() { return m_Seats; }
    TSeatRefs& Selection() { return m_Selection; }
    // The first seat in list order whose rectangle holds the point (edges
    // included), or -1.
    int SeatIndexAt(int x, int y) const;
    // A copy of the first seat holding the point (edges included), its state
    // with it: 1 found, 0 none (or the lock not had), -1 failure. Locks.
    int HitTestSeat(int x, int y, TOneSeat& seat);
    // The position of a seat of the list, or -1.
    int IndexOfSeat(const TOneSeat* seat) const;
    // The whole caption of the first seat holding the point, as the map
    // paints it before cutting it to the seat (the seat's tool tip); "" when
    // no seat holds it. Locks.
    std::string CaptionAt(int x, int y);
    // 1 when left <= x <= right and top <= y <= bottom, else 0.
    static int PointInRect(int x, int y, int left, int top, int right, int bottom);

    // --- editing (the hall-plan editor; UI thread) -------------------------
    // Each takes the lock unless said otherwise. Results: 1 done, -1 failure;
    // when the lock cannot be taken an operation changes nothing and answers
    // -1 if it answers a position, else 1. Every change of the plan is
    // recorded in the undo history (UndoHistory) as one record.

    // The history the edits are recorded in: g_UndoOpt unless set.
    TUndoOpt* UndoHistory() const;
    void SetUndoHistory(TUndoOpt* history) { m_UndoHistory = history; }
    // Records one edit (the history takes the record). A history that still
    // refers to an earlier seat list is cleared first. 1, or -1.
    int PushUndo(TOneUndo* record);

    // Whether the plan differs from the one in the project file: while the
    // undo history is away from its clean state, or something was changed
    // beside the history (the hall size, an edit whose record could not be
    // kept). A history of an earlier seat list says nothing: the seats were
    // loaded from the project file since. UI thread (it reads the history).
    bool PlanChanged() const;
    // Marks or clears a change beside the history. SetPlanChanged(false)
    // after the whole plan was loaded from the project file (any thread:
    // the history then refers to the earlier seat list).
    void SetPlanChanged(bool changed) { m_ChangedBeside.store(changed); }
    // After a save has written the plan: the present state is the clean one
    // and nothing beside the history differs. UI thread.
    void MarkPlanSaved();

    // Click: the seat hit (first in list order) becomes the only selected
    // seat unless it is already selected. Its position, or -1.
    int SelectAt(int x, int y);
    // Ctrl-click: the seat hit leaves or joins the selection. Its position, or -1.
    int ToggleAt(int x, int y);
    // Rubber band (edges touching count): adds the seats caught / toggles them.
    int SelectInRect(int left, int top, int right, int bottom);
    int ToggleInRect(int left, int top, int right, int bottom);
    // The position in the selection of the last selected seat holding the
    // point; -1 none; -2 failure.
    int SelectedSeatAt(int x, int y);
    int SelectAll();
    int ClearSelection();
    // Position in the selection, or -1 (caller holds the lock).
    int SelectionIndexOf(const TOneSeat* seat) const;
    // The first handle of a selected seat (selection order; handles 1..8 in
    // order) whose zone holds the point: handle number (0 none), the corner
    // that stays and the corner that moves; corners untouched when none.
    int FindHandle(int x, int y, int& anchorX, int& anchorY, int& movingX, int& movingY, int& handle);
    int FindHandleOfSeat(int x, int y, int& anchorX, int& anchorY, int& movingX, int& movingY, int& handle,
                         std::string& seatId);
    // Gives the seat with this ID (exact) the rectangle; 0 for a blank ID.
    int ResizeSeat(int left, int top, int right, int bottom, const std::string& seatId);
    // Moves every selected seat by (dx, dy), recorded as one edit; nothing
    // selected or no move: nothing recorded.
    int MoveSelection(int dx, int dy);

    // The smallest positive number no seat has, as the seat IDs read (caller
    // holds the lock); -1 when an ID does not read as a number (then
    // LastEditError says which).
    long long NextSeatNumber();
    // Numbers the seat (ID "0007", unit ID and seat number "7") and appends
    // it; the list takes it. -1 and the seat stays the caller's when the IDs
    // cannot be numbered. Records nothing: the callers do.
    int AddSeat(TOneSeat* seat);
    // Removes the selected seats (kept by the undo record). Nothing selected:
    // nothing happens and nothing is recorded.
    int DeleteSelection();
    // 1 reverted / re-applied, 0 nothing to do, -1 failure. Both empty the
    // selection and take the lock.
    int Undo();
    int Redo();

    // --- layout, pictures, saving ------------------------------------------
    int AlignLeft();
    int AlignRight();
    int AlignHorzCentre();
    int AlignTop();
    int AlignVertCentre();
    int AlignBottom();
    // 1 done; 0 refused (fewer than 3 seats, or they do not fit their span).
    int DistributeHorz();
    int DistributeVert();
    // Rows of new seats below the lowest seat; then SetHallSize with the
    // size asked (the size used is written back). 1; -1 when the seat IDs
    // cannot be numbered (nothing added, nothing recorded).
    int AddSeatsInGrid(int& width, int& height, int count, int perRow, int kind, int spaceX, int spaceY);
    // 1 done; 0 no file; -1 neither BMP nor JPEG (nothing changes).
    int SetBackgroundFile(const std::string& path);
    int ClearBackground();
    // A seat's own picture from a file (caller holds the lock), stored as BMP.
    int SetPictureFile(std::string& stream, const std::string& path);
    int ClearPicture(std::string& stream);
    static int ReadBmpFile(QImage& image, const std::string& path);
    static int ReadJpegFile(QImage& image, const std::string& path);
    // Writes the hall size and the background into M13 (one row), in one
    // transaction. 1, or -1 (M13 as it was).
    int SavePlan(int width, int height);

    // Why the last editing operation failed, in the interface language.
    std::string LastEditError() const { return m_LastEditError; }

protected:
    // The caption text of a seat: the title, or the name placeholder when
    // the seat shows the delegate's name (the editor knows no delegates).
    virtual std::string CaptionText(const TOneSeat& seat) const;
    // The picture a seat is drawn with: its own picture of its state, else
    // the default of its kind and state; nullptr draws none.
    virtual const std::string* SeatPicture(const TOneSeat& seat) const;
    // Runs under the lock right after LoadSeats put a new seat list in.
    virtual void SeatsReplaced() {}

    // Paints on an open painter of the bitmap (caller holds the lock).
    void PaintSeat(QPainter& p, const TOneSeat& seat);
    int PaintCaption(QPainter& p, const TOneSeat& seat);
    int PaintUnitId(QPainter& p, const TOneSeat& seat);
    // Resizes the picture, keeping what it shows at the top left and white
    // elsewhere.
    void ResizeBitmap(int width, int height);
    // Replaces the seat list (caller holds the lock): empties the selection,
    // counts a new generation and calls SeatsReplaced.
    void ReplaceSeats(TSeatList seats);
    // The seat list as LoadSeats reads it from L12, without the lock. 1, or -1.
    static int ReadSeats(TSeatList& seats);

    // Pictures and fonts as drawn, kept between draws so that a redraw of a
    // large plan does not decode the same picture or build the same font for
    // every seat. Found by content (a picture's bytes are compared whole), so
    // a changed picture is never drawn from an old entry. Used under the lock.
    struct TDrawnPicture {
        std::string Bytes;
        QImage Image;
        QImage Transparent;   // made when first asked for
        // Stretched to the sizes seats have, opaque and transparent.
        std::vector<std::pair<QSize, QImage>> Stretched, StretchedTransparent;
    };
    struct TDrawnFont {
        QFont Font;
        QFontMetrics Metrics;
        QFont Bold;
        std::unordered_map<std::string, int> Widths;
        // Captions cut to a seat's width, by the room and the whole text.
        std::unordered_map<std::string, std::string> Elided;
        // Texts drawn once in a colour, kept as small pictures of their ink.
        struct TDrawnText {
            QImage Ink;
            QPoint Offset;   // of the ink from the text's top-left corner
        };
        std::unordered_map<std::string, TDrawnText> Texts;
        std::size_t TextBytes = 0;
    };
    const QImage* DrawnPicture(const std::string& bytes, bool transparent, QSize stretched = QSize());
    // How many texts (widths, cut captions) and how many bytes of drawn
    // texts a font keeps: fixed for small plans, growing with the seats.
    std::size_t TextCacheEntries() const;
    std::size_t TextCacheBytes() const;
    TDrawnFont& DrawnFont(const TOneSeat* seat);   // nullptr: the standing font
    int TextWidth(TDrawnFont& font, const std::string& text);
    // The text cut with an ellipsis to room pixels (the text itself when it fits).
    const std::string& ElidedText(TDrawnFont& font, const std::string& text, int room);
    // The text drawn in the font (or its bold) and colour, as the picture of
    // its ink; kept until the font's next text clears the cache.
    const TDrawnFont::TDrawnText& DrawnText(TDrawnFont& font, bool bold, QColor colour, const std::string& text);
    // Draws text with its top-left corner at (x, y) in the font (or its
    // bold) and colour.
    void DrawText(QPainter& p, TDrawnFont& font, bool bold, QColor colour, int x, int y, const std::string& text);
    std::unordered_map<std::uint64_t, std::vector<TDrawnPicture>> m_PictureCache;
    std::size_t m_PictureCacheBytes = 0;
    std::unordered_map<std::string, std::unique_ptr<TDrawnFont>> m_FontCache;

    std::array<std::string, kStreamCount> m_Streams;
    int m_HallWidth = kMinHallWidth;
    int m_HallHeight = kMinHallHeight;
    QImage m_Bitmap;              // null until the picture is made
    QSize m_PictureSize{0, 0};    // the size the picture has (made or not)
    bool m_PictureDeferred = true;
    TSeatList m_Seats;
    TSeatRefs m_Selection;
    std::atomic<std::uint64_t> m_SeatsGeneration{0};   // changed under the lock, read by PlanChanged without it
    std::string m_ImagesDir;
    TUndoOpt* m_UndoHistory = nullptr;
    std::atomic<bool> m_ChangedBeside{false};
    std::string m_LastEditError;
    TOSMutex m_Mutex;
};
