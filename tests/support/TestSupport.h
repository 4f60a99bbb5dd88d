#pragma once
// Fixtures shared by the test suites.
#include "TWinMsgU.h"

#include <QObject>

class QWidget;
class QTableWidget;
class QRect;

#include <chrono>
#include <functional>
#include <iosfwd>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class QString;
// gtest prints a QString as its text.
void PrintTo(const QString& s, std::ostream* os);

namespace plxtest {
// A fresh temporary folder (ending in '/'), removed with the object.
class TTempDir {
public:
    TTempDir();
    ~TTempDir();
    const std::string& Path() const { return m_Path; }
    std::string File(const std::string& name) const { return m_Path + name; }
private:
    std::string m_Path;
};

// A file's bytes ("" when it cannot be read).
std::string ReadAll(const std::string& path);
// The names of the entries of a folder, sorted.
std::vector<std::string> FileNames(const std::string& dir);

// The QApplication of the test process (offscreen platform), made on first use.
void EnsureApp();

// Processes events until pred holds or the time runs out; true when it held.
bool WaitUntil(const std::function<bool()>& pred, std::chrono::milliseconds limit = std::chrono::seconds(10));

// Runs f, which shows windows modally; any of those windows still open
// when limit has passed is closed, so that a fault cannot hang the run.
// True when one had to be closed.
bool RunModalGuarded(const std::function<void()>& f, const std::vector<QWidget*>& windows,
                     std::chrono::milliseconds limit);

// A stand-in window that records the window messages it receives; a record
// posted with the message (PostOwned) becomes the test's.
class TMsgSink : public QObject {
public:
    struct TMsg { int Msg; WPARAM WParam; LPARAM LParam; };
    std::vector<TMsg> Received() const;
    bool Has(int msg) const;
    int CountOf(int msg) const;
    // Waits (processing events) until a message with this number arrives.
    bool WaitFor(int msg, std::chrono::milliseconds limit = std::chrono::seconds(10));
    void Clear();
    // Called for each message (on the UI thread) before it is recorded.
    std::function<void(TWinMsgEvent&)> OnMsg;
protected:
    bool event(QEvent* e) override;
private:
    mutable std::mutex m_Mutex;
    std::vector<TMsg> m_Received;
};

// The body of a test that depends on the size of the screen: outside, runs
// the current test again in a child process of the test binary on the
// offscreen platform with one screen of each size given in turn, and
// expects it to pass; in such a child, runs body. The child's screen size
// is ScreenOfRun() (empty outside).
void RunOnScreens(const std::function<void()>& body, const std::vector<std::pair<int, int>>& sizes);
std::pair<int, int> ScreenOfRun();

// Where a list draws the tick box of row's first cell (viewport coordinates).
QRect TickBoxRect(const QTableWidget* list, int row);

// A left click of the mouse on a list, as the operator gives it (press and
// release through the application, so that the list's event filters see
// them): on a row's cell (scrolled into sight first), or on its tick box.
void ClickCell(QTableWidget* list, int row, int column);
void ClickTickBox(QTableWidget* list, int row);
// A left click at a point of a widget (a list's viewport), press and release.
void LeftClickAt(QWidget* on, const QPoint& at);

// The shipped assets folder of the source tree.
std::string AssetsDir();

// A key pressed and released as the operator types it, delivered to the
// control given (the one with the focus) through the application, so that
// its event filters see it and a key the control leaves goes on to its
// parents.
void PressKey(QWidget* to, int key, Qt::KeyboardModifiers mods = Qt::NoModifier);

// Takes a picture of a window (the test fails when none can be taken) and
// saves it as <name>.png in the folder that PLENVOX_SHOTS names, if any.
void Shot(QWidget* w, const std::string& name);

// A file or folder that this process cannot write while the object lives:
// its write permissions taken away and, where that does not stop this
// process (it runs as root), marked immutable. Held() is false when neither
// worked here (a file system without the mark, no right to set it); the
// test then passes over that case. Everything is given back at the end.
class TUnwritable {
public:
    explicit TUnwritable(std::string path);
    ~TUnwritable();
    TUnwritable(const TUnwritable&) = delete;
    TUnwritable& operator=(const TUnwritable&) = delete;
    bool Held() const;
private:
    std::string m_Path;
    unsigned m_Mode = 0;
    bool m_Marked = false;
};

// A copy of the project file from at to, as a program that stopped in the
// middle of a change leaves it: the rows of D04 deleted and a large row
// added, pages of that change already written into the file, and beside it
// the journal that undoes them (to + "-journal"), with no lock held. The
// next connection that may write rolls the change back.
void LeaveUnfinishedChange(const std::string& from, const std::string& to);

// Another program (a process of its own) holding a database file locked
// against every other connection, as a program in the middle of writing it
// does, from the constructor (which returns once the lock is held) until
// the destructor. Held() is false when it could not lock the file.
class THeldByAnotherProgram {
public:
    explicit THeldByAnotherProgram(const std::string& file);
    ~THeldByAnotherProgram();
    THeldByAnotherProgram(const THeldByAnotherProgram&) = delete;
    THeldByAnotherProgram& operator=(const THeldByAnotherProgram&) = delete;
    bool Held() const { return m_Held; }
private:
    int m_Pid = -1;
    int m_Input = -1;   // the program's standard input; closing it lets go
    bool m_Held = false;
};
}
