// The delegate-group editor on a real project file with real workers and
// the real progress windows: the operator sorts delegates into groups by
// dragging them with the mouse, and finds the groups and their members
// again after the project is closed and reopened; every check shows its
// message; removals and deletions reach the store; the filter shows the
// delegates it finds.
#include "NumberOrderCases.h"
#include "TextFit.h"
#include "test_conferenceinfo_fixture.h"

#include "CoreFormsU.h"
#include "RecordsFormsU.h"
#include "TFRM_DelMemberGupOptdetailU.h"
#include "TFRM_MakeMemberGuptDetailU.h"
#include "TFRM_MemberGupListViewU.h"
#include "TFRM_MemberGupU.h"
#include "TFormTextU.h"
#include "TRecordsCodesU.h"
#include "TWndRegistryU.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <set>

namespace {
using namespace recui;

class MemberGupWindow : public TRecordsWindowTest {
protected:
    void MakeWindows() override
    {
        FRM_MemberGup = new TFRM_MemberGup();
        FRM_MakeMemberGuptDetail = new TFRM_MakeMemberGuptDetail();
        FRM_DelMemberGupOptdetail = new TFRM_DelMemberGupOptdetail();
    }
    void DeleteWindows() override
    {
        delete FRM_DelMemberGupOptdetail;
        delete FRM_MakeMemberGuptDetail;
        delete FRM_MemberGup;
        FRM_DelMemberGupOptdetail = nullptr;
        FRM_MakeMemberGuptDetail = nullptr;
    }

    TFRM_MemberGup* W() { return FRM_MemberGup; }
    TFRM_MemberGupListView* Groups() { return FRM_MemberGup->m_LstGroups; }
    TFRM_MemberGupListView* Details() { return FRM_MemberGup->m_LstDetails; }
    TFRM_MemberGupListView* Members() { return FRM_MemberGup->m_LstMembers; }

    void FourDelegates()
    {
        AddDelegate("001", "张三", "男", "甲团", "一厂");
        AddDelegate("002", "李四", "女", "乙团");
        AddDelegate("003", "王五", "男", "丙团");
        AddDelegate("004", "O'Brien", "女", "D%_[团]");
        Reopen();
        ASSERT_TRUE(plxtest::WaitUntil([&] { return W()->m_MemberCopy.size() == 4; }));
        // The hidden window keeps no rows of its delegates; shown, it lists them.
        EXPECT_EQ(Members()->RowCount(), 0);
        W()->show();
        ASSERT_TRUE(plxtest::WaitUntil([&] { return Members()->RowCount() == 4; }));
    }

    static std::vector<std::string> Captions(TFRM_MemberGupListView* l)
    {
        std::vector<std::string> out;
        for (int r = 0; r < l->RowCount(); ++r)
            out.push_back(l->Caption(r));
        return out;
    }

    int RowOf(TFRM_MemberGupListView* l, const std::string& caption)
    {
        for (int r = 0; r < l->RowCount(); ++r)
            if (l->Caption(r) == caption)
                return r;
        return -1;
    }

    void ClickGroup(const std::string& number)
    {
        Groups()->Select(RowOf(Groups(), number));
        W()->SelectGroup();
    }

    void NewGroup(const std::string& number, const std::string& name, int groupsAfter)
    {
        const int saved = BoxCount(Text(&TLanguage::Msg78));
        ASSERT_EQ(W()->NewGroup(), 1);
        W()->m_EdtNumber->setText(QString::fromStdString(number));
        W()->m_EdtName->setText(QString::fromStdString(name));
        W()->m_BtnSaveGroup->click();
        ASSERT_TRUE(WaitForBox(Text(&TLanguage::Msg78), saved + 1));
        ASSERT_TRUE(plxtest::WaitUntil([&] { return Groups()->RowCount() == groupsAfter; }));
    }

