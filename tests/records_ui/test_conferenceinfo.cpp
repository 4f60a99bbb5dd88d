// The conference-information window on a real project file with real
// workers: what is entered is stored and shown again after the project is
// closed and reopened, every check of a save shows its own message, the
// store's failures show theirs, the notice opens the stored information
// through the shell, and the buttons move on to the other windows.
#include "TextFit.h"
#include "test_conferenceinfo_fixture.h"

#include "RecordsFormsU.h"
#include "TFRM_CalendarDateEditU.h"
#include "TFRM_CalendarU.h"
#include "TFRM_ConferenceInfoU.h"
#include "TFileOpsU.h"
#include "TRecordsCodesU.h"
#include "TUiUtilU.h"
#include "TWndRegistryU.h"
#include "BoxClicker.h"
#include "TDialogServiceU.h"
#include "XInput.h"
#include "XSession.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <zip.h>

namespace {
using namespace recui;

std::string ZipPart(const std::string& path, const std::string& part)
{
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &err);
    if (!z)
        return {};
    std::string out;
    if (zip_file_t* f = zip_fopen(z, part.c_str(), 0)) {
        char buf[65536];
        zip_int64_t n;
        while ((n = zip_fread(f, buf, sizeof buf)) > 0)
            out.append(buf, size_t(n));
        zip_fclose(f);
    }
    zip_discard(z);
    return out;
}

void PressEnter(QWidget* w)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(w, &press);
}

class ConferenceInfoWindow : public TRecordsWindowTest {
protected:
    void MakeWindows() override { FRM_ConferenceInfo = new TFRM_ConferenceInfo(); }
    void DeleteWindows() override { delete FRM_ConferenceInfo; }

    TFRM_ConferenceInfo* W() { return FRM_ConferenceInfo; }

    void Fill(const std::string& title, const std::string& place, const std::string& attendees,
              const std::string& description)
    {
        W()->m_MemTitle->setPlainText(QString::fromStdString(title));
        W()->m_EdtPlace->setText(QString::fromStdString(place));
        W()->m_EdtAttendees->setText(QString::fromStdString(attendees));
        W()->m_MemDescription->setPlainText(QString::fromStdString(description));
    }

    // Saves and waits for the saved box and the reload that follows it.
    void SaveAndWait(int savesSoFar)
    {
        ASSERT_EQ(W()->SaveInfo(), 1);
        ASSERT_TRUE(WaitForBox(Text(&TLanguage::Msg30), savesSoFar + 1));
        // The box's OK puts the reload; its reply refills the fields.
        ASSERT_TRUE(plxtest::WaitUntil([] { return g_MsgCon->Count() == 0; }));
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
};

// A date stored in a form the window does not read is shown as it is and
// saved back unchanged; choosing a date replaces it.
TEST_F(ConferenceInfoWindow, ADateInAnotherFormIsShownAndKeptAsStored)
{
    Exec("insert into B02 (B001, B002, B003, B004, B005, B006) "
         "values ('大会', '北京', '全体代表', '2024年1月2日', '2024-01-05 00:00:00', '说明')");
    Reopen();
    EXPECT_EQ(W()->m_DtpStart->text().toStdString(), "2024年1月2日");
    EXPECT_EQ(W()->m_DtpStart->Text(), "2024年1月2日");
    EXPECT_EQ(W()->m_DtpEnd->date(), QDate(2024, 1, 5));
    W()->m_EdtPlace->setText(QStringLiteral("上海"));
    SaveAndWait(0);
    auto rows = Rows("select B002, B004, B005 from B02");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["B002"], "上海");
    EXPECT_EQ(rows[0]["B004"], "2024年1月2日");
    EXPECT_EQ(rows[0]["B005"], "2024-01-05");   // an older file's midnight is not kept

