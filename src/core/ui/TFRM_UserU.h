#pragma once
// The user account editor: lists the accounts of the users store, and adds,
// changes and deletes accounts through the store's pending lists. A worker
// applies each pending list and answers; every answer reloads the list.
// Passwords typed here go to the store as typed and are stored hashed by it.
// The store never deletes the last account; this window never hands it the
// account the operator is logged in with.
//
// The detail group below the buttons is in one of three states: idle (all
// fields empty and read-only), new (the name is editable: Save adds an
// account, and the group stays ready for the next one) and edit (the name is
// read-only: Save changes that account). The group rolls up to its title.
// After a save, the reloaded list has the saved account's row selected (no
// tick is set: ticks are the operator's), so that Edit acts on it; the group
// keeps its state. Delete asks first, naming the ticked accounts.
#include "TPlxFormU.h"
#include "TSavedEntryU.h"

#include <QIcon>

#include <string>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

class TFRM_User : public TPlxForm {
    Q_OBJECT
public:
    explicit TFRM_User(QWidget* parent = nullptr);
    ~TFRM_User() override;

    static constexpr int kClientW = 340;
    static constexpr int kClientH = 515;   // with the detail group open
    static constexpr int kDetailOpenH = 210;
    static constexpr int kDetailRolledH = 25;
    // The one right the window offers, and the code stored with it (the
    // code of the first account of a new project).
    static constexpr const char* kRightCode = "HJ68";

    int BuildControls();
    bool SetCaptions();

    // Refills the list from the store's items; 1, 0 when the items' lock was
    // not obtained (the list stays), -1 on a failure.
    int FillList();
    void NewClick();
    void EditClick();
    void DeleteClick();
    void CancelClick();
    // Checks the fields and hands the account to the store; 1 queued, 0 when
    // a check refused it (the fields keep what was typed), -1 on a failure.
    int SaveClick();
    void ListClick();
    void ListKeyDown(int key);
    // Enter in the name, password, right or right-text field saves; Enter in
    // the confirmation field does nothing.
    void FieldKeyPress(QWidget* field, int ch);

    // Rolls the detail group up (title only) or down; the window's height follows.
    void SetRolledUp(bool rolledUp);
    bool RolledUp() const { return m_RolledUp; }

    // Position of the account of that (trimmed) name among the store's items:
    // -1 for an empty name, -2 when there is none. The caller holds the items' lock.
    int FindAccount(const std::string& name);
    int PushToInsert(const std::string& name, const std::string& password, const std::string& rightCode,
                     const std::string& rightText);
    int PushToUpdate(const std::string& name, const std::string& password, const std::string& rightCode,
                     const std::string& rightText);
    // Puts the ticked accounts into the pending removals, except the account
    // this session logged in with (the settings' LastUser), which stays.
    int PushTickedToDelete();
    // Closes the edit group when the account it shows is no longer listed.
    void CloseGoneAccount();
    // The warning shown when the logged-in account was ticked for deletion.
    static std::string LoggedInKeptText();
    // How often the list was refilled from the store.
    int FillCount() const { return m_FillCount; }

    QWidget* m_PnlList = nullptr;
    QTableWidget* m_LvwUser = nullptr;
    QPushButton* m_BtnNew = nullptr;
    QPushButton* m_BtnEdit = nullptr;
    QPushButton* m_BtnDelete = nullptr;
    QPushButton* m_BtnCancel = nullptr;
    QWidget* m_PnlDetail = nullptr;
    QGroupBox* m_GbxDetail = nullptr;
    QToolButton* m_BtnRoll = nullptr;
    QLabel* m_LabName = nullptr;
    QLabel* m_LabPassword = nullptr;
    QLabel* m_LabConfirm = nullptr;
    QLabel* m_LabRight = nullptr;
    QLabel* m_LabRightText = nullptr;
    QLineEdit* m_EdtName = nullptr;
    QLineEdit* m_EdtPassword = nullptr;
    QLineEdit* m_EdtConfirm = nullptr;
    QComboBox* m_CbxRight = nullptr;
    QLineEdit* m_EdtRightText = nullptr;
    QPushButton* m_BtnSave = nullptr;

protected:
    bool WndProc(TWinMsgEvent& msg) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    enum class TWrite { None, Insert, Remove, Update };
    void FormShow();
    void FitLabels();
    void DetailRollUpChange();
    void SetFieldsReadOnly(bool readOnly);
    void ClearFields();
    void QueueRequest(int code);
    void ShowBox(bool error, const std::string& text);

    bool m_RolledUp = false;
    bool m_KeptLoggedIn = false;
    int m_FillCount = 0;
    QIcon m_Icon;
    std::vector<QWidget*> m_Fields;
    // The kind of the last change handed to a worker, for a reply that
    // reports a failure without saying which request failed.
    TWrite m_LastWrite = TWrite::None;
    // The account just saved, selected once the reloaded list holds it.
    plxui::TSavedEntry m_Saved;
};
