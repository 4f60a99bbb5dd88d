#pragma once
// The delegate-group editor: the groups (left, with the editor of a group's
// number and name under them), the members of the selected group (middle)
// and every delegate with a filter (right). The operator creates, renames
// and deletes groups, and gives the selected group its members by ticking
// delegates in the right-hand list and dragging them onto the middle one;
// Save details stores the middle list as the group's members.
//
// The window reads the group and delegate stores through their locked
// lists, hands its changes to the group store's pending lists and puts the
// store's requests on the queue; the replies come back as window messages.
// The group list and the group's form (number, name and its members) are an
// entry list (plxui::TEntryList): the form shows the highlighted group
// however the highlight moves; a group is known by its number, which is not
// edited once stored. A group open in the form (new, in a placeholder row
// at the end of the list, or renamed) keeps what is typed through a reload.
// The two delegate lists are lists of members, not entry lists.
#include "TEntryListU.h"
#include "TOneMemberGupU.h"
#include "TPlxFormU.h"
#include "TWndRegistryU.h"

#include <string>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TFRM_MemberGupListView;

class TFRM_MemberGup : public TPlxForm, public plxui::TEntryListOwner {
    Q_OBJECT
public:
    explicit TFRM_MemberGup(QWidget* parent = nullptr);
    ~TFRM_MemberGup() override;

    static constexpr int kDesignW = 688;
    static constexpr int kDesignH = 446;

    int BuildControls();
    int ApplyCaptions();
    int FillFilterKinds();
    void SetIdleState();
    void SetNewState();
    void SetEditState();

    // The copies of the store lists (empty when a lock is not obtained).
    int CopyMembers();
    // The delegates of a load: copied now, or, while the window was never
    // shown nor its copy read, when the copy is first needed (CopyMembers
    // then). A load that comes while the copy waits costs nothing.
    int FollowMembers();
    // Takes the copy that waits, if any.
    void EnsureMemberCopy();
    int CopyGroups();
    int CopyDetails();
    // Refills the all-delegates list; the all kind's text also sets the
    // filter kind back to the first entry.
    // Fills the list of every delegate from the copy; a hidden window only
    // empties it and fills it when it is shown (the rows of a large project
    // take more memory than the delegates themselves).
    int ShowMembers(const std::string& kind);
    // CopyGroups, then ShowGroups.
    int RefreshGroups();
    // The group list follows m_GroupCopy through the entry list's refresh.
    int ShowGroups();
    // The members of the group shown (from m_DetailCopy) into the details list.
    int ShowGroupDetails();

    // Operations: 1 done, 0 stopped at a check or refused, -1 on a failure.
    // SelectGroup: the click on the highlighted row is over (leaving an open
    // group for it has been asked); 1 when a group is shown.
    int SelectGroup();
    int NewGroup();
    int EditGroup();
    int CancelEdit();
    int SaveGroup();
    int DeleteGroups();
    int SaveDetails();
    int DeleteDetails();
    // The drop on the details list: the ticked rows of the dragged list.
    int AddDroppedMembers(TFRM_MemberGupListView* source);
    // A mouse button pressed on the all-delegates list (row -1: none).
    int BeginMemberDrag(Qt::MouseButton button, int row);
    int FilterMembers();

    // The caption of the placeholder row; the text of the all kind.
    static std::string NewRowCaption();
    static std::string AllKindText();
    // The hint of a delegate: eight fields joined by "-".
    static std::string MemberHint(const TOneMember& m);

    // The window's copy of the store's delegates: every read takes the copy
    // that waits first (FollowMembers), so that it reads what an eager copy
    // would hold.
    class TMemberCopy {
    public:
        explicit TMemberCopy(TFRM_MemberGup& owner) : m_Owner(owner) {}
        const TMemberVector& Items() const
        {
            m_Owner.EnsureMemberCopy();
            return m_Items;
        }
        size_t size() const { return Items().size(); }
        bool empty() const { return Items().empty(); }
        const TOneMember& operator[](size_t i) const { return Items()[i]; }
        TMemberVector::const_iterator begin() const { return Items().begin(); }
        TMemberVector::const_iterator end() const { return Items().end(); }
        // True while a load's copy waits to be taken (nothing is held then).
        bool Waiting() const { return m_Waiting; }

    private:
        friend class TFRM_MemberGup;
        TFRM_MemberGup& m_Owner;
        TMemberVector m_Items;
        bool m_Waiting = false;
    };
    TMemberCopy m_MemberCopy{*this};
    bool m_MembersPending = false;   // the list waits for the window to be shown
    bool m_MemberCopyUnmade = true;  // nothing has shown the window or read the copy yet
    TMemberGupVector m_GroupCopy;
    TMemberGupVector m_DetailCopy;

    // The rows of the open new group and of the open renamed one (-1: none).
    int NewRow() const;
    int EditRow() const;

    // The entry list: what the list and the form do alike in every list window.
    void ShowEntry(const QString& key) override;
    QString OpenEntry() const override { return m_Open; }
    bool DropOpenEntry() override;
    bool RemoveEntries(QStringList& keys) override;
    plxui::TEntryList* m_Entries = nullptr;

    QGroupBox* m_GrpGroups = nullptr;
    TFRM_MemberGupListView* m_LstGroups = nullptr;
    QPushButton* m_BtnNew = nullptr;
    QPushButton* m_BtnEdit = nullptr;
    QPushButton* m_BtnDelete = nullptr;
    QPushButton* m_BtnCancel = nullptr;
    QGroupBox* m_GrpEdit = nullptr;
    QLabel* m_LblNumber = nullptr;
    QLineEdit* m_EdtNumber = nullptr;
    QLabel* m_LblName = nullptr;
    QLineEdit* m_EdtName = nullptr;
    QGroupBox* m_GrpDetails = nullptr;
    TFRM_MemberGupListView* m_LstDetails = nullptr;
    QPushButton* m_BtnSaveDetails = nullptr;
    QPushButton* m_BtnDeleteDetails = nullptr;
    QGroupBox* m_GrpMembers = nullptr;
    TFRM_MemberGupListView* m_LstMembers = nullptr;
    QComboBox* m_CmbFilterKind = nullptr;
    QLineEdit* m_EdtFilter = nullptr;
    QPushButton* m_BtnFilter = nullptr;
    QPushButton* m_BtnSaveGroup = nullptr;
    QPushButton* m_BtnMembers = nullptr;
    QPushButton* m_BtnBack = nullptr;

protected:
    bool WndProc(TWinMsgEvent& msg) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // The number of the stored group the form shows, "" for none.
    std::string ShownGroup() const;
    // The index of the group with this number in m_GroupCopy, -1 for none.
    int FindGroup(const std::string& number) const;
    int MemberImage(const TOneMember& m) const;
    void EnableDetailButtons(bool on);

    // The open group: its number, TEntryList::NewKey() for a new one, "" none.
    QString m_Open;
};
