#pragma once
// The projection material editor: the ordered list of items (left), the
// content pages of the item on display (a picture page and a subtitle page
// of rich text, right), the field row with the title, the play box, the type
// box and the Load, Full-screen and Output buttons, and the navigation to
// the other set-up windows.
//
// The window never writes the database: it puts copies of items into the
// store's pending lists and queues the store's requests; the replies come
// back as window messages, after which the window reloads the store.
//
// The list is a plxui::TEntryList (m_Entries): it keeps the highlighted
// item and the form showing exactly it, the ticks, Edit and Delete, and the
// placeholder row of a new item. An item is known by its key in the store
// (TOneProjectFile::Key), never by its number: Move up and down and a
// removal above it renumber an item, and its tick, its highlight and the
// entry open on it stay with it, also when the store refuses the move or the
// removal and the list is reloaded as it was.
//
// States: browse (no entry), new entry (the placeholder row at the end of the
// list) and edit entry (a stored item); m_OpenKey says which. The list shows
// the working copy m_Items row by row.
//
// TFRM_ProjectFileU.cpp holds the layout, the list and the entries;
// TFRM_ProjectFilePagesU.cpp the content pages.
#include "TEntryListU.h"
#include "TOneProjectFileU.h"
#include "TPlxFormU.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class TFRM_MemberGupListView;
class TGrowAnchors;
class TProjectPicture;
class TRichTextArea;

class TFRM_ProjectFile : public TPlxForm, public plxui::TEntryListOwner {
    Q_OBJECT
public:
    explicit TFRM_ProjectFile(QWidget* parent = nullptr);
    ~TFRM_ProjectFile() override;

    // Where a chosen subtitle font goes besides config.ini: the floating
    // status window's display font (wired by the program's entry).
    static std::function<void(const std::string& name, int size)> s_SetDisplayFont;

    int BuildControls();
    int SetCaptions();
    // Registers the controls that follow a window larger than its design.
    void AnchorControls();

    // ---- the list and the entries (results 1 done, 0 nothing, -1 failed)
    int ShowItem(const TOneProjectFile& item);
    int NewItem();
    // Edits the item the form shows.
    int EditItem();
    int SaveItem();
    int QueueAddition(const std::string& title, const std::string& content, int color, int kind, int play);
    // The edit of the item with this key (TOneProjectFile::Key).
    int QueueEdit(long long key, const std::string& title, const std::string& content, int color, int kind,
                  int play);
    int EndEntry();
    // Delete of the ticked items (the button and the Delete key).
    int DeleteChecked();
    // Cancel: drops the open entry (asked); the form shows the highlighted
    // item again.
    int LeaveEntry();
    // Move up and down act on the highlighted item, the one the form shows.
    int MoveUp();
    int MoveDown();
    // Moves the item of row from to row to (a drag; both stored items).
    int MoveItem(int from, int to);
    int Reorder(int from, int to);
    int RefreshList();
    // The list drawn from the window's copy m_Items, each row keyed by its
    // item's key in the store.
    int ShowRows();
    // The key of item k of the copy, and the item of a key (-1 when none).
    QString KeyOfItem(size_t k) const;
    int IndexOfKey(const QString& key) const;
    // The row of the placeholder of a new item and of the item being
    // edited (-1 when none).
    int NewRow() const;
    int EditRow() const;
    int CheckAll();
    int UncheckAll();
    void SetBrowseState();
    void SetEntryState();

    // ---- what the entry list asks of the window
    void ShowEntry(const QString& key) override;
    QString OpenEntry() const override { return m_OpenKey; }
    bool DropOpenEntry() override;
    bool RemoveEntries(QStringList& keys) override;

