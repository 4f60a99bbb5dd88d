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
// States: browse (no entry), new entry (a row captioned "新建" at the end of
// the list, m_NewRow) and edit entry (m_EditRow). The list shows the working
// copy m_Items row by row.
//
// TFRM_ProjectFileU.cpp holds the layout, the list and the entries;
// TFRM_ProjectFilePagesU.cpp the content pages.
#include "TOneProjectFileU.h"
#include "TPlxFormU.h"
#include "TSavedEntryU.h"

#include <QString>

#include <functional>
#include <map>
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

class TFRM_ProjectFile : public TPlxForm {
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
    int SelectRow();
    int ShowItem(const TOneProjectFile& item);
    int NewItem();
    int EditItem();
    int SaveItem();
    int QueueAddition(const std::string& title, const std::string& content, int color, int kind, int play);
    int QueueEdit(int id, const std::string& title, const std::string& content, int color, int kind, int play);
    int EndEntry();
    int DeleteChecked();
    int LeaveEntry();
    int MoveUp();
    int MoveDown();
    int MoveItem(int from, int to);
    int Reorder(int from, int to);
    int RefreshList();
    // The list drawn from the window's copy m_Items, each row keyed by its
    // item's identity.
    int ShowRows();
    // The identity of item k of the copy ("" when none).
    QString KeyOfItem(size_t k) const;
    // The copy numbered as the store numbers it (numbers[k], or 1..n in its
    // order after a delete); item k keeps the identity keysInOrder[k].
    void RenumberKeys(const std::vector<QString>& keysInOrder, const std::vector<int>& numbers = {});
    int CheckAll();
    int UncheckAll();
    void SetBrowseState();
    void SetEntryState();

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
    // The identity of each item of the copy, by its number.
    std::map<int, QString> m_ItemKeys;
    int m_LastKey = 0;
    // Moves and deletes sent to the store and not yet answered: the copy
    // is numbered as they leave the store.
    int m_RenumberingWrites = 0;
    int m_NewRow = -1;
    int m_EditRow = -1;
    // The item just saved, selected and shown once the reloaded list holds it.
    plxui::TSavedEntry m_Saved;
    std::string m_OpenDir;

    QGroupBox* m_GrpList = nullptr;
    TFRM_MemberGupListView* m_LstItems = nullptr;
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
    bool IsNewRow(int row) const;
    void FollowSelection();
    void Navigate(int target);

    // On a screen larger than the design the list and the pages grow.
    std::unique_ptr<TGrowAnchors> m_Grow;
};
