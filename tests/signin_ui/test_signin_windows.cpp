// The windows the sign-in control window opens, and the remote sign-in
// settings window: the seat card's photo and placement, the picture viewer,
// the not-signed list before any start, the manual sign-in list, and the
// remote tasks and their delegates edited as an operator does.
#include "SeatsFixture.h"
#include "SignControlFixture.h"
#include "TFRM_MemberGupListViewU.h"
#include "TFRM_MembersPhotoU.h"
#include "TFRM_PicViewU.h"
#include "TFRM_SignByMemSetU.h"
#include "TRollGroupU.h"
#include "TSignByMemCodesU.h"
#include "TextFit.h"

#include <QBuffer>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>

#include <fstream>
#include <iterator>

using namespace signctl;

namespace {
QRgb CentrePixel(const QLabel* l)
{
    const QImage img = l->pixmap().toImage();
    return img.isNull() ? 0 : (img.pixel(img.width() / 2, img.height() / 2) & 0xFFFFFFu);
}
}

class SignWindows : public TSignControlTest {};

// The photo is the plain name in the photo folder; a name with a folder
// part, a missing or unreadable file give the default picture by sex.
TEST_F(SignWindows, TheSeatCardShowsThePhotoOrTheDefaultPicture)
{
    std::filesystem::create_directories(g_PhotoPath);
    ASSERT_TRUE(SeatsFixture::WriteJpeg(g_PhotoPath + "p1.jpg", 40, 50, 0xFF0000));
    ASSERT_TRUE(SeatsFixture::WriteJpeg(m_Dir.File("outside.jpg"), 40, 50, 0x0000FF));
    std::ofstream(g_PhotoPath + "broken.jpg") << "not a picture";
    TOneMember m;
    m.D001 = "M0001";
    m.D002 = "张三";
    m.D003 = g_Language->Global_Text2;
    m.D004 = "";
    m.D011 = "某单位";
    m.D012 = "主任";
    struct TCase { const char* Photo; bool Own; };
    for (TCase c : {TCase{"p1.jpg", true}, TCase{"../outside.jpg", false}, TCase{"missing.jpg", false},
                    TCase{"broken.jpg", false}, TCase{"", false}}) {
        m.D020 = c.Photo;
        ASSERT_EQ(FRM_ShowSeat->SetSeat("0001", "1", m), 1);
        if (c.Own) {
            EXPECT_EQ(FRM_ShowSeat->m_PhotoShown, g_PhotoPath + "p1.jpg");
            EXPECT_GT(qRed(CentrePixel(FRM_ShowSeat->m_Photo)), 200);
        } else {
            EXPECT_EQ(FRM_ShowSeat->m_PhotoShown, g_AppPath + "Images/Pic_Women.bmp") << c.Photo;
        }
    }
    EXPECT_EQ(FRM_ShowSeat->m_Delegation->text().toStdString(), "某单位") << "no delegation: the unit";
    EXPECT_NE(FRM_ShowSeat->windowTitle().toStdString().find("0001"), std::string::npos);
    // No delegate: the captions and the male picture.
    ASSERT_EQ(FRM_ShowSeat->SetSeat("0002", "2", TOneMember()), 1);
    EXPECT_EQ(FRM_ShowSeat->m_PhotoShown, g_AppPath + "Images/Pic_Men.bmp");
    EXPECT_EQ(FRM_ShowSeat->m_Name->text().toStdString(), TCheckListDlg::Text(&TLanguage::FRM_ShowSeat_text3, "姓名"));
    // No current task: both sign buttons off; the hand sign only closes.
    FRM_ShowSeat->EnableSignButtons();
    EXPECT_FALSE(FRM_ShowSeat->m_BtnCtrl->isEnabled());
    FRM_ShowSeat->show();
    EXPECT_EQ(FRM_ShowSeat->HandSign(), 1);
    EXPECT_FALSE(FRM_ShowSeat->isVisible());
    QCoreApplication::processEvents();
    EXPECT_EQ(m_Rig->Queue.Count(), 0);
}

// One photo rule for every window that shows a delegate, in either
// language: the photo file, else the photo stored with the delegate, else
// the default picture of the sex (stored as either language's text).
class SignWindowsBothLanguages : public TSignControlTest, public ::testing::WithParamInterface<std::string> {
protected:
    std::string Language() const override { return GetParam(); }
};