    plxtest::WaitUntil([&] { return W()->m_EdtPlace->text() == QStringLiteral("上海"); });
    W()->m_DtpStart->setDate(QDate(2024, 1, 2));
    EXPECT_TRUE(W()->m_DtpStart->StoredText().empty());
    SaveAndWait(1);
    EXPECT_EQ(Rows("select B004 from B02")[0]["B004"], "2024-01-02");
}

TEST_F(ConferenceInfoWindow, EnteredInformationIsStoredAndFoundAgainAfterReopening)
{
    // An empty project: empty fields, both dates today.
    EXPECT_TRUE(W()->m_MemTitle->toPlainText().isEmpty());
    EXPECT_EQ(W()->m_DtpStart->date(), QDate::currentDate());
    EXPECT_EQ(W()->m_DtpEnd->date(), QDate::currentDate());
    EXPECT_EQ(W()->m_SpnWarn->value(), 50.0);
    EXPECT_TRUE(W()->m_RdoAuto->isChecked());

    Fill("  第十届 \"代表\" 大会  ", " 北京 ", "全体代表 ", "   说明第一行\n第二行  ");
    W()->m_DtpStart->setDate(QDate(2024, 3, 5));
    W()->m_DtpEnd->setDate(QDate(2024, 3, 11));
    SaveAndWait(0);
    auto rows = Rows("select * from B02");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["B001"], "第十届 \"代表\" 大会");
    EXPECT_EQ(rows[0]["B002"], "北京");
    EXPECT_EQ(rows[0]["B006"], "   说明第一行\n第二行");
    EXPECT_EQ(rows[0]["B007"], "50");
    EXPECT_EQ(rows[0]["B008"], "自动显示");
    // The reload after the saved box shows the stored (trimmed) texts.
    plxtest::WaitUntil([&] { return W()->m_MemTitle->toPlainText().toStdString() == "第十届 \"代表\" 大会"; });
    EXPECT_EQ(W()->m_MemTitle->toPlainText().toStdString(), "第十届 \"代表\" 大会");

    // A second save updates the one row.
    W()->m_EdtPlace->setText(QStringLiteral("上海"));
    SaveAndWait(1);
    EXPECT_EQ(Rows("select * from B02").size(), 1u);

    Reopen();
    EXPECT_EQ(W()->m_MemTitle->toPlainText().toStdString(), "第十届 \"代表\" 大会");
    EXPECT_EQ(W()->m_EdtPlace->text().toStdString(), "上海");
    EXPECT_EQ(W()->m_EdtAttendees->text().toStdString(), "全体代表");
    EXPECT_EQ(W()->m_DtpStart->date(), QDate(2024, 3, 5));
    EXPECT_EQ(W()->m_DtpEnd->date(), QDate(2024, 3, 11));
    EXPECT_EQ(W()->m_MemDescription->toPlainText().toStdString(), "   说明第一行\n第二行");
}

TEST_F(ConferenceInfoWindow, EveryCheckOfTheSaveShowsItsOwnMessage)
{
    struct TCase {
        const char* Name;
        std::function<void(TFRM_ConferenceInfo*)> Empty;
        std::string TLanguage::*Message;
    };
    const std::vector<TCase> cases = {
        {"title", [](auto* w) { w->m_MemTitle->setPlainText(" \t\n "); }, &TLanguage::Msg32},
        {"place", [](auto* w) { w->m_EdtPlace->setText("   "); }, &TLanguage::Msg33},
        {"attendees", [](auto* w) { w->m_EdtAttendees->clear(); }, &TLanguage::Msg34},
        {"start date", [](auto* w) { w->m_DtpStart->SetValue(0); }, &TLanguage::Msg35},
        {"end date", [](auto* w) { w->m_DtpEnd->SetValue(0); }, &TLanguage::Msg36},
        {"description", [](auto* w) { w->m_MemDescription->setPlainText("  \n "); }, &TLanguage::Msg37},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Fill("标题", "地点", "人员", "说明");
        W()->m_DtpStart->SetToday();
        W()->m_DtpEnd->SetToday();
        c.Empty(W());
        // Every field after the empty one is emptied too: the first empty
        // field is the one reported.
        m_Boxes.Boxes.clear();
        EXPECT_EQ(W()->SaveInfo(), 0);
        ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
        EXPECT_EQ(m_Boxes.Boxes[0].Text, Text(c.Message));
        EXPECT_EQ(m_Boxes.Boxes[0].Caption, Text(&TLanguage::Msg0));
        EXPECT_EQ(m_Boxes.Boxes[0].Kind, plxmsg::TKind::Error);
        EXPECT_EQ(g_ConferenceInfoOpt->PendingList.Count(), 0u);
    }
    EXPECT_EQ(g_MsgCon->Count(), 0);
    EXPECT_TRUE(Rows("select * from B02").empty());

    // A blank date shows as an empty field.
    W()->m_DtpStart->SetValue(0);
    EXPECT_EQ(W()->m_DtpStart->Text(), "");
    EXPECT_EQ(W()->m_DtpStart->Value(), 0);
}

