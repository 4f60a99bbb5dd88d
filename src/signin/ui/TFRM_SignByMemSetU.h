#pragma once
// The remote sign-in settings window: the remote tasks (sign-in by delegate
// at the door terminals and by hand) with new, edit and delete, the editors
// of a task's columns and display settings (left), the title text and the
// delegates of the selected task (middle), and every delegate (right).
//
// The window never writes the database: new, edited and deleted tasks go
// into the pending lists of the remote task store with the store's request
// code; the worker's reply brings the message box and the reload of the
// list. A task's delegates are edited in the store's in-memory lists
// (ticked delegates dragged from the all-delegates list, ticked members
// removed) and written for every task by Save details.
//
// The task list and the form are one entry list (TSignTaskSetForm): the
// form and the task's delegates show the highlighted task. Whether a save
// inserts or updates follows from the open entry, never from a row's
// caption; a new task whose number is taken is refused; a task-list refresh
// keeps a placeholder being entered.
//
// Layout here; the task operations and the delegate lists in
// TFRM_SignByMemSetActionsU.cpp; what both sign-in settings windows share
// (the task editors, swatches, modes) in TSignTaskSetFormU.
#include "TSignTaskSetFormU.h"

#include <QColor>

#include <functional>
#include <string>
#include <vector>

class QComboBox;

class TFRM_SignByMemSet : public TSignTaskSetForm {
    Q_OBJECT
public:
    explicit TFRM_SignByMemSet(QWidget* parent = nullptr);
    ~TFRM_SignByMemSet() override;

    // The colour dialog; tests replace it. Answers false when cancelled.
    static std::function<bool(QColor& colour)> ChooseColour;

    int BuildControls();
    int ApplyLanguage();
    void SetBrowseMode() override;
    void SetNewMode() override;
    void SetEditMode() override;

    // --- tasks ---------------------------------------------------------------
    int RefreshTaskList();
    int FillAgendaCombo();
    // The form and the task's delegates show the stored task with this id
    // ("": emptied).
    void ShowTask(const std::string& id) override;
    int NewTask() override;
    int EditTask() override;
    // 1 abandoned (or nothing open), 0 the operator keeps the entry.
    int CancelEdit();
    int SaveTask();
    int PickColour(int swatch);
    TOneSign TaskFromEditors() const;
    static std::string StateText(int state);

    // --- the task's delegates ------------------------------------------------
    // Fills the all-delegates list from the delegate store. Until the list
    // has been filled once, a hidden window leaves it to be filled when it
    // is shown or the list is asked for (AllMembersList): a row per
    // delegate of a large project is memory a hidden window has no use for.
    int ReloadMembers();
    // The all-delegates list, filled if it waits.
    TFRM_MemberGupListView* AllMembersList();
    int ShowTaskMembers();
    int AddDroppedMembers();
    int RemoveCheckedMembers();
    int SaveMembers();

    // left column
    QLabel* m_lblSource = nullptr;
    QComboBox* m_cbSource = nullptr;
    QLabel* m_lblCaption[3] = {};
    QLineEdit* m_edCaption[3] = {};
    // middle and right columns
    QGroupBox* m_grpTaskMembers = nullptr;
    TFRM_MemberGupListView* m_lvTaskMembers = nullptr;
    QPushButton* m_btnSaveMembers = nullptr;
    QPushButton* m_btnRemoveMembers = nullptr;
    QGroupBox* m_grpAllMembers = nullptr;

protected:
    QLineEdit* CaptionEdit(int i) const override;
    QComboBox* SeatSourceBox() const override;
    bool QueueTaskRemoval(const std::vector<std::string>& ids) override;
    plxui::TText NothingTicked() const override;
    bool WndProc(TWinMsgEvent& msg) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    int FillAllMembers();

    TFRM_MemberGupListView* m_lvAllMembers = nullptr;   // read through AllMembersList
    bool m_AllMembersWait = false;     // a reload waits for the window (ReloadMembers)
    bool m_AllMembersFilled = false;   // filled once: reloads refresh it at once

    void SetEditorsEnabled(bool on);
    void PlaceColumns();
};
