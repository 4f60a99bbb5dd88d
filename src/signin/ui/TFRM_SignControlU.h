#pragma once
// The sign-in control window: the operator runs sign-in live here, by key
// (the sign-in seat map, start / continue / end of a key task, supplementary
// and controlled sign-in, the not-signed list) or remotely (the door
// display, start / continue / end of a remote task, manual sign-in by
// delegate), and projects either. It shows no counts.
//
// The only database writes from here are the task-state writes of key
// start and continue, made through the key task store on the UI thread
// before the start or continue code is queued; everything else is asked of
// the workers, and the window follows the live state through the messages
// they post back (seats signed, a run started or ended elsewhere). A state
// the file refuses is kept by its store and the run goes on; the operator is
// told here (0x830B) and the retry tick writes it once the file can be.
//
// A task combo keeps each task's id beside its name: a start, continue or
// end finds the chosen task again by id in the store, so the task started
// is the one the operator chose also after the list was reloaded. Ending key
// sign-in while no key task runs puts no end code, so a task's unsaved sign
// events are never handed to the end of a run that does not exist.
//
// Layout here; the operations in TFRM_SignControlActionsU.cpp.
#include "TKeptStatesRetryU.h"
#include "TPlxFormU.h"

#include <QTimer>

class QPainter;
class QRect;

#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QWidget;
class TRollGroup;
class TSeatMapBox;

class TFRM_SignControl : public TPlxForm {
    Q_OBJECT
public:
    explicit TFRM_SignControl(QWidget* parent = nullptr);
    ~TFRM_SignControl() override;

    int BuildControls();
    int SetCaptions();

    // --- modes and control states -----------------------------------------
    void SelectKeyMode();
    void SelectRemoteMode();
    void KeyStarted();
    void KeyContinued() { KeyStarted(); }
    void KeyEnded();
    void RemoteStarted();
    void RemoteContinued() { RemoteStarted(); }
    void RemoteEnded();
    void RemoteTaskChange();
    void FormShow();

    // --- actions (TFRM_SignControlActionsU.cpp) ---------------------------
    int StartKeySign();
    int ContinueKeySign();
    int EndKeySign();
    int StartRemoteSign();
    int ContinueRemoteSign();
    int EndRemoteSign();
    // The operator told that door sign-ins cannot be stored (they are kept).
    int WarnSignsUnstored();
    // The operator told that a key or remote task's state cannot be stored
    // (it is kept); the retry tick runs until it is written.
    int WarnStatesUnstored();
    int SupplementKeySign();
    int ControlKeySign();
    int SupplementRemoteSign();
    int ProjectSignIn();
    int ProjectRemoteSign();
    int ShowNotSigned();
    int SaveProgress();
    int SeatClick(int x, int y);
    int ToggleSidePanel();
    int DoorMapDblClick();
    int FillKeyTasks();
    int FillRemoteTasks();
    int FollowStartedTask();
    int ReloadSeatMap();
    int SizeSeatMap();
    int PaintSeatMap();
    int PaintSeat(int index);
    // Seats signed since the last draw are drawn in slices of a few
    // milliseconds, so that a burst of presses never holds up the window's
    // other events (its timer handler; tests call it directly).
    void QueueSeat(int index);
    int FlushSeats();
    static constexpr int kSeatSliceMs = 8;
    int PaintDoorMap();
    // The store position of the task a combo shows (found again by its id),
    // -1 when none is chosen or it is no longer in the store.
    int KeyTaskPosition() const;
    int RemoteTaskPosition() const;
    // Start, continue or end of the chosen remote task, put behind the door
    // sign-ins read so far; 0 when no task is chosen.
    int PutRemoteStep(int code);

    // Runs the save of the sign details (the progress window, modal). asked:
    // the operator's Save, confirmed when done; otherwise (the window
    // closing) only a failure is told.
    static std::function<void(bool asked)> RunDetailSave;

    // The door display of the remote panel, set by the door server when it
    // is part of the program (unset, the panel stays white): Redraw on the
    // door and sign-in codes (0x81A0, 0x81F6, 0x8208), DrawLamps on the
    // online code (0x820A), Paint for each paint of the panel's box.
    struct TDoorPanel {
        std::function<void()> Redraw;
        std::function<void()> DrawLamps;
        std::function<void(QPainter& p, const QRect& rect)> Paint;
    };
    static TDoorPanel DoorPanel;

    // The retry of the states the project file refused (0x830B).
    TKeptStatesRetry m_KeptRetry;

    // right-hand panel
    QWidget* m_RightPanel = nullptr;
    TRollGroup* m_grpKey = nullptr;
    QRadioButton* m_rbKey = nullptr;
    QComboBox* m_cbKeyTask = nullptr;
    QPushButton* m_btnKeyStart = nullptr;
    QPushButton* m_btnKeyContinue = nullptr;
    QPushButton* m_btnKeyEnd = nullptr;
    QPushButton* m_btnKeyCtrl = nullptr;
    QPushButton* m_btnKeySupplement = nullptr;
    QPushButton* m_btnKeyProject = nullptr;
    QPushButton* m_btnNotSigned = nullptr;
    TRollGroup* m_grpRemote = nullptr;
    QRadioButton* m_rbRemote = nullptr;
    QComboBox* m_cbRemoteTask = nullptr;
    QPushButton* m_btnRemoteStart = nullptr;
    QPushButton* m_btnRemoteContinue = nullptr;
    QPushButton* m_btnRemoteEnd = nullptr;
    QPushButton* m_btnRemoteSupplement = nullptr;
    QPushButton* m_btnRemoteProject = nullptr;
    TRollGroup* m_grpSave = nullptr;
    QPushButton* m_btnSave = nullptr;
    // panels
    QScrollArea* m_KeyPanel = nullptr;
    TSeatMapBox* m_SeatBox = nullptr;
    QScrollArea* m_RemotePanel = nullptr;
    QWidget* m_DoorBox = nullptr;
    QWidget* m_Strip = nullptr;
    QLabel* m_Arrow = nullptr;

protected:
    bool WndProc(TWinMsgEvent& msg) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    std::vector<int> m_SeatQueue;
    std::vector<char> m_SeatQueued;
    QTimer m_SeatTimer;
    void PlaceArrow();
    void SetKeyControls(bool on);
    void SetRemoteControls(bool on);
};
