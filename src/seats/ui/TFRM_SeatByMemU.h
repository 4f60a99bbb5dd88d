#pragma once
// The seat assignment window: the hall plan (left) with each seat captioned
// by the delegate assigned to it for the chosen agenda item, and a side
// panel with the agenda, the delegates with their filter, and the buttons.
// The operator drags a delegate from the list onto a seat, removes a seat's
// delegate with the right mouse button, seats every delegate whose seat
// number matches a seat's label, and saves the chosen agenda item.
//
// The window keeps its own copies of the agenda and of the delegate list
// (its filter selects into its own copy; the delegate list other windows
// show is not touched). A window never shown makes neither copy nor rows
// on a load: they are made when it is first shown or anything asks for
// them (MemberList, AgendaList, a drop, the selected agenda item); from
// then on they follow every load. The assignments live in
// g_SeatWithMemOpt, changed here only through AssignMember and
// UnassignSeat; the plan is drawn by g_MemSetArrange. Everything runs on the UI thread; loading, saving and
// seating by number run on the workers and come back as window messages.
#include "TOneConfCaldrU.h"
#include "TOneMemberU.h"
#include "TPlxFormU.h"
#include "TWndRegistryU.h"

#include <string>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class TFRM_MemberGupListView;
class TSeatMapBox;

class TFRM_SeatByMem : public TPlxForm {
    Q_OBJECT
public:
    explicit TFRM_SeatByMem(QWidget* parent = nullptr);
    ~TFRM_SeatByMem() override;

    static constexpr int kSideWidth = 300;
    static constexpr int kToggleWidth = 12;

    int BuildControls();
    int SetCaptions();

    // The selected agenda item's assignments onto the map.
    int ShowAgendaItem();
    // A delegate dropped on the plan at (x, y): the selected delegate takes
    // the seat there.
    int DropMember(int x, int y);
    // Right button on the plan at (x, y): the seat there loses its delegate.
    int RemoveAssignmentAt(int x, int y);
    int SaveAssignments();
    int AssignByNumber();
    int FilterMembers();
    // The delegate copies from the delegate store's list.
    int ReloadMembers();
    // A project load: the copies and the rows, or, on a window never shown
    // whose lists were never made, the note that they wait.
    int LoadMembers();
    int LoadAgenda();
    // The delegate list from the copies; reset chooses the first filter kind.
    int FillMemberList(bool reset);
    int RefreshAgenda();
    int ReloadAgenda();
    // The agenda list follows the copies row by row; a selected row that
    // stays in place stays selected.
    int FillAgendaList();
    int PaintMap();
    int SizeMap();
    int ToggleSidePanel();
    // The seats were (re)loaded: background, extent, redraw, size, paint.
    int ReloadMap();

    // The selected agenda row's caption, or "" (the answer false) when none.
    bool SelectedAgenda(std::string& caption) const;

    // The two lists, with the rows a load left waiting made first.
    TFRM_MemberGupListView* MemberList();
    TFRM_MemberGupListView* AgendaList();
    // Whether a load's copies and rows still wait for the window.
    bool MembersPending() const { return m_MembersPending; }
    bool AgendaPending() const { return m_AgendaPending; }

    TMemberVector m_MemberCopy;
    TConfCaldrVector m_CaldrCopy;

    QScrollArea* m_MapArea = nullptr;
    TSeatMapBox* m_PaintBox = nullptr;
    QWidget* m_ToggleBar = nullptr;
    QLabel* m_ToggleImage = nullptr;
    QWidget* m_SidePanel = nullptr;
    QGroupBox* m_GrpAgenda = nullptr;
    TFRM_MemberGupListView* m_LstAgenda = nullptr;
    QGroupBox* m_GrpMembers = nullptr;
    QWidget* m_MemberPanel = nullptr;
    TFRM_MemberGupListView* m_LstMembers = nullptr;
    QComboBox* m_CmbFilterKind = nullptr;
    QLineEdit* m_EdtFilter = nullptr;
    QPushButton* m_BtnFilter = nullptr;
    QPushButton* m_BtnSave = nullptr;
    QPushButton* m_BtnByNumber = nullptr;
    QPushButton* m_BtnHallSetup = nullptr;
    QPushButton* m_BtnBack = nullptr;

protected:
    bool WndProc(TWinMsgEvent& msg) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    // Make what a load left waiting (the copy, then the rows).
    void EnsureMembers() const;
    void EnsureAgenda() const;

    void PlaceToggleImage();
    // Whether a drag from the delegate list released at a global point
    // lands on the plan and is accepted.
    bool AcceptsDropAt(const QPoint& global) const;

    // A load's copy and rows wait for the window (LoadMembers, LoadAgenda).
    mutable bool m_MembersPending = false;
    mutable bool m_AgendaPending = false;
    // The list was made once (filled or shown): loads then fill it at once.
    bool m_MembersMade = false;
    bool m_AgendaMade = false;
};

// The one seat assignment window, created at start with the other windows.
extern TFRM_SeatByMem* FRM_SeatByMem;
