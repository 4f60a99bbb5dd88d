#pragma once
// The user account editor: lists the accounts of the users store, and adds,
// changes and deletes accounts through the store's pending lists. A worker
// applies each pending list and answers; every answer reloads the list.
// Passwords typed here go to the store as typed and are stored hashed by it.
// The store never deletes the last account; this window never hands it the
// account the operator is logged in with.
//
// The list and the detail group are an entry list (plxui::TEntryList): an
// account is known by its name, the group shows the highlighted account
// (its name and description, read-only) however the highlight moves, and a
// tick only ticks. An account is open in one of two ways: new (the name is
// editable: Save adds an account) or edit (the name is read-only: Save
// changes that account, the one the group showed when Edit was pressed).
// With nothing shown the group rolls up to its title. After a save the
// account saved is highlighted and shown once the reloaded list holds it (no
// tick is set: ticks are the operator's). Delete asks first, naming the
// ticked accounts.
#include "TEntryListU.h"
#include "TPlxFormU.h"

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

class TFRM_User : public TPlxForm, public plxui::TEntryListOwner {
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
    // New: an open account is dropped first (asked); the group opens empty
    // with the name editable.
    void NewClick();
    // Opens the account the group shows for a change.
    void EditClick();
    // Delete of the ticked accounts (the entry list asks first).
    void DeleteClick();
    // Closes (hides) the window.
    void CancelClick();
    // Checks the fields and hands the account to the store; 1 queued, 0 when
    // a check refused it or nothing is open (the fields keep what was
    // typed), -1 on a failure.
    int SaveClick();
    // The group shows the highlighted account (the entry list does this on
    // every move of the highlight).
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
    // Puts the accounts of these names into the pending removals, except the
    // account this session logged in with (the settings' LastUser), which
    // stays.
    int PushToDelete(const QStringList& names);
    // Closes the edit group when the account open in it is no longer stored.
    void CloseGoneAccount();
    // The warning shown when the logged-in account was ticked for deletion.
    static std::string LoggedInKeptText();
    // How often the list was refilled from the store.
    int FillCount() const { return m_FillCount; }

    // What the entry list asks of the window.
    void ShowEntry(const QString& key) override;
    QString OpenEntry() const override;
    bool DropOpenEntry() override;
    bool RemoveEntries(QStringList& keys) override;

    plxui::TEntryList* m_Entries = nullptr;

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
    enum class TOpen { None, New, Edit };
    // An account as the list shows it.
    struct TAccount {
        std::string Name;
        std::string RightText;
    };
    void FormShow();
    void FitLabels();
    void DetailRollUpChange();
    void SetFieldsReadOnly(bool readOnly);
    void ClearFields();
    // Nothing open any more: the fields read-only, the look of browsing.
    void EndEntry();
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
    // The account open in the group: none, a new one, or the one of
    // m_EditName being changed.
    TOpen m_Open = TOpen::None;
    std::string m_EditName;
    // The accounts the list shows, as the store held them at the last fill.
    std::vector<TAccount> m_Accounts;
};
