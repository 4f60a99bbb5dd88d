// The door display in the sign-in control window's door panel, in both
// languages: lamps, names, counts and the latest seven sign-ins with their
// photos (a JPEG under a .bmp name included, the stored photo where there
// is no file, the default picture of the sex read alike in both languages),
// every text kept in its place even when names are long, and the panel
// showing the display's bitmap.
#include "DoorServerU.h"
#include "RemoteTasks.h"
#include "SigninFormsU.h"
#include "TDoorDisplayU.h"
#include "TDoorPanelLinkU.h"
#include "TFRM_SignControlU.h"
#include "TMemberVectorOptU.h"
#include "TSignByMemOptU.h"
#include "TSignControlCodesU.h"
#include "TSignTimesU.h"
#include "TWinMsgU.h"
#include "ProjectFileFixture.h"
#include "TestSupport.h"
#include "UiGlobals.h"
#include "VaruU.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {
class DoorPanel : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        m_Project = plxtest::MakeUiProject(m_Dir.Path(), GetParam());
        ASSERT_FALSE(m_Project.empty());
        std::filesystem::create_directories(g_PhotoPath);
        m_Remote = new TSignByMemOpt();
        g_SignByMemOpt = m_Remote;
        m_Display = new TDoorDisplay();
        g_DoorDisplay = m_Display;
    }
    void TearDown() override
    {
        delete FRM_SignControl;
        FRM_SignControl = nullptr;
        TFRM_SignControl::DoorPanel = {};
        g_DoorDisplay = nullptr;
        delete m_Display;
        g_SignByMemOpt = nullptr;
        delete m_Remote;
        plxtest::FreeUiGlobals();
    }
    void Exec(const std::string& sql, const plxtest::TRow& params = {}) { plxtest::ExecSql(m_Project, sql, params); }

    // Three doors (the first with a long name), a running task and sign-ins:
    // nine at door 1, two at door 2, one at an unknown door. change runs on
    // the project before the display reads it.
    void Fill(const std::function<void()>& change = {})
    {
        const std::string longName = GetParam() == "English" ? "North Entrance Main Registration Desk" : "北区主入口贵宾签到处第一通道";
        const char* names[] = {longName.c_str(), "南门", "West"};
        for (int i = 1; i <= 3; ++i)
            Exec("insert into H08 values (:n, :name, :ip, '0', '', 'Arial', 30, 'a', 'b', 'c', '2')",
                 {{"n", std::to_string(i)}, {"name", names[i - 1]}, {"ip", "10.0.0." + std::to_string(i)}});
        QImage face(80, 100, QImage::Format_RGB32);
        face.fill(QColor(0, 0, 200));
        ASSERT_TRUE(face.save(QString::fromStdString(g_PhotoPath + "face.bmp"), "JPG"));   // a JPEG named .bmp
        std::vector<plxtest::TRow> members, log;
        for (int n = 1; n <= 12; ++n) {
            const std::string id = "M" + std::to_string(n);
            const std::string name = n == 9 ? (GetParam() == "English" ? "Maximilian Alexander" : "欧阳诸葛长名字代表")
                                            : "代表" + std::to_string(n);
            members.push_back({{"D001", id}, {"D002", name}, {"D003", n % 2 ? g_Language->Global_Text1 : ""},
                               {"D019", "0"}, {"D020", n == 8 ? "face.bmp" : ""}});
            const std::string door = n <= 9 ? "1" : n <= 11 ? "2" : "9";
            char time[32];
            std::snprintf(time, sizeof time, "2026-12-16 09:%02d:00", n);
            log.push_back({{"S001", "T1"}, {"S002", id}, {"S003", door}, {"S004", time}});
        }
        plxtest::InsertRows(m_Project, "D04", members);
        plxtest::InsertRows(m_Project, "S18", log);
        plxtest::AddRemoteTasks(*m_Remote, {plxtest::RemoteTask("T1", "入场")});
        if (change)
            change();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(m_Remote->SetTaskState(0, 2), 1);
        ASSERT_EQ(m_Display->LoadDoors(), 1);
        ASSERT_EQ(m_Display->RefreshDoorSigns(), 1);
        ASSERT_EQ(m_Display->SetOnlineFlags([](const std::string& a) { return a == "10.0.0.1"; }), 1);
    }

    // True when a column of the bitmap holds no dark pixel between two rows.
    static bool ColumnClear(const QImage& img, int x, int top, int bottom)
    {
        for (int y = top; y <= bottom; ++y)
            if (qGray(img.pixel(x, y)) < 128)
                return false;
        return true;
    }

    plxtest::TTempDir m_Dir;
    std::string m_Project;
    TSignByMemOpt* m_Remote = nullptr;
    TDoorDisplay* m_Display = nullptr;
};
}