    // A drag with the mouse from a row of the all-delegates list, released
    // over the given widget.
    void Drag(int fromRow, QWidget* over)
    {
        QWidget* vp = Members()->viewport();
        const QPoint start = Members()->visualRect(Members()->model()->index(fromRow, 1)).center();
        Mouse(vp, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        Mouse(vp, QEvent::MouseMove, start + QPoint(1, 0), Qt::NoButton, Qt::LeftButton);
        const QPoint target = vp->mapFromGlobal(over->mapToGlobal(over->rect().center()));
        Mouse(vp, QEvent::MouseMove, target, Qt::NoButton, Qt::LeftButton);
        EXPECT_TRUE(Members()->Dragging());
        Mouse(vp, QEvent::MouseButtonRelease, target, Qt::LeftButton, Qt::NoButton);
        EXPECT_FALSE(Members()->Dragging());
    }

    void TickMembers(const std::vector<int>& rows)
    {
        Members()->TickAll(false);
        for (int r : rows)
            Members()->SetChecked(r, true);
    }

    // Runs a modal progress window's job; a window that never closes is
    // closed after a while so that a fault cannot hang the run.
    template <class F>
    void Modal(F f)
    {
        const bool late = plxtest::RunModalGuarded(f, {FRM_MakeMemberGuptDetail, FRM_DelMemberGupOptdetail},
                                                   std::chrono::milliseconds(8000));
        EXPECT_FALSE(late) << "the progress window did not close by itself";
    }

    std::set<std::string> Links(const std::string& group)
    {
        std::set<std::string> out;
        for (auto& r : Rows("select K001, K002 from K11"))
            if (r["K001"] == group)
                out.insert(r["K002"]);
        return out;
    }
};

// Counts the store's replies of one kind that reach a window.
struct TReplies : QObject {
    explicit TReplies(int request) : Kind(QEvent::Type(plxrec::Done(request))) {}
    QEvent::Type Kind;
    int Count = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == Kind)
            ++Count;
        return false;
    }
};

// Has the delegate store load again and waits until its reply has reached
// the window.
void LoadDelegatesAndWait(TFRM_MemberGup* w)
{
    TReplies replies(plxrec::kMemberLoad);
    w->installEventFilter(&replies);
    g_MsgCon->PutMsg(plxrec::kMemberLoad, 0);
    EXPECT_TRUE(plxtest::WaitUntil([&] { return replies.Count > 0; }));
    w->removeEventFilter(&replies);
}

TEST_F(MemberGupWindow, NeverShownWindowCopiesTheDelegatesWhenTheCopyIsRead)
{
    AddDelegate("001", "张三", "男", "甲团");
    AddDelegate("002", "李四", "女", "乙团");
    AddDelegate("003", "王五", "男", "丙团");
    Reopen();
    // The load has reached the hidden window: the copy waits, nothing held.
    ASSERT_TRUE(plxtest::WaitUntil([&] { return W()->m_MemberCopy.Waiting(); }));
    EXPECT_EQ(Members()->RowCount(), 0);
    // A reload while it waits keeps it waiting.
    plxwnd::Post(W_MemberGup, plxrec::Done(plxrec::kMemberLoad));
    QCoreApplication::sendPostedEvents(W());
    EXPECT_TRUE(W()->m_MemberCopy.Waiting());

    // Reading the copy takes it: the store's delegates, in its order.
    ASSERT_EQ(W()->m_MemberCopy.size(), 3u);
    EXPECT_FALSE(W()->m_MemberCopy.Waiting());
    EXPECT_EQ(W()->m_MemberCopy[1].D001, "002");
    EXPECT_EQ(W()->m_MemberCopy[1].D002, "李四");

    // Once taken, a load copies at once, hidden or not.
    AddDelegate("004", "赵六", "女", "丁团");
    LoadDelegatesAndWait(W());
    EXPECT_FALSE(W()->m_MemberCopy.Waiting());
    EXPECT_EQ(W()->m_MemberCopy.size(), 4u);
}

