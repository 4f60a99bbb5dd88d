#pragma once
// The door terminal editor: the list of the project's door terminals (left),
// the door's number, name and IP address, and the settings its sign-in
// screen shows (title source and font, the three display texts).
//
// The window never writes the database: it puts copies of doors into the
// store's pending lists and queues the store's requests; the replies come
// back as window messages, after which the window reloads the store.
//
// Looks: idle (nothing open), adding (a row captioned "新建" at the end of
// the list, m_AddingRow) and editing (m_EditingRow; the door's number is
// kept in m_EditNumber). Edit fills the fields from the selected door, and
// Save changes exactly that door. Before a door is queued the window checks
// what the store checks again: a new door's number is not taken, the address
// is an IPv4 address and no other door has it.
#include "TOneDoorInfoU.h"
#include "TPlxFormU.h"
#include "TSavedEntryU.h"

#include <memory>
#include <string>

class QFontComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTextEdit;
class TLanguage;
class TFRM_MemberGupListView;
class TGrowAnchors;
class TNumberEdit;

class TFRM_DoorInfo : public TPlxForm {
    Q_OBJECT
public:
    explicit TFRM_DoorInfo(QWidget* parent = nullptr);
    ~TFRM_DoorInfo() override;

    int BuildControls();
    int SetCaptions();

    // Results: 1 done, 0 nothing done (refused, or the operator kept an
    // open entry), -1 failed.
    int RefreshList();
    int ShowSelected();
    int NewDoor();
    int EditSelected();
    int DeleteChecked();
    int CancelEdit();
    int ListClick();
    int Save();
    void SetIdleLook();
    // No entry open any more: both rows -1, the idle look.
    void EndEntry();
    void SetAddingLook();
    void SetEditingLook();

    static std::string NewRowCaption();

    TDoorInfoVector m_Doors;
    int m_AddingRow = -1;
    int m_EditingRow = -1;
    // The door just saved, selected and shown once the reloaded list holds it.
    plxui::TSavedEntry m_Saved;
    std::string m_EditNumber;

    QGroupBox* m_GrpList = nullptr;
    TFRM_MemberGupListView* m_LstDoors = nullptr;
    QPushButton* m_BtnNew = nullptr;
    QPushButton* m_BtnEdit = nullptr;
    QPushButton* m_BtnDelete = nullptr;
    QPushButton* m_BtnCancel = nullptr;
    QGroupBox* m_GrpDoor = nullptr;
    QLabel* m_LblNumber = nullptr;
    QLabel* m_LblName = nullptr;
    QLabel* m_LblAddress = nullptr;
    QLineEdit* m_EdtNumber = nullptr;
    QLineEdit* m_EdtName = nullptr;
    QLineEdit* m_EdtAddress = nullptr;
    QGroupBox* m_GrpSettings = nullptr;
    QWidget* m_PnlTitleSource = nullptr;
    QRadioButton* m_RadTitle[3] = {nullptr, nullptr, nullptr};
    QTextEdit* m_EdtCustomTitle = nullptr;
    QLabel* m_LblFontName = nullptr;
    QFontComboBox* m_CmbFontName = nullptr;
    QLabel* m_LblFontSize = nullptr;
    TNumberEdit* m_EdtFontSize = nullptr;
    QLabel* m_LblWaiting = nullptr;
    QLabel* m_LblUnregistered = nullptr;
    QLabel* m_LblNotAttending = nullptr;
    QLineEdit* m_EdtWaiting = nullptr;
    QLineEdit* m_EdtUnregistered = nullptr;
    QLineEdit* m_EdtNotAttending = nullptr;
    QPushButton* m_BtnSave = nullptr;
    QPushButton* m_BtnBack = nullptr;

protected:
    bool WndProc(TWinMsgEvent& msg) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    bool IsNewRow(int row) const;
    int IndexOfNumber(const std::string& number) const;
    // The check of Save that failed, as its warning; empty when all passed.
    std::string CheckFields(TOneDoorInfo& door) const;
    void ShowWriteFailure(int refusal, std::string TLanguage::*failed);
    void SetFieldsEnabled(bool numberOn, bool othersOn);
    // On a screen larger than the design size the list grows downwards and
    // by a third of the extra width, the door's fields and settings take the
    // rest; Save and Back stay at the bottom right.
    void AnchorControls();

    std::unique_ptr<TGrowAnchors> m_Grow;
};