TEST_F(ConferenceInfoWindow, EnterSavesInTheOneLineFieldsAndAddsALineInTheTitle)
{
    Fill("标题", "地点", "人员", "说明");
    PressEnter(W()->m_MemTitle);
    EXPECT_EQ(W()->m_MemTitle->toPlainText().count('\n'), 1);
    EXPECT_EQ(g_ConferenceInfoOpt->PendingList.Count(), 0u);
    EXPECT_EQ(BoxCount(Text(&TLanguage::Msg30)), 0);

    PressEnter(W()->m_EdtPlace);
    ASSERT_TRUE(WaitForBox(Text(&TLanguage::Msg30)));
    PressEnter(W()->m_DtpEnd);
    ASSERT_TRUE(WaitForBox(Text(&TLanguage::Msg30), 2));
    EXPECT_EQ(Rows("select * from B02").size(), 1u);
}

TEST_F(ConferenceInfoWindow, StoredSettingsAreShownWithinTheirLimitsAndWrittenBack)
{
    Exec("insert into B02 (B001, B002, B003, B004, B005, B006, B007, B008) "
         "values ('T', 'P', 'A', '2024-01-02 00:00:00', '2024-01-03 00:00:00', 'D', '0', '其他')");
    Reopen();
    EXPECT_EQ(W()->m_SpnWarn->value(), 1.0);         // 0 is kept within 1 to 100
    EXPECT_TRUE(W()->m_RdoAuto->isChecked());         // an unknown text leaves the radios
    W()->m_RdoChairman->setChecked(true);
    ASSERT_EQ(W()->SaveInfo(), 1);
    ASSERT_TRUE(WaitForBox(Text(&TLanguage::Msg30)));
    auto rows = Rows("select * from B02");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["B007"], "1");
    EXPECT_EQ(rows[0]["B008"], "主持人");
}

TEST_F(ConferenceInfoWindow, StoreFailuresShowTheirMessagesAndKeepWhatWasTyped)
{
    Fill("标题", "地点", "人员", "说明");
    const struct {
        int Code;
        std::string TLanguage::*Message;
    } cases[] = {{0x8125, &TLanguage::Msg29}, {0x8129, &TLanguage::Msg29}, {0x8128, &TLanguage::Msg31}};
    for (const auto& c : cases) {
        m_Boxes.Boxes.clear();
        plxwnd::Post(W_ConferenceInfo, c.Code);
        ASSERT_TRUE(WaitForBox(Text(c.Message)));
        EXPECT_EQ(LastBox()->Kind, plxmsg::TKind::Error);
    }
    EXPECT_EQ(W()->m_MemTitle->toPlainText().toStdString(), "标题");

    // A text longer than its column makes the save fail: Msg31.
    W()->m_EdtPlace->setText(QString(201, QChar('x')));
    m_Boxes.Boxes.clear();
    ASSERT_EQ(W()->SaveInfo(), 1);
    ASSERT_TRUE(WaitForBox(Text(&TLanguage::Msg31)));
    EXPECT_TRUE(Rows("select * from B02").empty());
}

