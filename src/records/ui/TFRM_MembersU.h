#pragma once
// The delegate editor: the list of the project's delegates with a check box
// per row, the basic and detailed data of the delegate shown with his photo,
// a preview of his access card with the card buttons, and the editing,
// navigation and Excel buttons.
//
// The window never reads the database. It works on its own copies of the
// delegate store's records, taken each time the store reports a load
// (0x813E, 0x8141), listed in the natural order of their numbers; every
// change goes into the store's pending lists with a request on the message
// queue, and the outcome comes back as a window message (0x8144 ... 0x815D).
//
// The list and the form are an entry list (plxui::TEntryList): a delegate is
// known by his number, the store's own key; the form, the photo and the card
// show the highlighted delegate however the highlight moves; Edit and Delete
// follow the entry list's one rule. The editor is locked, New-open (a
// placeholder row at the end stands for the new delegate) or Edit-open;
// m_NewIndex and m_EditIndex are the rows of the open entry, m_EditKey the
// number of the delegate edited.
//
// The window is split in three units: its layout and keys (TFRM_MembersU),
// the list and the entry (TFRM_MembersActionsU), and the photo, pick-list,
// card and Excel tools (TFRM_MembersToolsU).
#include "TConferenceInfoOptU.h"
#include "TOneMemberU.h"
#include "TPlxFormU.h"
#include "TEntryListU.h"

#include <QIcon>
#include <QImage>

#include <memory>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;
class QWidget;
class TFRM_MembersImage;

class TFRM_Members : public TPlxForm, public plxui::TEntryListOwner {
    Q_OBJECT
public:
    explicit TFRM_Members(QWidget* parent = nullptr);
    ~TFRM_Members() override;

    // Construction steps: 1, or -1 when a failure ended the step.
    int BuildControls();
    int FillCombos();
    bool SetCaptions();

    // The list refresh: copies the store's delegates (in the natural order
    // of their numbers: 1, 2, 10), then brings the list's rows in line with
    // them through the entry list (texts written only where they differ,
    // rows added or removed only at the end, ticks, the highlight and an
    // open entry kept). A window never shown makes its rows when it is shown
    // or they are asked for. 1, or -1.
    int CopyMembers();
    int SyncListRows();
    int RefreshList();

    // Fills the editor, the photo and the card preview from the delegate
    // with this identity (his number); 0 when no such delegate is listed.
    int ShowMember(const QString& key);
    // Loads a picture file into the photo and the card photo: 1 shown, 0 not.
    int LoadPhotoFile(const std::string& path);
    // A picture into the photo and the card photo: 1 shown, 0 for a null picture.
    int ShowPhoto(const QImage& img);
    // The default picture of a sex text into both photos; -1 when missing.
    int ShowDefaultPhoto(const std::string& sex);

    int BeginNew();
    int BeginEdit();
    // Asks whether to drop an open entry, locks the editor and shows the
    // highlighted delegate again; 0 when the operator keeps the entry.
    int CancelPending();
    // Checks the entry and queues an insert or an update; 0 when a check
    // fails (its message shown, the entry still open).
    int SaveMember();
    // Delete of the ticked delegates through the entry list: 1 done, 0
    // nothing done, -1 failed.
    int DeleteChecked();
    int ChoosePhoto();
    int ClearPhoto();
    int ChooseBackground();
    // Refills one pick-list drop-down from its setting.
    int FillPickListCombo(QComboBox* combo, const std::string& setting);
    int FillPickListCombos();
    // Runs the pick-list editor; refills the drop-downs unless cancelled.
    int EditPickLists();
    int CardCurrentMember();
    int CardNextMember();
    int CardPreviousMember();
    int ShowConferenceTitle();
    int ExportMembers();
    int OpenTemplate();
    int ShowImport();
    int ShowGroups();
    void LockEditor();
    void CheckAll();
    void UncheckAll();

    // List events (the reactions of a mouse click on a row's text, a
    // double-click, the Delete key on the list, the previous and next
    // buttons). A click on a row with an entry open asks first.
    void RowClicked(int row);
    void RowDoubleClicked();
    void ListDeleteKey();
    void SelectPrevious();
    void SelectNext();

    // Card buttons.
    void IssueCard(unsigned char mode);
    void CheckCard();
    void LoseCard();
    // The card pairs of the last card save that were not written (a card
    // another delegate holds, a delegate that is gone, a failed statement),
    // in a box; nothing for a card its delegate already held. 1 shown.
    int ShowCardSaveFailure();

    // Texts of the window.
    static std::string NewRowCaption();
    // Row helpers for the list view. SelectRow highlights the row's
    // delegate (none for -1) and shows him, as a click would.
    int RowCount() const;
    int SelectedRow() const;
    void SelectRow(int row);
    bool RowChecked(int row) const;
    void SetRowChecked(int row, bool checked);
    std::string RowText(int row, int column) const;
    // 1 when the row shows the card icon, 0 the no-card icon, -1 no row.
    int RowIcon(int row) const;

    // State.
    TMemberVector m_Members;
    std::unique_ptr<TOneConferenceInfo> m_ConfInfo;
    // The row of the new delegate's placeholder and that of the delegate
    // edited (-1: none open); the number of the delegate edited.
    int m_NewIndex = -1;
    int m_EditIndex = -1;
    QString m_EditKey;
    int m_CardIndex = -1;
    std::string m_PhotoSource;
    std::string m_PhotoFile;