TEST_F(MemberGupWindow, ACopyKeptBackIsTakenWhenTheWindowIsShown)
{
    AddDelegate("001", "张三", "男", "甲团");
    AddDelegate("002", "李四", "女", "乙团");
    Reopen();
    ASSERT_TRUE(plxtest::WaitUntil([&] { return W()->m_MemberCopy.Waiting(); }));
    W()->show();
    EXPECT_FALSE(W()->m_MemberCopy.Waiting());
    EXPECT_EQ(Captions(Members()), (std::vector<std::string>{"001", "002"}));
    EXPECT_EQ(Members()->SubItem(1, 0), "李四");
    EXPECT_EQ(Members()->ImageOf(1), 1);

    // After the first show a load copies at once even while the window is hidden.
    W()->hide();
    AddDelegate("003", "王五", "男", "丙团");
    LoadDelegatesAndWait(W());
    EXPECT_FALSE(W()->m_MemberCopy.Waiting());
    EXPECT_EQ(W()->m_MemberCopy.size(), 3u);
    W()->show();
    EXPECT_EQ(Captions(Members()), (std::vector<std::string>{"001", "002", "003"}));
}

TEST_F(MemberGupWindow, DelegatesSortedIntoGroupsByDraggingAreFoundAgainAfterReopening)
{
    FourDelegates();
    EXPECT_EQ(Captions(Members()), (std::vector<std::string>{"001", "002", "003", "004"}));
    EXPECT_EQ(Members()->ImageOf(1), 1);   // female
    EXPECT_EQ(Members()->ImageOf(0), 0);

    NewGroup("G1", "第一组", 1);
    NewGroup("G2", "第二组", 2);
    EXPECT_EQ(Captions(Groups()), (std::vector<std::string>{"G1", "G2"}));
    EXPECT_EQ(Groups()->SubItem(0, 0), "第一组");

    ClickGroup("G1");
    EXPECT_EQ(W()->m_EdtName->text().toStdString(), "第一组");
    TickMembers({0, 2});
    Drag(0, Details()->viewport());
    EXPECT_EQ(Captions(Details()), (std::vector<std::string>{"001", "003"}));
    EXPECT_EQ(Details()->SubItem(1, 0), "王五");
    EXPECT_EQ(Details()->SubItem(1, 1), "丙团");
    EXPECT_TRUE(W()->m_BtnSaveDetails->isEnabled());
    Modal([&] { W()->m_BtnSaveDetails->click(); });
    ASSERT_TRUE(plxtest::WaitUntil([&] { return Links("G1") == std::set<std::string>{"001", "003"}; }));

    ClickGroup("G2");
    EXPECT_EQ(Details()->RowCount(), 0);   // a group without members
    TickMembers({1, 3});
    Drag(3, Details()->viewport());
    Modal([&] { W()->SaveDetails(); });
    ASSERT_TRUE(plxtest::WaitUntil([&] { return Links("G2") == std::set<std::string>{"002", "004"}; }));
    // The reload after the save fills the window's copy of the members.
    ASSERT_TRUE(plxtest::WaitUntil([&] { return W()->m_DetailCopy.size() == 2; }));

    Reopen();
    ASSERT_TRUE(plxtest::WaitUntil([&] { return Groups()->RowCount() == 2 && W()->m_DetailCopy.size() == 2; }));
    EXPECT_EQ(Groups()->SubItem(1, 0), "第二组");
    ClickGroup("G2");
    EXPECT_EQ(Captions(Details()), (std::vector<std::string>{"002", "004"}));
    EXPECT_EQ(Details()->ImageOf(0), 1);
    ClickGroup("G1");
    EXPECT_EQ(Captions(Details()), (std::vector<std::string>{"001", "003"}));
}

// The all-delegates list and a group's members show the numbers by their
// value.
TEST_F(MemberGupWindow, BothDelegateListsShowNumbersByTheirValue)
{
    for (const plxtest::TNumberOrderCase& c : plxtest::NumberOrderCases()) {
        SCOPED_TRACE(c.Name);
        Exec("delete from D04");
        Exec("delete from J10");
        Exec("delete from K11");
        Exec("insert into J10 (J001, J002) values ('G1', '第一组')");
        for (const std::string& n : c.Stored) {
            AddDelegate(n, "代表" + n, "男", "代表团");
            Exec("insert into K11 (K001, K002) values ('G1', :n)", {{"n", n}});
        }
        Reopen();
        W()->show();
        const size_t n = c.Stored.size();
        ASSERT_TRUE(plxtest::WaitUntil([&] {
            return size_t(Members()->RowCount()) == n && Groups()->RowCount() == 1 && W()->m_DetailCopy.size() == 1;
        }));
        EXPECT_EQ(Captions(Members()), c.Shown);
        ClickGroup("G1");
        EXPECT_EQ(Captions(Details()), c.Shown);
        EXPECT_EQ(Details()->SubItem(0, 0), "代表" + c.Shown.front());
        EXPECT_EQ(W()->m_MemberCopy[n - 1].D001, c.Shown.back()) << "row i shows copy i";
    }
}