TEST_P(SignWindowsBothLanguages, TheSeatCardShowsAPhotoByTheOneRule)
{
    std::filesystem::create_directories(g_PhotoPath);
    const std::string jpeg = m_Dir.File("stored.jpg");
    ASSERT_TRUE(SeatsFixture::WriteJpeg(jpeg, 40, 50, 0x00FF00));
    std::ifstream in(jpeg, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TOneMember m;
    m.D001 = "M0001";
    m.D002 = "张三";
    struct TCase {
        const char* Sex;
        const char* Photo;   // D020
        bool Stored;         // D017 holds a picture
        std::string Shown;
    } cases[] = {
        {"男", "", false, g_AppPath + "Images/Pic_Men.bmp"},
        {"Male", "", false, g_AppPath + "Images/Pic_Men.bmp"},
        {"女", "", false, g_AppPath + "Images/Pic_Women.bmp"},
        {"Female", "missing.jpg", false, g_AppPath + "Images/Pic_Women.bmp"},
        {"男", "", true, TFRM_MembersPhoto::kStoredPhoto},
        {"男", "missing.jpg", true, TFRM_MembersPhoto::kStoredPhoto},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Sex) + " " + c.Photo + (c.Stored ? " stored" : ""));
        m.D003 = c.Sex;
        m.D020 = c.Photo;
        m.D017 = c.Stored ? bytes : std::string();
        ASSERT_EQ(FRM_ShowSeat->SetSeat("0001", "1", m), 1);
        EXPECT_EQ(FRM_ShowSeat->m_PhotoShown, c.Shown);
        if (c.Stored)
            EXPECT_GT(qGreen(CentrePixel(FRM_ShowSeat->m_Photo)), 200);
    }
}

// Each caption of the card stands whole on one line, the card widening as
// its captions need and staying well inside a screen of 1024 x 768.
TEST_P(SignWindowsBothLanguages, TheSeatCardsCaptionsStandWholeOnOneLine)
{
    TOneMember m;
    m.D001 = "M0001";
    m.D002 = "张三";
    ASSERT_EQ(FRM_ShowSeat->SetSeat("0001", "1", m), 1);
    FRM_ShowSeat->ShowAt(100, 100);
    if (GetParam() == "English")
        EXPECT_EQ(FRM_ShowSeat->m_BtnCtrl->text().left(16).toStdString(), "Sign in via unit");
    plxtest::ExpectTextsFit(FRM_ShowSeat, "showseat_" + GetParam());
    plxtest::ExpectButtonsOnOneLine(FRM_ShowSeat, "showseat_" + GetParam());
    const int font = FRM_ShowSeat->m_BtnCancel->font().pointSize();
    for (QPushButton* b : {FRM_ShowSeat->m_BtnCtrl, FRM_ShowSeat->m_BtnHand})
        EXPECT_EQ(b->font().pointSize(), font) << b->text().toStdString() << ": in the card's own font";
    EXPECT_LE(FRM_ShowSeat->frameGeometry().width(), 1024 - 40);
    EXPECT_TRUE(FRM_ShowSeat->rect().contains(FRM_ShowSeat->m_Group->geometry()));
    plxtest::Shot(FRM_ShowSeat, "showseat_card_" + GetParam());
    FRM_ShowSeat->grab().save(QString::fromStdString("/tmp/sp_showseat_" + GetParam() + ".png"));
    FRM_ShowSeat->hide();
}

INSTANTIATE_TEST_SUITE_P(Languages, SignWindowsBothLanguages, ::testing::Values("Chinese", "English"));

// A background picture that does not exist leaves the card whole; the
// conference title arrives with the load's message.
TEST_F(SignWindows, TheSeatCardIsBuiltWholeWithoutItsPictures)
{
    g_Config->BgpicPath = m_Dir.File("no-such-background.bmp");
    TFRM_ShowSeat card;
    ASSERT_NE(card.m_BtnCancel, nullptr);
    EXPECT_EQ(card.m_BtnCancel->text().toStdString(), TCheckListDlg::Text(&TLanguage::FRM_ShowSeat_text8, "取消"));
    plxwnd::Post(W_ShowSeat, 0x8121);
    QCoreApplication::processEvents();
    EXPECT_EQ(card.m_Title->text().toStdString(), "第一次全体会议");
}