    // List area.
    QGroupBox* m_bsGBMemberList = nullptr;
    QWidget* m_bsPanelList = nullptr;
    QTableWidget* m_bsLVMember = nullptr;
    // The list and the form as one: the highlight, the ticks, Edit and Delete.
    plxui::TEntryList* m_Entries = nullptr;
    QMenu* m_bsPopMenu = nullptr;
    QAction* m_MenuCheckAll = nullptr;
    QAction* m_MenuClearAll = nullptr;
    // Basic data.
    QGroupBox* m_bsGBBaseInfo = nullptr;
    QLabel *m_LabID = nullptr, *m_LabName = nullptr, *m_LabSex = nullptr, *m_LabDeputation = nullptr,
           *m_LabNation = nullptr, *m_LabLanguage = nullptr, *m_LabSeatNo = nullptr, *m_LabArea = nullptr,
           *m_LabRow = nullptr, *m_LabCol = nullptr;
    QLineEdit *m_bsEdtID = nullptr, *m_bsEdtName = nullptr, *m_bsEdtSeatNo = nullptr, *m_bsEdtArea = nullptr,
              *m_bsEdtRow = nullptr, *m_bsEdtCol = nullptr;
    QComboBox *m_bsCBSex = nullptr, *m_bsCBDeputation = nullptr, *m_bsCBNation = nullptr,
              *m_bsCBLanguage = nullptr;
    QPushButton* m_bsBtnEditList = nullptr;
    // Detailed data.
    QGroupBox* m_bsGBDetailInfo = nullptr;
    QLabel *m_LabUnit = nullptr, *m_LabAddress = nullptr, *m_LabPosition = nullptr, *m_LabPhone = nullptr,
           *m_LabEMail = nullptr, *m_LabPostCode = nullptr;
    QLineEdit *m_bsEdtUnit = nullptr, *m_bsEdtAddress = nullptr, *m_bsEdtPosition = nullptr,
              *m_bsEdtPhone = nullptr, *m_bsEdtEMail = nullptr, *m_bsEdtPostCode = nullptr;
    QWidget* m_bsPanelPhoto = nullptr;
    TFRM_MembersImage* m_ImgPhoto = nullptr;
    QPushButton *m_bsBtnAddPhoto = nullptr, *m_bsBtnDelPhoto = nullptr, *m_bsBtnBackground = nullptr;
    QComboBox* m_bsCBBackground = nullptr;
    // Editing buttons.
    QPushButton *m_bsBtnNew = nullptr, *m_bsBtnEdit = nullptr, *m_bsBtnDelete = nullptr, *m_bsBtnCancel = nullptr,
                *m_bsBtnPrev = nullptr, *m_bsBtnNext = nullptr, *m_bsBtnTemplate = nullptr,
                *m_bsBtnImport = nullptr, *m_bsBtnExport = nullptr;
    // Card area.
    QGroupBox* m_bsGBCard = nullptr;
    QWidget* m_bsPanelCard = nullptr;
    TFRM_MembersImage* m_ImgCardBack = nullptr;
    QLabel* m_LabCardTitle = nullptr;
    QWidget* m_bsPanelCardPhoto = nullptr;
    TFRM_MembersImage* m_ImgCardPhoto = nullptr;
    QLabel *m_LabCardName = nullptr, *m_LabCardDeputation = nullptr, *m_LabCardNo = nullptr;
    QPushButton *m_bsBtnIssueCard = nullptr, *m_bsBtnLoseCard = nullptr, *m_bsBtnCheckCard = nullptr,
                *m_bsBtnBatchCard = nullptr;
    // Bottom row.
    QPushButton *m_bsBtnSave = nullptr, *m_bsBtnGroup = nullptr, *m_bsBtnBack = nullptr;
    // The small pictures of the list: no card, card.
    QIcon m_IcoNoCard;
    QIcon m_IcoSuperCard;

    // What the entry list asks of its window.
    void ShowEntry(const QString& key) override;
    QString OpenEntry() const override;
    bool DropOpenEntry() override;
    bool RemoveEntries(QStringList& keys) override;

protected:
    bool WndProc(TWinMsgEvent& msg) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The columns of the list; the card title's type size and the smallest
    // it is set in.
    static constexpr int kListColumns = 6;
    static constexpr int kCardTitlePoints = 13;
    static constexpr int kCardTitleMinPoints = 8;

    static std::string TrimText(const QLineEdit* e);
    static std::string TrimText(const QComboBox* c);
    // The first and the second sex of the sex drop-down.
    static std::string Sex1();
    static std::string Sex2();
    // A line of the card preview, fitted to its box.
    static void SetCardLine(QLabel* l, const QString& text);

    void FormShow();
    // The enabled states of New-open / Edit-open.
    void ApplyOpenState(bool isNew);
    void UpdatePrevNext();
    void SetRow(int row, const TOneMember& m);
    // The delegate of a row's identity; null for none.
    const TOneMember* MemberOf(const QString& key) const;
    // The row of the highlighted delegate (-1 none).
    int HighlightedRow() const;
    // The delegate at m_Members[k] highlighted and shown (with no entry open).
    void HighlightMember(int k);
    // The rows of the open entry after the list changed.
    void FollowOpenEntry();
    // Makes the rows that wait for the window to be shown (RefreshList).
    void FillPendingRows() const;
    bool OnKey(QEvent* e);
    // Sizes the list's columns to their texts and the list's width.
    void FitListColumns();
    // Empties the fields and the card of the delegate shown (none is selected).
    void ShowNoMember();
    void ClearEditor();
    // Selects the item of a pick-list drop-down that equals the value; a
    // value the list does not hold is added as an extra item, so that it is
    // kept when the delegate is saved.
    void SelectPickValue(QComboBox* combo, const std::string& value);

    bool m_LeftCtrlDown = false;
    bool m_Closing = false;
    mutable bool m_RowsPending = false;   // the rows wait for the window (RefreshList)
    mutable bool m_RowsAsked = false;     // the rows were shown or asked for once
    bool m_MakingRows = false;            // the rows that waited are being made
};
