#pragma once
// The key sign-in settings window: the task list with new, edit and delete
// and the editors of a task's columns (left), the title text and the seats
// of the selected task (middle), and every seat of the hall plan (right).
//
// The window never writes the database: it puts new, edited and deleted
// tasks into the pending lists of the task store and queues the store's
// request; the worker's reply (a window message) brings the message box and
// the reload of the task list. A task's seats are edited in the store's
// in-memory seat lists (seats dragged from the all-seats list, ticked seats
// removed) and written by Save details.
//
// The task list and the form are one entry list (TSignTaskSetForm): the
// form and the seat details show the highlighted task. Which of new and
// edit a save is follows from the open entry, never from a row's caption.
//
// Layout here; the task operations in TFRM_SignSetActionsU.cpp and the seat
// details in TFRM_SignSetDetailsU.cpp; what both sign-in settings windows
// share (the task editors, swatches, modes) in TSignTaskSetFormU.
#include "TSignTaskSetFormU.h"
#include "TWndRegistryU.h"

#include <QColor>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QComboBox;
class TGrowAnchors;

class TFRM_SignSet : public TSignTaskSetForm {
    Q_OBJECT
public:
    explicit TFRM_SignSet(QWidget* parent = nullptr);
    ~TFRM_SignSet() override;

    // The colour dialog; tests replace it. Answers false when cancelled.
    static std::function<bool(QColor& colour)> ChooseColour;

    int BuildControls();
    int SetLanguageTexts();
    void SetBrowseMode() override;
    void SetNewMode() override;
    void SetEditMode() override;

    // --- tasks (TFRM_SignSetActionsU.cpp) ---------------------------------
    int RefreshTaskList();
    int RefreshAgendaCombo();
    // The form and the seat details show the stored task with this id ("":
    // emptied).
    void ShowTask(const std::string& id) override;
    int NewTask() override;
    int EditTask() override;
    // Has the operator drop an open new or edited entry: 1 dropped (or
    // none open), 0 the operator keeps it.
    int AskSavePending();
    int SaveTask();
    int OnNotBySeatChange(bool ticked);
    int ChooseSwatchColour(int swatch);
    // The task the editors describe, with the given state and signed count.
    TOneSign TaskFromEditors(int state, int signedCount) const;
    static std::string StateText(int state);

    // --- seat details (TFRM_SignSetDetailsU.cpp) --------------------------
    // Brings the all-seats list in line with the seat store. A window never
    // shown makes those rows when it is shown or anything reads or changes
    // them (a hall's rows take megabytes); once made, they follow the store.
    int RefreshAllSeats();
    // Makes the all-seats rows that wait for the window.
    void EnsureAllSeats();
    // True while a load's all-seats rows wait to be made.
    bool AllSeatsWaiting() const { return m_AllSeatsPending; }
    int ShowTaskSeats();
    int OnDetailDragDrop();
    int SaveDetailsClick();
    int DeleteDetailsClick();
    int OnDetailKeyDown();
    int ClearTaskSeats();

    int m_ShownSignedCount = 0;

    // left column
    QLabel* m_lblSeatSource = nullptr;
    QComboBox* m_cbSeatSource = nullptr;
    QLabel* m_lblExpectedCap = nullptr;
    QLabel* m_lblArrivedCap = nullptr;
    QLabel* m_lblAbsentCap = nullptr;
    QLineEdit* m_edExpectedCap = nullptr;
    QLineEdit* m_edArrivedCap = nullptr;
    QLineEdit* m_edAbsentCap = nullptr;
    TRollGroup* m_grpMode = nullptr;
    QCheckBox* m_ckNotBySeat = nullptr;
    QLabel* m_lblExpected = nullptr;
    QSpinBox* m_neExpected = nullptr;
    // middle and right columns
    QGroupBox* m_grpDetails = nullptr;
    TFRM_MemberGupListView* m_lvDetails = nullptr;
    QPushButton* m_btnSaveDetails = nullptr;
    QPushButton* m_btnDeleteDetails = nullptr;
    QGroupBox* m_grpAllSeats = nullptr;
    TFRM_MemberGupListView* m_lvAllSeats = nullptr;
    // bottom row
    QPushButton* m_btnConfInfo = nullptr;
    QPushButton* m_btnCalendar = nullptr;
    QPushButton* m_btnProjectFile = nullptr;
    QPushButton* m_btnProposal = nullptr;
    QPushButton* m_btnBack = nullptr;

protected:
    QLineEdit* CaptionEdit(int i) const override;
    QComboBox* SeatSourceBox() const override;
    bool QueueTaskRemoval(const std::vector<std::string>& ids) override;
    plxui::TText NothingTicked() const override;
    bool WndProc(TWinMsgEvent& msg) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void SetEditorsEnabled(bool on);
    // Save details and Delete details act on the task shown: on while a
    // stored task is shown and no entry is open.
    void UpdateDetailButtons();
    void FitButtons();
    // On a screen larger than the design the panels and their seat lists
    // grow (the left column to the full height, the two seat lists in
    // height and width).
    void AnchorControls();
    std::unique_ptr<TGrowAnchors> m_Grow;
    // The all-seats rows: not yet made since the window was built (neither
    // shown nor read), and a load that waits for them.
    bool m_AllSeatsUnmade = true;
    bool m_AllSeatsPending = false;
};