TEST_F(MemberGupWindow, DropsAddTickedDelegatesOnceAndOnlyOnTheMembersOfAGroup)
{
    FourDelegates();
    Exec("insert into J10 (J001, J002) values ('G1', 'one')");
    Reopen();
    W()->show();
    ASSERT_TRUE(plxtest::WaitUntil([&] { return Groups()->RowCount() == 1 && Members()->RowCount() == 4; }));

    // No group selected: only the message.
    TickMembers({0});
    Drag(0, Details()->viewport());
    EXPECT_EQ(LastBox()->Text, Text(&TLanguage::FRM_MemberGup_text34));
    EXPECT_EQ(LastBox()->Kind, plxmsg::TKind::Information);
    EXPECT_EQ(Details()->RowCount(), 0);

    ClickGroup("G1");
    // Nothing ticked: the dragged row alone is not added.
    TickMembers({});
    Drag(1, Details()->viewport());
    EXPECT_EQ(Details()->RowCount(), 0);
    // Released elsewhere: nothing.
    TickMembers({0, 1});
    Drag(0, Groups()->viewport());
    EXPECT_EQ(Details()->RowCount(), 0);
    Drag(0, Details()->viewport());
    EXPECT_EQ(Captions(Details()), (std::vector<std::string>{"001", "002"}));
    // Delegates already there are not added twice.
    TickMembers({0, 1, 2});
    Drag(2, Details()->viewport());
    EXPECT_EQ(Captions(Details()), (std::vector<std::string>{"001", "002", "003"}));
    // Only the all-delegates list is accepted as a source.
    const QPoint inside = Details()->viewport()->mapToGlobal(Details()->viewport()->rect().center());
    EXPECT_TRUE(Details()->AcceptsDropAt(Members(), inside));
    EXPECT_FALSE(Details()->AcceptsDropAt(Groups(), inside));
    EXPECT_FALSE(Details()->AcceptsDropAt(Details(), inside));

    // The hint of the pressed delegate; an empty field leaves two separators.
    EXPECT_EQ(Members()->toolTip().toStdString(), "003-王五-男-丙团-汉族-中文--代表");
    // Nothing is stored until Save details.
    EXPECT_TRUE(Rows("select * from K11").empty());
}

// A reload without the group shown (deleted at another station) highlights
// no row and empties the form; the group left in the list is not shown in
// its place.
TEST_F(MemberGupWindow, AReloadWithoutTheGroupShownEmptiesTheForm)
{
    FourDelegates();
    Exec("insert into J10 (J001, J002) values ('G1', 'one')");
    Exec("insert into J10 (J001, J002) values ('G2', 'two')");
    Exec("insert into K11 (K001, K002) values ('G2', '001')");
    Reopen();
    W()->show();
    ASSERT_TRUE(plxtest::WaitUntil([&] { return Groups()->RowCount() == 2; }));
    ClickGroup("G2");
    ASSERT_EQ(W()->m_EdtNumber->text().toStdString(), "G2");
    ASSERT_TRUE(plxtest::WaitUntil([&] { return Details()->RowCount() == 1; }));
    Exec("delete from J10 where J001 = 'G2'");
    plxui::Put(plxrec::kGupLoad);
    ASSERT_TRUE(plxtest::WaitUntil([&] { return Groups()->RowCount() == 1; }));
    EXPECT_EQ(Groups()->Selected(), -1);
    EXPECT_TRUE(W()->m_EdtNumber->text().isEmpty());
    EXPECT_TRUE(W()->m_EdtName->text().isEmpty());
    EXPECT_EQ(Details()->RowCount(), 0);
}

