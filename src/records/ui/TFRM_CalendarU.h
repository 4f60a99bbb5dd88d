#pragma once
// The agenda window: the list of the conference's meetings (left), an editor
// of one entry (right) and a row of buttons that save the entry or move on
// to the other preparation windows. The window keeps its own copy of the
// agenda store's list, hands new, edited and deleted entries to the store's
// pending lists and puts the store's requests on the queue; the replies come
// back as window messages.
//
// The list and the form are an entry list (plxui::TEntryList): the form
// shows the highlighted agenda item however the highlight moves; an item is
// known by its number, which is not edited once stored. An item open in the
// form (new, in a placeholder row at the end of the list, or edited) keeps
// what is typed through a reload of the list.
#include "TEntryListU.h"
#include "TOneConfCaldrU.h"
#include "TPlxFormU.h"
#include "TWndRegistryU.h"

#include <string>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TFRM_CalendarDateEdit;
class TFRM_MemberGupListView;
struct TConferenceFields;

class TFRM_Calendar : public TPlxForm, public plxui::TEntryListOwner {
    Q_OBJECT
public:
    explicit TFRM_Calendar(QWidget* parent = nullptr);
    ~TFRM_Calendar() override;

    static constexpr int kDesignW = 688;
    static constexpr int kDesignH = 446;

    int BuildControls();
    int SetCaptions();

    // CopyAgenda, FillList.
    int ReloadAgenda();
    // m_CaldrList becomes a copy of the store's list in the order of the
    // numbers' values (empty without its lock).
    int CopyAgenda();
    // The list follows m_CaldrList through the entry list's refresh.
    int FillList();
    // Empties the editor; both dates become today.
    int ClearEditor();
    void SetBrowseMode();
    void SetNewMode();
    void SetEditMode();

    // The click on the highlighted row is over: leaving an open entry for
    // it has been asked.
    void ListClick();
    // New, Edit (and double-click), Save data, Delete, Cancel: 1 when done,
    // 0 when nothing was done or the operator refused, -1 on a failure.
    int NewEntry();
    int EditSelected();
    int SaveEntry();
    int DeleteChecked();
    int CancelEntry();
    // -1 for an empty (trimmed) number, else the index of its entry in
    // m_CaldrList, -2 when none has it.
    int FindEntry(const std::string& number) const;
    int QueueAdd(const TOneConfCaldr& entry);
    int QueueEdit(const TOneConfCaldr& entry);

    // The rows of the open new entry and of the open edited one (-1: none).
    int NewIndex() const;
    int EditIndex() const;

    // The caption of the placeholder row.
    static std::string NewRowCaption();

    // The entry list: what the list and the form do alike in every list window.
    void ShowEntry(const QString& key) override;
    QString OpenEntry() const override { return m_Open; }
    bool DropOpenEntry() override;
    bool RemoveEntries(QStringList& keys) override;

    TConfCaldrVector m_CaldrList;
    plxui::TEntryList* m_Entries = nullptr;

    QGroupBox* m_GrpList = nullptr;
    TFRM_MemberGupListView* m_LstCaldr = nullptr;
    QPushButton* m_BtnNew = nullptr;
    QPushButton* m_BtnEdit = nullptr;
    QPushButton* m_BtnDelete = nullptr;
    QPushButton* m_BtnCancel = nullptr;
    QGroupBox* m_GrpEditor = nullptr;
    QLabel* m_LblNumber = nullptr;
    QLineEdit* m_EdtNumber = nullptr;
    QLabel* m_LblName = nullptr;
    QLineEdit* m_EdtName = nullptr;
    QLabel* m_LblTitle = nullptr;
    QPlainTextEdit* m_MemTitle = nullptr;
    QLabel* m_LblPlace = nullptr;
    QLineEdit* m_EdtPlace = nullptr;
    QLabel* m_LblAttendees = nullptr;
    QLineEdit* m_EdtAttendees = nullptr;
    QLabel* m_LblStartDate = nullptr;
    TFRM_CalendarDateEdit* m_DtpStart = nullptr;
    QLabel* m_LblEndDate = nullptr;
    TFRM_CalendarDateEdit* m_DtpEnd = nullptr;
    QLabel* m_LblDescription = nullptr;
    QPlainTextEdit* m_MemDescription = nullptr;
    QPushButton* m_BtnSave = nullptr;
    QPushButton* m_BtnConferenceInfo = nullptr;
    QPushButton* m_BtnProjectFile = nullptr;
    QPushButton* m_BtnProposal = nullptr;
    QPushButton* m_BtnSignSet = nullptr;
    QPushButton* m_BtnBack = nullptr;

protected:
    bool WndProc(TWinMsgEvent& msg) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // The editor's fields that the conference information holds as well.
    TConferenceFields ConferenceFields() const;
    void SetEditorReadOnly(bool numberReadOnly, bool othersReadOnly);

    // The open entry: its number, TEntryList::NewKey() for a new one, "" none.
    QString m_Open;
};
