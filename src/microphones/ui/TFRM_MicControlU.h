#pragma once
// The microphone control window: the operator's live microphone desk. It
// shows the hall plan with every seat's microphone state (the microphone
// map, g_MicCtrlArrange) and from it the operator sets the central unit's
// microphone mode and the maximum of open microphones, the three volumes,
// closes every microphone, chooses the agenda item whose delegates label the
// seats, opens the seat microphone card for a seat, opens the switch list,
// and serves the tea-service requests.
//
// The window never changes a microphone's state by itself: every command is
// put on the request queue, and the map, the lists, the radios and the
// sliders follow only the central unit's reports as the workers post them.
// The workers change the map (states, resets and the lists' order) in the
// order the reports came; the window draws the map and rebuilds its lists
// from it, never resetting a seat of its own accord.
// Its two lists mirror the central unit: the speaking list (units whose
// microphone is open) and the waiting list (units waiting to speak in
// NORMAL mode, requesting to speak in APPLY mode), at most one row per unit
// ID; chairman seats are never listed. The units and counts it hands on
// (to the seat card's buttons, the switch list's limit and ticks) are read
// from the map's lists (DeskLists), not from the list widgets, which are
// drawn from the map only when the seat events in hand have been handled.
//
// Until the central unit has reported its mode the maximum is unknown: the
// window says so under its mode radios and asks the unit for its settings
// each time it is shown; the settings are also asked for when the main
// window shows and when the link comes up.
//
// Layout here; the operations in TFRM_MicControlActionsU.cpp.
#include "CentralUnitTypesU.h"
#include "TMicCtrlArrangeU.h"
#include "TOneConfCaldrU.h"
#include "TPlxFormU.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSlider;
class QTimer;
class QWidget;
class TFRM_MemberGupListView;
class TRollupGroup;
class TSeatMapBox;
class TSideStrip;

class TFRM_MicControl : public TPlxForm {
    Q_OBJECT
public:
    explicit TFRM_MicControl(QWidget* parent = nullptr);
    ~TFRM_MicControl() override;

    int BuildControls();
    int SetCaptions();

    // --- the map -----------------------------------------------------------
    int ReloadMap();
    int SizeMap();
    int PaintMap();
    // Repaints the part of the paint box that shows one seat.
    int PaintSeat(int index);
    // A press at a point of the plan: the seat card for the seat there.
    int MapMouseDown(int x, int y);
    int ToggleSidePanel();
    // The speaking and waiting lists share what the side panel has beyond
    // its other groups (never less than their first height).
    void FitLists();
    static constexpr int kListH = 90;

    // --- the operator's commands --------------------------------------------
    // A press on a maximum radio (code 0..3) or a mode radio (0..3): the
    // value is taken at once and the mode command put with both values.
    int MaxRadioPress(int maxCode);
    int ModeRadioPress(int mode);
    int QueueMode();
    // A slider let go at its position: its step is stored (the bass slider
    // also snaps to the step) and the volume command put with all three.
    int BassClick();
    int TrebleClick();
    int MasterClick();
    int QueueVolume();
    int CloseAllClick();
    // Refills the agenda chooser: the item chosen before stays chosen, else
    // the item in use, else the first.
    int LoadAgenda();
    // When the window shows: the item in use, when it is a new one since the
    // last show, else the item chosen (the first when none is).
    int ChooseAgendaOnShow();
    // The delegates of the chosen item name the seats and every listed unit.
    int AgendaChange(int index);
    // The agenda item the hall is using: that of a running vote's proposal,
    // else of the key sign-in task in hand, else of the last vote; empty
    // when none.
    static std::string AgendaInUse();
    // APPLY mode: the selected request's unit opened.
    int ApproveRequest();
    int ListButtonClick();
    int MarkServiceDone();
    // The switch list's rows of the speaking / waiting units ticked.
    int CheckSpeakersInSwitchList();
    int CheckWaitingInSwitchList();