// The card opens at the pointer, above it near the bottom of the work
// area and left of it near the right edge; the first card is centred.
TEST_F(SignWindows, TheSeatCardKeepsInsideTheWorkArea)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    FRM_ShowSeat->ShowAt(100, 100);
    FRM_ShowSeat->hide();
    const int w = FRM_ShowSeat->frameGeometry().width(), h = FRM_ShowSeat->frameGeometry().height();
    struct TCase { int X, Y, Left, Top; };
    for (TCase c : {TCase{100, 100, 100, 100}, TCase{100, area.bottom() - 20, 100, area.bottom() - 20 - h},
                    TCase{area.right() - 10, 100, area.right() - 10 - w, 100}}) {
        FRM_ShowSeat->ShowAt(c.X, c.Y);
        EXPECT_EQ(FRM_ShowSeat->frameGeometry().left(), c.Left) << c.X << "," << c.Y;
        EXPECT_EQ(FRM_ShowSeat->frameGeometry().top(), c.Top) << c.X << "," << c.Y;
        FRM_ShowSeat->hide();
    }
}

TEST_F(SignWindows, ThePictureViewerLoadsAndClearsItsCallersStream)
{
    TFRM_PicView v;
    EXPECT_EQ(v.ShowPicture(nullptr, 0), 0);
    EXPECT_EQ(v.ClearClick(), 0) << "no stream yet: nothing to clear";
    QByteArray stream;
    ASSERT_EQ(v.ShowPicture(&stream, 0x0000FF), 1);   // red as a stored colour
    EXPECT_EQ(CentrePixel(v.m_Picture), 0xFF0000u);
    ASSERT_TRUE(SeatsFixture::WriteJpeg(m_Dir.File("pic.jpg"), 30, 20, 0x00FF00));
    plxmsg::TRecorder rec;
    rec.Files = {m_Dir.File("pic.jpg")};
    ASSERT_EQ(v.LoadClick(), 1);
    ASSERT_TRUE(stream.startsWith("BM")) << "a JPEG is kept as a bitmap";
    EXPECT_GT(qGreen(CentrePixel(v.m_Picture)), 200);
    rec.Files = {"   "};
    EXPECT_EQ(v.LoadClick(), 0);
    std::ofstream(m_Dir.File("junk.bmp")) << "junk";
    const QByteArray before = stream;
    EXPECT_EQ(v.LoadPictureFile(m_Dir.File("junk.bmp")), -1);
    EXPECT_EQ(v.LoadPictureFile(m_Dir.File("none.bmp")), 0);
    EXPECT_EQ(stream, before);
    ASSERT_EQ(v.ClearClick(), 1);
    EXPECT_TRUE(stream.isEmpty());
    const QImage shown = v.m_Picture->pixmap().toImage();
    EXPECT_EQ(shown.pixel(0, 0) & 0xFFFFFFu, 0u) << "a black frame";
    EXPECT_EQ(shown.pixel(shown.width() / 2, shown.height() / 2) & 0xFFFFFFu, 0xFF0000u);
}

TEST_F(SignWindows, TheNotSignedListIsEmptyBeforeAnyStart)
{
    FRM_MemUnSign->show();
    EXPECT_EQ(FRM_MemUnSign->m_List->rowCount(), 0);
}

// The manual sign-in list shows the delegates of the task not signed, with
// the icon of their sex; a sign-in made at a door meanwhile is kept.
TEST_F(SignWindows, ManualSignInListsTheDelegatesNotSignedIn)
{
    ASSERT_EQ(g_SignByMemOpt->SetTaskState(0, 2), 1);
    ASSERT_EQ(g_SignByMemOpt->RecordMemberSign("192.168.1.20", MemberId(2)), 1);
    ASSERT_EQ(FRM_HandleSign->LoadList("R1"), 1);
    TFRM_MemberGupListView* l = FRM_HandleSign->List();
    ASSERT_EQ(l->RowCount(), 9);
    for (int i = 0; i < l->RowCount(); ++i) {
        const int n = std::stoi(l->Caption(i).substr(1));
        EXPECT_EQ(l->ImageOf(i), n % 2 ? 0 : 1) << l->Caption(i);
        EXPECT_EQ(l->SubItem(i, 6), "") << "no sign-in time for a delegate not signed";
    }
    ASSERT_EQ(FRM_HandleSign->LoadList("nothing"), 1);
    EXPECT_EQ(l->RowCount(), 0);
}

// --- the remote sign-in settings window ------------------------------------------