TEST_F(ConferenceInfoWindow, NoticeOpensTheStoredInformationThroughTheShell)
{
    std::vector<std::string> opened;
    auto old = plxfile::SetShellOpener([&](const std::string& p) {
        opened.push_back(p);
        return true;
    });
    W()->show();
    // Nothing stored: the notice still opens, with empty texts.
    W()->NoticeClick();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(W()->isMinimized());

    W()->showNormal();
    Fill("年会", "会议中心", "全体", "议程说明");
    W()->m_DtpStart->setDate(QDate(2024, 5, 6));
    ASSERT_EQ(W()->SaveInfo(), 1);
    ASSERT_TRUE(WaitForBox(Text(&TLanguage::Msg30)));
    ASSERT_TRUE(plxtest::WaitUntil([] { return g_MsgCon->Count() == 0; }));
    ASSERT_TRUE(plxtest::WaitUntil([] {
        return g_ConferenceInfoOpt->Items.Count() == 1;
    }));
    // Typed but not saved: the notice carries what is stored.
    W()->m_MemTitle->setPlainText(QStringLiteral("未保存的标题"));
    W()->NoticeClick();
    plxfile::SetShellOpener(old);
    ASSERT_EQ(opened.size(), 2u);
    const std::string doc = ZipPart(opened[1], "word/document.xml");
    EXPECT_NE(doc.find("年会"), std::string::npos);
    EXPECT_NE(doc.find("会议中心"), std::string::npos);
    EXPECT_NE(doc.find("2024-05-06"), std::string::npos);
    EXPECT_EQ(doc.find("未保存的标题"), std::string::npos);
    EXPECT_TRUE(W()->isMinimized());
}

// The program's windows step aside (are minimised) for the notice only when
// a program opened it. When none could (the operator is told where the
// notice was written) or the notice could not be written, every window of
// the program stays as it was: on a desktop without a task bar nothing
// would bring a minimised one back.
TEST_F(ConferenceInfoWindow, TheWindowsStepAsideOnlyWhenAProgramOpenedTheNotice)
{
    QWidget other;   // another window of the program
    other.resize(300, 200);
    other.show();
    W()->show();
    enum TMake { mkOpened, mkNoProgram, mkUnwritable };
    const struct {
        const char* What;
        TMake Make;
        bool Minimised;
        std::string Box;
    } cases[] = {
        {"a program opened it", mkOpened, true, ""},
        {"no program could open it", mkNoProgram, false, "没有可以打开会议通知的程序。会议通知已写入：\n"},
        {"it could not be written", mkUnwritable, false, Text(&TLanguage::Msg99)},
    };
    int opened = 0;
    std::string notice;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        W()->showNormal();
        other.showNormal();
        ASSERT_FALSE(W()->isMinimized());
        if (c.Make == mkUnwritable) {
            // A folder in the notice's place.
            ASSERT_FALSE(notice.empty());
            std::filesystem::remove(notice);
            std::filesystem::create_directory(notice);
        }
        auto old = plxfile::SetShellOpener([&](const std::string& p) {
            ++opened;
            notice = p;
            return c.Make == mkOpened;
        });
        m_Boxes.Boxes.clear();
        W()->m_BtnNotice->click();
        plxfile::SetShellOpener(old);
        EXPECT_EQ(W()->isMinimized(), c.Minimised);
        EXPECT_EQ(other.isMinimized(), c.Minimised);
        if (c.Box.empty()) {
            EXPECT_TRUE(m_Boxes.Boxes.empty());
        } else {
            ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
            EXPECT_EQ(m_Boxes.Boxes[0].Text.rfind(c.Box, 0), 0u) << m_Boxes.Boxes[0].Text;
        }
    }
    EXPECT_EQ(opened, 2);
    std::filesystem::remove_all(std::filesystem::path(notice).parent_path());
}

