#pragma once
// The door terminal editor: the list of the project's door terminals (left),
// the door's number, name and IP address, and the settings its sign-in
// screen shows (title source and font, the three display texts).
//
// The window never writes the database: it puts copies of doors into the
// store's pending lists and queues the store's requests; the replies come
// back as window messages, after which the window reloads the store.
//
// The list and the form are an entry list (plxui::TEntryList): a door is
// known by its number, the form shows the highlighted door however the
// highlight moves, and a tick only ticks. Looks: idle (nothing open), adding
// (a placeholder row at the end of the list, m_Adding) and editing (the
// door's number kept in m_EditNumber). Edit opens the door the form shows,
// and Save changes exactly that door. Before a door is queued the window
// checks what the store checks again: a new door's number is not taken, the
// address is an IPv4 address and no other door has it.
#include "TEntryListU.h"
#include "TOneDoorInfoU.h"
#include "TPlxFormU.h"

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

class TFRM_DoorInfo : public TPlxForm, public plxui::TEntryListOwner {
    Q_OBJECT
public:
    explicit TFRM_DoorInfo(QWidget* parent = nullptr);
    ~TFRM_DoorInfo() override;

    int BuildControls();
    int SetCaptions();

    // Results: 1 done, 0 nothing done (refused, or the operator kept an
    // open entry), -1 failed.
    int RefreshList();
    int NewDoor();
    // Opens the door the form shows for a change.
    int EditSelected();
    // Delete of the ticked doors (the entry list asks first).
    int DeleteChecked();
    // Drops the open entry after the window's question; the form shows the
    // highlighted door again.
    int CancelEdit();
    int Save();
    void SetIdleLook();
    // No entry open any more: the idle look.
    void EndEntry();
    void SetAddingLook();
    void SetEditingLook();

    static std::string NewRowCaption();

    // What the entry list asks of the window.
    void ShowEntry(const QString& key) override;
    QString OpenEntry() const override;
    bool DropOpenEntry() override;
    bool RemoveEntries(QStringList& keys) override;

    // The store's doors, in the natural order of their numbers (2 before 10).
    TDoorInfoVector m_Doors;
    // A new door is open.
    bool m_Adding = false;
    // The number of the door open for a change ("" none).
    std::string m_EditNumber;

    plxui::TEntryList* m_Entries = nullptr;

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
    // The form shows this door (its settings as stored).
    void ShowDoor(const TOneDoorInfo& d);
    // What the form shows when no door is shown: no number, name or
    // address, and the settings a door starts with.
    static TOneDoorInfo BlankDoor();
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