TEST_F(MemberGupWindow, RemovingMembersAndDeletingGroupsReachTheStore)
{
    FourDelegates();
    Exec("insert into J10 (J001, J002) values ('G1', 'one')");
    Exec("insert into J10 (J001, J002) values ('G2', 'two')");
    for (auto [g, m] : {std::pair{"G1", "001"}, {"G1", "002"}, {"G2", "003"}})
        Exec("insert into K11 (K001, K002) values (:g, :m)", {{"g", g}, {"m", m}});
    Reopen();
    W()->show();
    ASSERT_TRUE(plxtest::WaitUntil([&] { return Groups()->RowCount() == 2 && W()->m_DetailCopy.size() == 2; }));

    // The checks, in their order.
    Groups()->Select(-1);
    EXPECT_EQ(W()->DeleteDetails(), 0);
    EXPECT_EQ(LastBox()->Text, Text(&TLanguage::FRM_MemberGup_text31));
    ClickGroup("G1");
    ASSERT_EQ(Captions(Details()), (std::vector<std::string>{"001", "002"}));
    Details()->Select(-1);
    EXPECT_EQ(W()->DeleteDetails(), 0);
    EXPECT_EQ(LastBox()->Text, Text(&TLanguage::FRM_MemberGup_text32));
    Details()->Select(0);
    EXPECT_EQ(W()->DeleteDetails(), 0);
    EXPECT_EQ(LastBox()->Text, Text(&TLanguage::FRM_MemberGup_text33));
    EXPECT_EQ(LastBox()->Kind, plxmsg::TKind::Warning);

    Details()->SetChecked(0, true);
    Modal([&] { W()->m_BtnDeleteDetails->click(); });
    EXPECT_EQ(Captions(Details()), (std::vector<std::string>{"002"}));
    ASSERT_TRUE(plxtest::WaitUntil([&] { return Links("G1") == std::set<std::string>{"002"}; }));

    // Deleting groups: asked first, rows gone at once, then from the store.
    Groups()->SetChecked(RowOf(Groups(), "G2"), true);
    m_Boxes.Answers = {plxmsg::mrCancel};
    EXPECT_EQ(W()->DeleteGroups(), 0);
    EXPECT_EQ(Groups()->RowCount(), 2);
    EXPECT_EQ(W()->DeleteGroups(), 1);
    EXPECT_EQ(Captions(Groups()), (std::vector<std::string>{"G1"}));
    // The group shown was not deleted: it stays shown.
    EXPECT_EQ(W()->m_EdtNumber->text().toStdString(), "G1");
    EXPECT_EQ(Captions(Details()), (std::vector<std::string>{"002"}));
    ASSERT_TRUE(WaitForBox(Text(&TLanguage::Msg80)));
    ASSERT_TRUE(plxtest::WaitUntil([&] { return Rows("select * from J10").size() == 1; }));
    EXPECT_TRUE(Links("G2").empty());
    EXPECT_EQ(Links("G1"), std::set<std::string>{"002"});

    // An empty details list saved: the group loses every member.
    ClickGroup("G1");
    Details()->ClearRows();
    Modal([&] { W()->SaveDetails(); });
    ASSERT_TRUE(plxtest::WaitUntil([&] { return Rows("select * from K11").empty(); }));
}