class RemoteSettings : public TSignControlTest {
protected:
    void SetUp() override
    {
        TSignControlTest::SetUp();
        m_Old = TFRM_SignByMemSet::ChooseColour;
        FRM_SignByMemSet = new TFRM_SignByMemSet();
        for (int code : {0x8170, 0x813E, 0x81DC})
            plxwnd::Post(W_SignByMemSet, code);
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        delete FRM_SignByMemSet;
        TFRM_SignByMemSet::ChooseColour = m_Old;
        TSignControlTest::TearDown();
    }
    TFRM_SignByMemSet* S() { return FRM_SignByMemSet; }
    int Row(const std::string& id)
    {
        for (int i = 0; i < S()->m_lvTasks->RowCount(); ++i)
            if (S()->m_lvTasks->Caption(i) == id)
                return i;
        return -1;
    }
    void Fill(const std::string& id, const std::string& name)
    {
        S()->m_edNumber->setText(QString::fromStdString(id));
        S()->m_edName->setText(QString::fromStdString(name));
        S()->m_cbSource->setCurrentIndex(0);
    }
    std::function<bool(QColor&)> m_Old;
};

// A window never shown keeps no row per delegate: the list is filled when
// the window is shown or the list is asked for, and then follows the store.
TEST_F(RemoteSettings, TheDelegateListWaitsUntilShownOrAskedFor)
{
    auto* held = S()->m_grpAllMembers->findChild<TFRM_MemberGupListView*>();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->RowCount(), 0);
    plxwnd::Post(W_SignByMemSet, 0x8141);   // a reload while it waits does nothing
    QCoreApplication::processEvents();
    EXPECT_EQ(held->RowCount(), 0);

    S()->show();
    ASSERT_GT(SeatedCount(), 0);
    EXPECT_EQ(held->RowCount(), SeatedCount());
    EXPECT_EQ(S()->AllMembersList(), held);
    S()->hide();

    // Once filled, a reload refreshes it at once, shown or not.
    held->ClearRows();
    plxwnd::Post(W_SignByMemSet, 0x8141);
    QCoreApplication::processEvents();
    EXPECT_EQ(held->RowCount(), SeatedCount());
}

TEST_F(RemoteSettings, ANewTaskIsSavedAndATakenNumberRefused)
{
    ASSERT_EQ(S()->m_lvTasks->RowCount(), 1);
    EXPECT_EQ(S()->AllMembersList()->RowCount(), SeatedCount());
    ASSERT_EQ(S()->NewTask(), 1);
    ASSERT_EQ(S()->m_lvTasks->RowCount(), 2);
    Fill("R1", "重复");
    EXPECT_EQ(S()->SaveTask(), 0);
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes.Boxes[0].Text, g_Language->Msg144);
    Fill("  ", "x");
    EXPECT_EQ(S()->SaveTask(), 0);
    EXPECT_EQ(m_Boxes.Boxes.back().Text, g_Language->Msg143);
    // A refresh while the new task is entered keeps its row; Save inserts.
    plxwnd::Post(W_SignByMemSet, plxremote::kTasksLoaded);
    QCoreApplication::processEvents();
    ASSERT_EQ(S()->NewRow(), 1);
    Fill(" R2 ", "午间签到");
    TFRM_SignByMemSet::ChooseColour = [](QColor& c) { c = QColor(1, 2, 3); return true; };
    ASSERT_EQ(S()->PickColour(0), 1);
    ASSERT_EQ(S()->SaveTask(), 1);
    EXPECT_EQ(S()->m_lvTasks->RowCount(), 1) << "the placeholder goes at once";
    ASSERT_TRUE(Until([&] { return Row("R2") >= 0; }));
    EXPECT_EQ(m_Boxes.Boxes.back().Text, g_Language->Msg133);
    const auto rows = Rows("select Q002, Q003, Q006 from Q16 where Q001 = 'R2'");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("Q002"), "午间签到");
    EXPECT_EQ(rows[0].at("Q003"), "1");
    EXPECT_EQ(rows[0].at("Q006"), std::to_string(1 | (2 << 8) | (3 << 16)));
}