    // ---- the content pages
    int ShowPicture(const std::string& content);
    int ShowSubtitle(const std::string& content, int color);
    int LoadFile();
    int LoadPictureFile(const std::string& name);
    int LoadSubtitleFile(const std::string& name);
    int LoadSubtitle();
    int SetTextFont();
    int SetBackgroundColor();
    int SaveTextAs();
    int PreviewFullScreen();
    int OutputProjection();
    // What the pages show, as the item's content, colour and kind.
    std::string PageContent() const;
    // The content when a subtitle can be opened again once stored; false
    // (the operator told why) when it is too long.
    bool PageContentThatOpens(std::string& content);
    int PageColor() const;
    int PageKind() const;
    void ShowPicturePage();
    void ShowSubtitlePage();
    void SetPagesEditable(bool on);

    static std::string NewRowCaption();

    // Opens maximized on every show.
    void setVisible(bool visible) override;

    TProjectFileVector m_Items;
    // Moves and deletes sent to the store and not yet answered: the copy
    // shows the order they leave, and a load the store read before them
    // (the old order) is not shown; the load after their answer is.
    int m_RenumberingWrites = 0;
    // The keys of the items handed to the store for deletion since the last
    // load that was shown, and whether the store refused a deletion since:
    // the items refused that the next load shows get back their ticks.
    QStringList m_Removing;
    bool m_RemovalRefused = false;
    // The entry open in the form: "" none, TEntryList::NewKey() a new item,
    // else the key of the item edited.
    QString m_OpenKey;
    std::string m_OpenDir;

    QGroupBox* m_GrpList = nullptr;
    TFRM_MemberGupListView* m_LstItems = nullptr;
    plxui::TEntryList* m_Entries = nullptr;
    QPushButton* m_BtnUp = nullptr;
    QPushButton* m_BtnDown = nullptr;
    QPushButton* m_BtnNew = nullptr;
    QPushButton* m_BtnEdit = nullptr;
    QPushButton* m_BtnDelete = nullptr;
    QPushButton* m_BtnCancel = nullptr;
    QGroupBox* m_GrpPages = nullptr;
    QStackedWidget* m_Pages = nullptr;
    TProjectPicture* m_Picture = nullptr;
    TRichTextArea* m_RichText = nullptr;
    QMenu* m_TextPopup = nullptr;
    QAction* m_ActLoad = nullptr;
    QAction* m_ActFont = nullptr;
    QAction* m_ActBack = nullptr;
    QAction* m_ActLeft = nullptr;
    QAction* m_ActCenter = nullptr;
    QAction* m_ActRight = nullptr;
    QAction* m_ActSaveAs = nullptr;
    QGroupBox* m_GrpPreview = nullptr;
    QLabel* m_LblTitle = nullptr;
    QLineEdit* m_EdtTitle = nullptr;
    QCheckBox* m_ChkPlay = nullptr;
    QLabel* m_LblType = nullptr;
    QComboBox* m_CmbType = nullptr;
    QPushButton* m_BtnLoad = nullptr;
    QPushButton* m_BtnFull = nullptr;
    QPushButton* m_BtnOutput = nullptr;
    QPushButton* m_BtnSave = nullptr;
    QPushButton* m_BtnConferenceInfo = nullptr;
    QPushButton* m_BtnCalendar = nullptr;
    QPushButton* m_BtnProposal = nullptr;
    QPushButton* m_BtnSignSet = nullptr;
    QPushButton* m_BtnMembers = nullptr;
    QPushButton* m_BtnBack = nullptr;

protected:
    bool WndProc(TWinMsgEvent& msg) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void PlaceNavigation();
    // Move up and down by the highlighted item's place.
    void FollowSelection();
    void Navigate(int target);
    // The form as the window opens: no item.
    void ClearForm();

    // The item the form shows as it was stored (the key "" when the form
    // shows none of them as stored), so that a reload that leaves it as it
    // was does not draw it again.
    QString m_FormKey;
    TOneProjectFile m_FormItem;

    // On a screen larger than the design the list and the pages grow.
    std::unique_ptr<TGrowAnchors> m_Grow;
};