TEST_F(MemberGupWindow, GroupEditingChecksAndQuestions)
{
    Exec("insert into J10 (J001, J002) values ('G1', 'one')");
    Reopen();
    W()->show();
    ASSERT_TRUE(plxtest::WaitUntil([&] { return Groups()->RowCount() == 1; }));

    Groups()->Select(-1);
    EXPECT_EQ(W()->EditGroup(), 0);
    EXPECT_EQ(LastBox()->Text, Text(&TLanguage::Msg127));

    ASSERT_EQ(W()->NewGroup(), 1);
    EXPECT_EQ(Groups()->Caption(1), Text(&TLanguage::FRM_ProposalNew_Text6));
    EXPECT_TRUE(W()->m_EdtNumber->isEnabled());
    EXPECT_EQ(W()->EditGroup(), 0);   // no edit while a new group is pending
    struct TCase {
        std::string Number;   // owned: a case may hold a text made at run time
        const char* Name;
        std::string Message;
    };
    const std::vector<TCase> cases = {
        {"  ", "x", Text(&TLanguage::Msg128)},
        {" G1 ", "x", Text(&TLanguage::FRM_MemberGup_text30)},
        {Text(&TLanguage::FRM_ProposalNew_Text6), "x", Text(&TLanguage::FRM_MemberGup_text30)},
        {"G2", " ", Text(&TLanguage::Msg129)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Number);
        W()->m_EdtNumber->setText(QString::fromStdString(c.Number));
        W()->m_EdtName->setText(QString::fromUtf8(c.Name));
        m_Boxes.Boxes.clear();
        EXPECT_EQ(W()->SaveGroup(), 0);
        ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
        EXPECT_EQ(m_Boxes.Boxes[0].Text, c.Message);
        EXPECT_EQ(m_Boxes.Boxes[0].Kind, plxmsg::TKind::Warning);
        EXPECT_EQ(W()->NewRow(), 1);
    }
    EXPECT_EQ(g_MemberGupOpt->AddList.Count(), 0u);

    // A click on another group asks; Cancel keeps the new group.
    m_Boxes.Answers = {plxmsg::mrCancel};
    ClickGroup("G1");
    EXPECT_EQ(LastBox()->Text, Text(&TLanguage::Msg93));
    EXPECT_EQ(Groups()->Selected(), 1);
    // A reload keeps the new group's row and what is typed; closing asks,
    // OK ends the new group.
    plxwnd::Post(W_MemberGup, 0x8182);
    QCoreApplication::sendPostedEvents(W());
    EXPECT_EQ(Groups()->RowCount(), 2);
    EXPECT_EQ(W()->NewRow(), 1);
    EXPECT_EQ(W()->m_EdtNumber->text().toStdString(), "G2");
    m_Boxes.Answers = {plxmsg::mrOK};
    W()->close();
    EXPECT_FALSE(W()->isVisible());
    EXPECT_EQ(W()->NewRow(), -1);

    // Renaming: the number cannot change.
    W()->show();
    ClickGroup("G1");
    ASSERT_EQ(W()->EditGroup(), 1);
    EXPECT_FALSE(W()->m_EdtNumber->isEnabled());
    EXPECT_EQ(W()->NewGroup(), 0);    // no new group while an edit is pending
    EXPECT_EQ(W()->DeleteGroups(), 0);
    m_Boxes.Answers = {plxmsg::mrCancel};
    W()->m_BtnBack->click();
    EXPECT_EQ(LastBox()->Text, Text(&TLanguage::Msg94));
    EXPECT_TRUE(W()->isVisible());
    W()->m_EdtName->setText(QStringLiteral(" 改名 "));
    ASSERT_EQ(W()->SaveGroup(), 1);
    ASSERT_TRUE(WaitForBox(Text(&TLanguage::Msg82)));
    ASSERT_TRUE(plxtest::WaitUntil([&] { return Groups()->SubItem(0, 0) == "改名"; }));
    EXPECT_EQ(Rows("select J002 from J10")[0]["J002"], "改名");

    // A number already stored, added by other means, is refused by the store
    // without a second row.
    g_MemberGupOpt->AddList.Append(TOneMemberGup("G1", "dup"));
    g_MsgCon->PutMsg(0x8184, 0);
    ASSERT_TRUE(WaitForBox(Text(&TLanguage::Msg78)));
    EXPECT_EQ(Rows("select * from J10").size(), 1u);
}