// An edit of a running task keeps its state and count; Delete with nothing
// ticked does nothing and says so.
TEST_F(RemoteSettings, AnEditKeepsTheStateAndDeleteNeedsATick)
{
    ASSERT_EQ(g_SignByMemOpt->SetTaskState(0, 2), 1);
    S()->m_lvTasks->Select(0);
    ASSERT_EQ(S()->OnTaskClick(), 1);
    ASSERT_EQ(S()->EditTask(), 1);
    EXPECT_FALSE(S()->m_edNumber->isEnabled());
    S()->m_edName->setText(QStringLiteral("门口签到（改）"));
    S()->m_cbSource->setCurrentIndex(0);
    EXPECT_EQ(S()->SaveTask(), 0) << "the stored task has no count captions";
    EXPECT_EQ(m_Boxes.Boxes.back().Text, g_Language->Msg147);
    for (QLineEdit* e : S()->m_edCaption)
        e->setText(QStringLiteral("人数"));
    ASSERT_EQ(S()->SaveTask(), 1);
    ASSERT_TRUE(Until([&] { return !m_Boxes.Boxes.empty() && m_Boxes.Boxes.back().Text == g_Language->Msg135; }));
    const auto rows = Rows("select Q002, Q003 from Q16 where Q001 = 'R1'");
    EXPECT_EQ(rows.at(0).at("Q002"), "门口签到（改）");
    EXPECT_EQ(rows.at(0).at("Q003"), "2") << "the running task keeps running";

    // Once the list is reloaded the task saved is the selected row, not a
    // ticked one: Delete with nothing ticked says so, in the remote window's
    // own words (not the key sign-in window's), and deletes nothing.
    ASSERT_TRUE(Until([&] { return S()->SelectedTaskId() == "R1"; }));
    EXPECT_FALSE(S()->m_lvTasks->Checked(0));
    m_Boxes.Boxes.clear();
    EXPECT_EQ(S()->DeleteTask(), 0);
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes.Boxes[0].Text, g_Language->Msg51);
    QCoreApplication::processEvents();
    EXPECT_EQ(Rows("select Q001 from Q16").size(), 1u);
    S()->m_lvTasks->SetChecked(0, true);
    ASSERT_EQ(S()->DeleteTask(), 1);
    ASSERT_TRUE(Until([&] { return Rows("select Q001 from Q16").empty(); }));
}

// Both delegate lists show each delegate's name, delegation and position.
TEST_F(RemoteSettings, BothDelegateListsShowNameDelegationAndPosition)
{
    std::map<std::string, std::vector<std::string>> shown;
    ASSERT_EQ(g_MemberVectorOpt->LockItems(), 0);
    for (const TOneMember& m : g_MemberVectorOpt->Items)
        shown[m.D001] = {m.D002, m.D004, m.D012};
    g_MemberVectorOpt->UnlockItems();
    S()->m_lvTasks->Select(0);
    ASSERT_EQ(S()->OnTaskClick(), 1);
    for (TFRM_MemberGupListView* list : {S()->AllMembersList(), S()->m_lvTaskMembers}) {
        ASSERT_GT(list->RowCount(), 0);
        for (int r = 0; r < list->RowCount(); ++r) {
            SCOPED_TRACE(list->Caption(r));
            EXPECT_EQ((std::vector<std::string>{list->SubItem(r, 0), list->SubItem(r, 1), list->SubItem(r, 2)}),
                      shown.at(list->Caption(r)));
            EXPECT_FALSE(list->SubItem(r, 2).empty());
        }
    }
}

// Delegates dragged in (the ticked ones), removed, and saved to R17.
TEST_F(RemoteSettings, TheTasksDelegatesAreAddedRemovedAndSaved)
{
    S()->m_lvTasks->Select(0);
    ASSERT_EQ(S()->OnTaskClick(), 1);
    ASSERT_EQ(S()->m_lvTaskMembers->RowCount(), 10);
    S()->AllMembersList()->SetChecked(0, true);    // M0001, a member already
    S()->AllMembersList()->SetChecked(11, true);   // M0012
    S()->AllMembersList()->SetChecked(12, true);   // M0013
    ASSERT_EQ(S()->AddDroppedMembers(), 1);
    EXPECT_EQ(S()->m_lvTaskMembers->RowCount(), 12);
    S()->m_lvTaskMembers->SetChecked(0, true);
    ASSERT_EQ(S()->RemoveCheckedMembers(), 1);
    EXPECT_EQ(S()->m_lvTaskMembers->RowCount(), 11);
    ASSERT_EQ(S()->SaveMembers(), 1);
    ASSERT_TRUE(Until([&] { return !m_Boxes.Boxes.empty() && m_Boxes.Boxes.back().Text == g_Language->Msg139; }));
    EXPECT_EQ(Rows("select R002 from R17 where R001 = 'R1'").size(), 11u);
    EXPECT_TRUE(Rows("select R002 from R17 where R002 = 'M0001'").empty());
    // With no task row selected a drop adds nothing.
    S()->m_lvTasks->Select(-1);
    EXPECT_EQ(S()->AddDroppedMembers(), 0);
}