TEST_F(ConferenceInfoWindow, ButtonsMoveOnToTheWindowsOfThisBuild)
{
    FRM_Calendar = new TFRM_Calendar();
    W()->show();
    W()->m_EdtPlace->setText(QStringLiteral("保留"));
    W()->m_BtnCalendar->click();
    EXPECT_TRUE(FRM_Calendar->isVisible());
    EXPECT_FALSE(W()->isVisible());
    EXPECT_EQ(W()->m_EdtPlace->text().toStdString(), "保留");

    // Windows of subsystems that are not built: the button does nothing.
    W()->show();
    for (QPushButton* b : {W()->m_BtnProjectFile, W()->m_BtnProposal, W()->m_BtnSignSet}) {
        ASSERT_FALSE(plxwnd::Exists(b == W()->m_BtnProjectFile ? W_ProjectFile
                                    : b == W()->m_BtnProposal  ? W_Proposal
                                                               : W_SignSet));
        b->click();
        EXPECT_TRUE(W()->isVisible());
    }
    // Once such a window exists, its button shows it.
    TPlxForm stand;
    plxwnd::Register(W_SignSet, &stand);
    W()->m_BtnSignSet->click();
    EXPECT_TRUE(stand.isVisible());
    EXPECT_FALSE(W()->isVisible());
    plxwnd::Unregister(W_SignSet, &stand);

    W()->show();
    W()->m_BtnBack->click();
    EXPECT_FALSE(W()->isVisible());
    delete FRM_Calendar;
}

class ConferenceInfoScreens : public ConferenceInfoWindow, public ::testing::WithParamInterface<const char*> {
protected:
    std::string Language() const override { return GetParam(); }
};

TEST_P(ConferenceInfoScreens, Screenshot)
{
    Fill("第十届代表大会", "北京会议中心", "全体代表", "会议说明");
    W()->showNormal();
    // The smallest screen the maximized window opens on.
    W()->resize(1024, 768);
    QCoreApplication::processEvents();
    EXPECT_EQ(W()->windowTitle().toStdString(), Text(&TLanguage::TFRM_ConferenceInfoU_text1));
    EXPECT_EQ(W()->m_BtnSave->text().toStdString(), Text(&TLanguage::TFRM_ConferenceInfoU_text18));
    EXPECT_FALSE(W()->m_GrpSettings->isVisible());
    // The logo as drawn: its proportions are the picture's, within its frame.
    auto logoKeepsItsShape = [this] {
        QLabel* logo = W()->m_PnlLogo;
        const QSize source = plxui::LoadPicture(g_AppPath + "Images/logo.bmp").size();
        ASSERT_FALSE(source.isEmpty());
        const QSize drawn = logo->hasScaledContents() ? logo->contentsRect().size() : logo->pixmap().size();
        EXPECT_NEAR(double(drawn.width()) / drawn.height(), double(source.width()) / source.height(), 0.02)
            << drawn.width() << " x " << drawn.height();
        EXPECT_LE(drawn.width(), logo->contentsRect().width());
        EXPECT_LE(drawn.height(), logo->contentsRect().height());
    };
    plxtest::Shot(W(), std::string("conferenceinfo_") + GetParam());
    plxtest::ExpectTextsFit(W(), std::string("conferenceinfo_") + GetParam());
    logoKeepsItsShape();
    W()->resize(1600, 1000);
    QCoreApplication::processEvents();
    plxtest::Shot(W(), std::string("conferenceinfo_large_") + GetParam());
    plxtest::ExpectTextsFit(W(), std::string("conferenceinfo_large_") + GetParam());
    logoKeepsItsShape();
}

INSTANTIATE_TEST_SUITE_P(Languages, ConferenceInfoScreens, ::testing::Values("Chinese", "English"));

// The same on a desktop with the operator's hands (clicks through the X
// server), English on a screen of 1024 x 768 and Chinese on one of 1366 x
// 768: Print notice is clicked with no program for the notice, the real box
// comes and its OK is clicked; the window is then the active one, not
// minimised, and so is no other window of the program. With a program for
// the notice the windows do step aside.
template <const char* Lang>
class NoticeOnADesktop : public ConferenceInfoWindow {
protected:
    std::string Language() const override { return Lang; }

