#pragma once
// The door sign-in display: for each door terminal a lamp (connected or
// not), its name, how many delegates signed in there in the running remote
// task, and the photos and names of the latest seven, drawn into a bitmap of
// 1,024 x 1,000 pixels that the sign-in control window copies into its door
// panel.
//
// Workers and the load threads change the door list (LoadDoors,
// RefreshDoorSigns, SetOnlineFlags); only the UI thread draws (Redraw,
// DrawOnlineLamps) and copies (Paint). Every access holds the display lock;
// no operation holds it together with another lock except SetOnlineFlags,
// which asks the door server (whose own lock is taken last).
//
// A delegate's picture follows the one photo rule of every window
// (TFRM_MembersPhoto::PhotoOrDefault: the photo file, the stored photo, the
// default picture of the sex). Reading the stored photo takes the database
// lock, so the pictures are read by the refresh before it takes the display
// lock, and kept by delegate for the drawing; a delegate already shown with
// the same photo name and sex keeps the picture read before.
//
// The online flags belong to the door server's view of the connections: a
// refresh of the sign-ins never puts back flags it read before its query,
// and a reload of the doors leaves them offline until the next online
// update (which the callers queue).
#include "TOSMutexU.h"
#include "TOneDoorInfoU.h"
#include "TOneMemTimeU.h"

#include <QImage>

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QPainter;
class QRect;

// One door of the display.
class TOneDoorMemTime {
public:
    TOneDoorInfo Door;
    int Online = 0;
    int SignCount = 0;          // every sign-in of the running task at this door
    TMemTimeVector Members;     // the newest kShown of them, newest first
};

class TDoorDisplay {
public:
    static constexpr int kWidth = 1024, kHeight = 1000;
    static constexpr int kBand = 178;
    static constexpr int kShown = 7;

    TDoorDisplay();

    int Lock() { return m_Mutex.Lock(); }
    int Unlock() { return m_Mutex.Unlock(); }

    // H08 into the door list, in the natural order of the door numbers (then
    // names): every door offline, no sign-ins. 1; -1 when H08 cannot be
    // read (the list is emptied).
    int LoadDoors();
    static bool NaturalLess(const std::string& a, const std::string& b);
    // Every door's sign-ins from the running remote task's log (S18 with the
    // delegates of D04): 1, 0 when no task runs (nothing changes), -1 (a log
    // that cannot be read leaves what is shown).
    // Calls that arrive while one runs are folded into one more pass.
    int RefreshDoorSigns();
    // Every door's online flag: connected(address). 1, -1.
    int SetOnlineFlags(const std::function<bool(const std::string& address)>& connected);

    // UI thread: the whole bitmap, or the lamps alone. 1, -1.
    int Redraw();
    int DrawOnlineLamps();
    // UI thread: the bitmap's rectangle into the painter, under the lock.
    void Paint(QPainter& p, const QRect& rect);

    // A copy of the door list (tests, benchmarks).
    std::vector<TOneDoorMemTime> Doors();
    // A copy of the bitmap.
    QImage Bitmap();

private:
    int RefreshOnce();
    void DrawBand(QPainter& p, int i, const TOneDoorMemTime& d);
    void DrawLamp(QPainter& p, int i, const TOneDoorMemTime& d);
    void DrawMember(QPainter& p, const QRect& cell, const TOneMemTime& m);
    // The pictures of the delegates shown, by delegate number, and the
    // default pictures by file (read once, shared by every delegate who
    // shows one).
    struct TPicture {
        std::string PhotoName, Sex;
        QImage Image;
    };
    struct TPictures {
        std::map<std::string, TPicture> ByMember;
        std::map<std::string, QImage> Defaults;   // TFRM_MembersPhoto::TDefaultPictures
    };
    // The picture of every one of the delegates, from those known (kept
    // where the photo name and sex are the same) or read anew. No lock held.
    static void ReadPictures(const std::vector<const TOneMember*>& members, TPictures& pictures);
    // The bitmap, made white the first time it is needed. Under the lock.
    QImage& Canvas();

    TOSMutex m_Mutex;
    QImage m_Bitmap;   // null until there is something to draw
    std::vector<TOneDoorMemTime> m_Doors;
    TPictures m_Pictures;   // of the delegates of m_Doors' sign-ins
    std::atomic<bool> m_Refreshing{false};
    std::atomic<bool> m_RefreshAgain{false};
};