    // --- the central unit's reports ---------------------------------------------
    int ApplyModeReport(const tagMicModeRec& rec);
    int ApplyVolumeReport(const tagVolumeRec& rec);
    // 0x82F1, 0x82F2, 0x8271, 0x8274, 0x82EF, 0x82F0 for the seat at index:
    // the seat drawn again (the lists follow the map when the events in
    // hand have been handled).
    int SeatEvent(int msg, unsigned index);
    // The seat events as they arrive are handled in slices of a few
    // milliseconds, in their order, so that a burst of reports never holds
    // up the window's other events; every other message first handles those
    // still waiting (its timer handler; tests call it directly). all: every
    // waiting event at once.
    void QueueSeatEvent(int msg, unsigned index);
    int FlushSeatEvents(bool all = false);
    static constexpr int kSeatSliceMs = 8;
    // A B event or close-all echo, a sign-in or vote started: the workers
    // have reset the seats as the report came; the map and lists are drawn.
    int ResetByB();
    int RunStarted();
    // The speaking and waiting lists rebuilt from the map's (DeskLists), the
    // only lists the desk keeps: rows that stay keep their place, new units
    // are added at the end. named: every row's name and position read again
    // (a change of agenda item), else only the new rows'.
    int SyncLists(bool named = false);
    int AddServiceRequest(int number, const std::string& name);
    int RemoveServiceRequest(int number);

    // --- what the switch list reads -------------------------------------------
    int Mode() const { return m_Mode; }
    int MaxCount() const { return m_MaxCount; }
    // The map's counts and units (DeskLists): what the unit last reported,
    // also while the lists have not yet been drawn again.
    int SpeakingCount() const;
    int WaitingCount() const;
    // The unit ID texts of the map's two lists, in their order.
    std::vector<std::string> SpeakingUnits() const;
    std::vector<std::string> WaitingUnits() const;

    // The desk's values (see the Part of each report).
    int m_Mode = 0;
    int m_MaxCode = 0;
    int m_MaxCount = 0;
    int m_SpeakCount = 0;
    int m_WaitCount = 0;
    int m_Bass = 0, m_Treble = 0, m_Master = 0;
    std::vector<TOneConfCaldr> m_Agenda;
    std::vector<int> m_SpeakUnits, m_WaitUnits;

    // map side
    QScrollArea* m_MapArea = nullptr;
    TSeatMapBox* m_PaintBox = nullptr;
    TSideStrip* m_SideStrip = nullptr;
    // the side panel, its groups from the top
    QScrollArea* m_RightPanel = nullptr;
    TRollupGroup* m_grpMax = nullptr;
    QRadioButton* m_rbMax[4] = {};
    TRollupGroup* m_grpMode = nullptr;
    QRadioButton* m_rbMode[4] = {};
    QLabel* m_lblSettings = nullptr;
    TRollupGroup* m_grpControl = nullptr;
    QPushButton* m_btnList = nullptr;
    QPushButton* m_btnCloseAll = nullptr;
    QComboBox* m_cbAgenda = nullptr;
    TRollupGroup* m_grpSpeak = nullptr;
    TFRM_MemberGupListView* m_lvSpeak = nullptr;
    TRollupGroup* m_grpWait = nullptr;
    TFRM_MemberGupListView* m_lvWait = nullptr;
    QMenu* m_WaitPopup = nullptr;
    bool m_ApproveAttached = false;
    TRollupGroup* m_grpVolume = nullptr;
    QSlider* m_sldBass = nullptr;
    QSlider* m_sldTreble = nullptr;
    QSlider* m_sldMaster = nullptr;
    QLabel* m_lblVolume[3] = {};
    TRollupGroup* m_grpService = nullptr;
    TFRM_MemberGupListView* m_lvService = nullptr;
    QMenu* m_ServicePopup = nullptr;
    QLabel* m_lblServiceNotice = nullptr;

protected:
    bool WndProc(TWinMsgEvent& msg) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    std::vector<std::pair<int, unsigned>> m_SeatEvents;
    std::size_t m_SeatEventsDone = 0;
    QTimer* m_SeatTimer = nullptr;
    // The settings request while the maximum is still unknown.
    void AskSettingsWhileUnknown();
    void ShowSettingsNotice();
    int AgendaIndexOf(const std::string& id) const;
    int ChooseAgendaItem(int index);
    // The name and position of the delegate at a seat for the chosen item.
    static void MemberTexts(const std::string& seatNo, std::vector<std::string>& texts);
    std::string m_AgendaInUseShown;
    int SyncList(TFRM_MemberGupListView* list, int& count, const std::vector<TMicCtrlArrange::TDeskEntry>& wanted,
                 bool named);
    int CheckUnitsInSwitchList(const std::vector<std::string>& unitIds, std::vector<int>& units);
    QSlider* Slider(QWidget* parent, int top, int (TFRM_MicControl::*click)());
};