    void Run(int width, int height)
    {
        plxtest::RunOnDesktopOf(width, height, [this] {
            namespace xi = plxtest::xinput;
            ASSERT_TRUE(xi::Available());
            // The real boxes, answered by a click on their OK.
            plxmsg::InstallWidgetDialogs();
            plxtest::TBoxClicker clicker;
            int okClicked = 0;
            clicker.WhileUp = [&](QWidget* dialog) {
                auto* box = qobject_cast<QMessageBox*>(dialog);
                if (!box)
                    return;
                QAbstractButton* ok = box->defaultButton() ? box->defaultButton() : box->buttons().value(0);
                if (!ok)
                    return;
                xi::ClickOn(ok);
                ++okClicked;
            };
            QWidget other;   // another window of the program
            other.setWindowTitle(QStringLiteral("other"));
            other.setGeometry(600, 100, 300, 200);
            other.show();
            TFRM_ConferenceInfo* w = W();
            w->show();
            w->raise();
            w->activateWindow();
            ASSERT_TRUE(xi::WaitUntil([w] { return w->isActiveWindow(); }));

            for (const bool programOpens : {false, true}) {
                SCOPED_TRACE(programOpens ? "a program opens the notice" : "no program for the notice");
                std::string opened;
                auto old = plxfile::SetShellOpener([&](const std::string& p) {
                    opened = p;
                    return programOpens;
                });
                clicker.Seen.clear();
                okClicked = 0;
                xi::ClickOn(w->m_BtnNotice);
                ASSERT_TRUE(xi::WaitUntil([&] { return !opened.empty(); }));
                if (!programOpens) {
                    ASSERT_TRUE(xi::WaitUntil([&] { return okClicked == 1; }));
                    ASSERT_EQ(clicker.Seen.size(), 1u);
                    EXPECT_NE(clicker.Seen[0].Text.find(opened), std::string::npos) << clicker.Seen[0].Text;
                    // After OK the window is in front with the focus.
                    EXPECT_TRUE(xi::WaitUntil([w] {
                        return plxtest::ActiveXWindow() == (unsigned long)w->winId() && w->isActiveWindow();
                    })) << "active: " << plxtest::ActiveXWindow();
                    xi::Settle();
                    EXPECT_FALSE(w->isMinimized());
                    EXPECT_FALSE(other.isMinimized());
                    EXPECT_TRUE(w->isVisible());
                    EXPECT_TRUE(other.isVisible());
                    plxtest::Shot(w, std::string("notice_no_program_") + Lang);
                } else {
                    EXPECT_TRUE(clicker.Seen.empty());
                    EXPECT_TRUE(xi::WaitUntil([&] { return w->isMinimized() && other.isMinimized(); }));
                    // The desktop no longer has the window active.
                    EXPECT_TRUE(xi::WaitUntil([w] { return plxtest::ActiveXWindow() != (unsigned long)w->winId(); }));
                }
                plxfile::SetShellOpener(old);
            }
            std::filesystem::remove_all(std::filesystem::path(g_WordCon->LastPath()).parent_path());
        });
    }
};

constexpr char kNoticeChinese[] = "Chinese";
constexpr char kNoticeEnglish[] = "English";
using NoticeOnADesktopEnglish = NoticeOnADesktop<kNoticeEnglish>;
using NoticeOnADesktopChinese = NoticeOnADesktop<kNoticeChinese>;

TEST_F(NoticeOnADesktopEnglish, WithNoProgramForTheNoticeTheWindowsStayAfterOK)
{
    Run(1024, 768);
}

TEST_F(NoticeOnADesktopChinese, WithNoProgramForTheNoticeTheWindowsStayAfterOK)
{
    Run(1366, 768);
}
}