TEST_P(DoorPanel, BandsShowLampsCountsAndTheLatestSevenWithEveryTextInItsPlace)
{
    Fill();
    const auto doors = m_Display->Doors();
    ASSERT_EQ(doors.size(), 3u);
    EXPECT_EQ(doors[0].SignCount, 9);
    ASSERT_EQ(doors[0].Members.size(), 7u);
    EXPECT_EQ(doors[0].Members[0].Member.D001, "M9");   // newest at the left
    EXPECT_EQ(doors[1].SignCount, 2);
    EXPECT_EQ(doors[2].SignCount, 0);                   // the unknown door 9 shows nowhere

    ASSERT_EQ(m_Display->Redraw(), 1);
    const QImage img = m_Display->Bitmap();
    EXPECT_EQ(img.pixelColor(20, 20), QColor(0, 255, 0));
    EXPECT_EQ(img.pixelColor(20, 178 + 20), QColor(255, 0, 0));
    // The second from the left at door 1 (M8) shows its photo, a JPEG.
    const QColor photo = img.pixelColor(10 + 107 * 1 + 50, 10 + 25 + 60);
    EXPECT_LT(std::abs(photo.blue() - 200), 40);
    EXPECT_LT(photo.red(), 40);
    for (int band = 0; band < 3; ++band) {
        const int top = 178 * band + 10;
        // The door name ends before the count begins; the count ends inside the band.
        EXPECT_TRUE(ColumnClear(img, 236, top + 1, top + 20)) << "band " << band;
        EXPECT_TRUE(ColumnClear(img, 1015, top, top + 20)) << "band " << band;
        // No member's name runs into the gap between two cells.
        for (int k = 0; k < 7; ++k)
            EXPECT_TRUE(ColumnClear(img, 10 + 107 * k + 104, top + 148, top + 166)) << "band " << band << " cell " << k;
    }
    img.save(QString::fromStdString("/tmp/door_display_" + GetParam() + ".png"));
}

TEST_P(DoorPanel, TheSignInControlWindowPaintsTheDisplayOnItsDoorCodes)
{
    Fill();
    plxdoorsui::LinkSignControl();
    FRM_SignControl = new TFRM_SignControl();
    TFRM_SignControl& w = *FRM_SignControl;
    w.resize(1024, 768);
    TWinMsgEvent loaded(plxsignctl::kDoorsLoaded, 0, 0);
    QCoreApplication::sendEvent(&w, &loaded);
    QCoreApplication::processEvents();
    const QImage shown = w.m_DoorBox->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage bitmap = m_Display->Bitmap();
    ASSERT_EQ(shown.size(), bitmap.size());
    EXPECT_EQ(shown.pixelColor(20, 20), QColor(0, 255, 0));
    EXPECT_EQ(shown.pixel(10 + 107 * 3 + 50, 10 + 25 + 60), bitmap.pixel(10 + 107 * 3 + 50, 10 + 25 + 60));
    // The online code redraws the lamps alone.
    ASSERT_EQ(m_Display->SetOnlineFlags([](const std::string&) { return false; }), 1);
    TWinMsgEvent online(plxsignctl::kDoorsOnline, 0, 0);
    QCoreApplication::sendEvent(&w, &online);
    EXPECT_EQ(m_Display->Bitmap().pixelColor(20, 20), QColor(255, 0, 0));
    w.show();
    w.SelectRemoteMode();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.m_RemotePanel->isVisible());
    plxtest::Shot(&w, "door_panel_" + GetParam());
    w.grab().save(QString::fromStdString("/tmp/door_panel_window_" + GetParam() + ".png"));
}

// The one photo rule of every window: the photo file, else the photo stored
// with the delegate, else the default picture of the sex, where a sex
// stored as "男" is male in English too.
TEST_P(DoorPanel, TheDelegatesPictureFollowsThePhotoRuleOfEveryWindow)
{
    TMemberVectorOpt members;   // the stored photos are read through it
    g_MemberVectorOpt = &members;
    QImage red(20, 24, QImage::Format_RGB32);
    red.fill(QColor(220, 0, 0));
    QByteArray bmp;
    QBuffer buffer(&bmp);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && red.save(&buffer, "BMP"));
    // Door 1 shows M9 .. M3, newest first: M7 third, M5 fifth, M4 sixth.
    Fill([&] {
        Exec("update D04 set D017 = X'" + bmp.toHex().toStdString() +
             "', D020 = 'gone.bmp', D003 = '男' where D001 = 'M7'");
        Exec("update D04 set D003 = '女' where D001 = 'M4'");
        Exec("update D04 set D003 = '男' where D001 = 'M5'");
    });
    ASSERT_EQ(m_Display->Redraw(), 1);
    const QImage img = m_Display->Bitmap();
    g_MemberVectorOpt = nullptr;
    auto photo = [](int k) { return QRect(QPoint(10 + 107 * k + 1, 10 + 25 + 1), QPoint(10 + 107 * k + 101, 10 + 167 - 20)); };
    const QColor stored = img.pixelColor(photo(2).center());
    EXPECT_GT(stored.red(), 180) << "no file: the stored photo";
    EXPECT_LT(stored.green(), 40);
    // The default pictures, drawn as the display draws a photo.
    auto shows = [&](int k, const char* file) {
        QImage want = img.copy();
        QPainter p(&want);
        p.drawImage(photo(k), QImage(QString::fromStdString(g_AppPath + file)));
        p.end();
        return img.copy(photo(k)) == want.copy(photo(k));
    };
    EXPECT_TRUE(shows(4, "Images/Pic_Men.bmp")) << "男 is male in either language";
    EXPECT_TRUE(shows(5, "Images/Pic_Women.bmp"));
    EXPECT_FALSE(shows(4, "Images/Pic_Women.bmp"));
}

INSTANTIATE_TEST_SUITE_P(Languages, DoorPanel, ::testing::Values("Chinese", "English"));