TEST_F(MemberGupWindow, TheFilterShowsTheDelegatesItFindsAsTyped)
{
    FourDelegates();
    // An empty text does nothing, whatever the kind.
    W()->m_EdtFilter->setText(QStringLiteral("   "));
    EXPECT_EQ(W()->FilterMembers(), 0);
    EXPECT_EQ(g_MsgCon->Count(), 0);

    struct TCase {
        int Kind;
        const char* Text;
        std::vector<std::string> Found;
    };
    const std::vector<TCase> cases = {
        {1, "O'B", {"004"}},           // a quote
        {2, "%_[", {"004"}},           // wildcard characters matched as typed
        {2, "团", {"001", "002", "003", "004"}},
        {1, "%", {}},
        {5, "一厂", {"001"}},
        {0, "x", {"001", "002", "003", "004"}},
    };
    // Each filter is judged on its own answer: an empty queue alone does not
    // tell that the worker that took the request has answered.
    TReplies replies(plxrec::kMemberQuery);
    W()->installEventFilter(&replies);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        W()->m_CmbFilterKind->setCurrentIndex(c.Kind);
        W()->m_EdtFilter->setText(QString::fromUtf8(c.Text));
        Members()->ClearRows();
        const int before = replies.Count;
        ASSERT_EQ(W()->FilterMembers(), 1);
        ASSERT_TRUE(plxtest::WaitUntil([&] { return replies.Count > before; }));
        EXPECT_EQ(Captions(Members()), c.Found);
        EXPECT_EQ(W()->m_CmbFilterKind->currentIndex(), c.Kind);
    }
    W()->removeEventFilter(&replies);
    // The next full load shows everyone and the filter kind returns to "all".
    W()->m_CmbFilterKind->setCurrentIndex(3);
    Members()->ClearRows();
    g_MsgCon->PutMsg(0x8140, 0);
    ASSERT_TRUE(plxtest::WaitUntil([&] { return Members()->RowCount() == 4; }));
    EXPECT_EQ(W()->m_CmbFilterKind->currentIndex(), 0);
}

TEST_F(MemberGupWindow, StoreFailuresShowTheirMessages)
{
    const struct {
        int Code;
        std::string TLanguage::*Message;
    } cases[] = {{0x8180, &TLanguage::Msg123}, {0x8183, &TLanguage::Msg123}, {0x818F, &TLanguage::Msg124},
                 {0x8192, &TLanguage::Msg124}, {0x8186, &TLanguage::Msg79},  {0x8189, &TLanguage::Msg83},
                 {0x818C, &TLanguage::Msg81},  {0x8195, &TLanguage::Msg58},  {0x8198, &TLanguage::Msg81}};
    for (const auto& c : cases) {
        m_Boxes.Boxes.clear();
        plxwnd::Post(W_MemberGup, c.Code);
        ASSERT_TRUE(WaitForBox(Text(c.Message)));
        EXPECT_EQ(LastBox()->Kind, plxmsg::TKind::Error);
    }
    // Showing the window disables the two detail buttons until a group is chosen.
    W()->show();
    EXPECT_FALSE(W()->m_BtnSaveDetails->isEnabled());
    EXPECT_FALSE(W()->m_BtnDeleteDetails->isEnabled());
}

class MemberGupScreens : public MemberGupWindow, public ::testing::WithParamInterface<const char*> {
protected:
    std::string Language() const override { return GetParam(); }
};

TEST_P(MemberGupScreens, Screenshot)
{
    AddDelegate("D0001", "Margaret Johnson", Text(&TLanguage::Global_Text1), "甲团");
    AddDelegate("D0002", "李四", Text(&TLanguage::Global_Text2), "乙团");
    AddDelegate("D0003", "王五", Text(&TLanguage::Global_Text1), "丙团");
    Exec("insert into J10 (J001, J002) values ('01', '主席团')");
    Exec("insert into J10 (J001, J002) values ('02', '列席代表')");
    Exec("insert into K11 (K001, K002) values ('01', 'D0002')");
    Reopen();
    ASSERT_TRUE(plxtest::WaitUntil([&] { return Groups()->RowCount() == 2 && W()->m_MemberCopy.size() == 3; }));
    W()->showNormal();
    ASSERT_TRUE(plxtest::WaitUntil([&] { return Members()->RowCount() == 3; }));
    // The smallest screen the maximized window opens on.
    W()->resize(1024, 768);
    ClickGroup("01");
    Members()->SetChecked(0, true);
    QCoreApplication::processEvents();
    EXPECT_EQ(W()->windowTitle().toStdString(), Text(&TLanguage::FRM_MemberGup_text1));
    plxtest::Shot(W(), std::string("membergup_") + GetParam());
    plxtest::ExpectTextsFit(W(), std::string("membergup_") + GetParam());
    W()->resize(1600, 1000);
    QCoreApplication::processEvents();
    plxtest::Shot(W(), std::string("membergup_large_") + GetParam());
    plxtest::ExpectTextsFit(W(), std::string("membergup_large_") + GetParam());
}

INSTANTIATE_TEST_SUITE_P(Languages, MemberGupScreens, ::testing::Values("Chinese", "English"));
}
