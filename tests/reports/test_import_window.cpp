// The delegate import window: it refuses a missing workbook itself, queues
// the import with the chosen folder and naming mode, follows the import's
// codes in its gauge and log, asks for the delegates to be reloaded when
// done, and shows a failed import in a message box.
#include "ReportCodesU.h"
#include "ReportsFixture.h"
#include "TExcelConU.h"
#include "TFRM_ExcelSignSaveProcU.h"
#include "TFRM_ImportU.h"
#include "TFRM_SeatImportProcU.h"
#include "TLanguageU.h"
#include "TPlxGaugeU.h"
#include "TSkinUnitU.h"
#include "TTextBufferU.h"
#include "TMsgBoxU.h"
#include "TMsgProcessThreadU.h"
#include "TWndRegistryU.h"
#include "TextFit.h"
#include "VaruU.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QGroupBox>
#include <QStyle>
#include <QStyleOptionGroupBox>

#include <atomic>
#include <fstream>

using namespace plxreports;

namespace {
std::atomic<int> g_Reloads{0};
int CountReload(TMsgProcessThread*, int, std::uintptr_t)
{
    ++g_Reloads;
    return 1;
}
}

class ImportWindow : public ReportsFixture {
protected:
    void SetUp() override
    {
        ReportsFixture::SetUp();
        plxwnd::Unregister(W_Import, m_ImportWnd.get());
        g_Reloads = 0;
        RegisterMsgHandler(kReloadMembers, CountReload);
    }
    void TearDown() override
    {
        RegisterMsgHandler(kReloadMembers, nullptr);
        ReportsFixture::TearDown();
    }
    std::vector<std::string> Row(const std::string& n, const std::string& name, const std::string& card)
    {
        std::vector<std::string> r(17, "v");
        r[0] = n;
        r[1] = name;
        r[16] = card;
        return r;
    }
};

TEST_F(ImportWindow, RefusesAMissingWorkbookItself)
{
    TFRM_Import w;
    EXPECT_EQ(w.size(), QSize(523, 503));
    EXPECT_EQ(w.windowTitle().toStdString(), "导入人员数据");
    EXPECT_TRUE(w.m_RadioNumberName->isChecked());
    const std::pair<std::string, std::string> cases[] = {
        {"   ", "要导入的Excel文件不能为空"},
        {m_Dir.File("none.xlsx"), "要导入的Excel文件不存在"},
    };
    for (const auto& [file, text] : cases) {
        plxmsg::TRecorder rec;
        w.m_FileEdit->setText(QString::fromStdString(file));
        int before = m_Queue->Count();
        EXPECT_EQ(w.StartImport(), 0);
        ASSERT_EQ(rec.Boxes.size(), 1u);
        EXPECT_EQ(rec.Boxes[0].Text, text);
        EXPECT_EQ(rec.Boxes[0].Caption, "提示");
        EXPECT_EQ(rec.Boxes[0].Kind, plxmsg::TKind::Error);
        EXPECT_EQ(m_Queue->Count(), before);
    }
}

TEST_F(ImportWindow, FollowsAnImportToItsEnd)
{
    InsertMembers(4);
    const std::string book = m_Dir.File("in.xlsx");
    WriteSheet(book, TExcelCon::MemberHeaders(), {Row("01", "A", "C1"), Row("02", "B", ""), Row("03", "C", "C3")});
    TFRM_Import w;
    {
        plxmsg::TRecorder rec;
        rec.Files = {"  " + book + " "};
        w.BrowseFile();
        EXPECT_EQ(w.m_FileEdit->text().toStdString(), book);
        ASSERT_EQ(rec.Dialogs.size(), 1u);
        EXPECT_EQ(rec.Dialogs[0].Title, "选择文件");
    }
    TFRM_Import::FolderChooser = [&](const std::string&, const std::string&) { return m_Dir.Path() + "photos"; };
    w.BrowseFolder();
    EXPECT_EQ(w.m_FolderEdit->text().toStdString(), m_Dir.Path() + "photos");
    w.m_RadioNumber->setChecked(true);

    plxmsg::TRecorder rec;
    ASSERT_EQ(w.StartImport(), 1);
    ASSERT_TRUE(plxtest::WaitUntil([&] { return w.ProgressText() == "结束写进数据库 "; }));
    // The relayed lines pass through different workers and may arrive in any order.
    plxtest::WaitUntil([&] {
        std::string l = w.LogText();
        return l.find("16进制卡号为空") != std::string::npos && l.find("转换成功") != std::string::npos
            && l.find("找不到相片") != std::string::npos;
    });
    EXPECT_EQ(w.GaugeValue(), w.GaugeMax());
    // Asked before the four delegates were replaced, told the number imported.
    ASSERT_TRUE(plxtest::WaitUntil([&] { return rec.Boxes.size() == 2; }));
    EXPECT_EQ(rec.Boxes[0].Kind, plxmsg::TKind::Confirmation);
    EXPECT_EQ(rec.Boxes[0].Text, "项目中现有 4 位代表，工作簿中有 3 行代表。导入将用工作簿的各行替换全部代表，是否继续？");
    EXPECT_EQ(rec.Boxes[0].Buttons, plxmsg::mbYes | plxmsg::mbNo);
    EXPECT_EQ(rec.Boxes[1].Kind, plxmsg::TKind::Information);
    EXPECT_EQ(rec.Boxes[1].Text, "导入完成，共导入 3 位代表。");
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2][19], "03.bmp");
    std::string log = w.LogText();
    EXPECT_NE(log.find("开始分析数据 "), std::string::npos) << log;
    EXPECT_NE(log.find("代表编号 02 姓名 B 16进制卡号为空"), std::string::npos) << log;
    EXPECT_NE(log.find("代表编号 03 姓名 C 找不到相片 " + m_Dir.Path() + "photos/03.bmp"), std::string::npos) << log;
    EXPECT_NE(log.find("代表编号 01 姓名 A 转换成功"), std::string::npos) << log;
    EXPECT_NE(log.find("结束写进数据库 "), std::string::npos) << log;
    EXPECT_TRUE(plxtest::WaitUntil([] { return g_Reloads.load() == 1; }));
}

TEST_F(ImportWindow, AnsweringNoLeavesTheDelegatesAndQueuesNothing)
{
    const auto before = InsertMembers(300);
    const std::string book = m_Dir.File("in.xlsx");
    WriteSheet(book, TExcelCon::MemberHeaders(), {Row("01", "A", "C1"), Row("02", "B", "C2")});
    TFRM_Import w;
    w.m_FileEdit->setText(QString::fromStdString(book));
    plxmsg::TRecorder rec;
    rec.Answers = {plxmsg::mrNo};
    const int queued = m_Queue->Count();
    EXPECT_EQ(w.StartImport(), 0);
    ASSERT_EQ(rec.Boxes.size(), 1u);
    EXPECT_EQ(rec.Boxes[0].Text, "项目中现有 300 位代表，工作簿中有 2 行代表。导入将用工作簿的各行替换全部代表，是否继续？");
    EXPECT_EQ(m_Queue->Count(), queued);
    EXPECT_EQ(Rows(), before);
}

TEST_F(ImportWindow, ShowsAFailedImport)
{
    auto before = InsertMembers(4);
    const std::string book = m_Dir.File("notes.xlsx");
    std::ofstream(book) << "not a workbook";
    TFRM_Import w;
    w.m_FileEdit->setText(QString::fromStdString(book));
    plxmsg::TRecorder rec;
    ASSERT_EQ(w.StartImport(), 1);
    ASSERT_TRUE(plxtest::WaitUntil([&] { return !rec.Boxes.empty(); }));
    EXPECT_EQ(rec.Boxes[0].Kind, plxmsg::TKind::Error);
    EXPECT_NE(rec.Boxes[0].Text.find("不是Excel工作簿"), std::string::npos) << rec.Boxes[0].Text;
    EXPECT_NE(w.LogText().find("代表数据保持不变"), std::string::npos);
    EXPECT_TRUE(w.m_StartButton->isEnabled());
    EXPECT_EQ(Rows(), before);
    EXPECT_EQ(g_Reloads.load(), 0);
}

// The import window, an export progress window and the seat import's
// progress window as the operator sees them, in each language: skinned like
// the other windows, every caption, radio choice and gauge text fitting its
// space, the two photo-naming choices told apart.
class ReportWindowsLook : public ReportsFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        ReportsFixture::SetUp();
        plxwnd::Unregister(W_Import, m_ImportWnd.get());
        m_Lang = std::make_unique<TLanguage>(plxtest::AssetsDir(), GetParam());
        g_Language = m_Lang.get();
        g_SkinUnit1 = new TSkinUnit(plxtest::AssetsDir() + "Skin/XFactor_Premium/skin.ini");
        g_SkinUnit2 = new TSkinUnit(plxtest::AssetsDir() + "Skin/AquaT/skin.ini");
    }
    void TearDown() override
    {
        delete g_SkinUnit1;
        delete g_SkinUnit2;
        g_SkinUnit1 = g_SkinUnit2 = nullptr;
        g_Language = m_Language.get();
        ReportsFixture::TearDown();
    }
    std::unique_ptr<TLanguage> m_Lang;
};

TEST_P(ReportWindowsLook, SkinnedAndEveryTextFits)
{
    TFRM_Import w;
    EXPECT_FALSE(TSkinUnit::SheetOf(&w).isEmpty());
    EXPECT_NE(w.m_RadioNumber->text(), w.m_RadioName->text());
    w.show();
    // The photo-naming radios lie inside their group's frame, side by side.
    int right = 0;
    for (QRadioButton* r : {w.m_RadioNumber, w.m_RadioName, w.m_RadioNumberName}) {
        auto* group = qobject_cast<QGroupBox*>(r->parentWidget());
        ASSERT_NE(group, nullptr);
        QStyleOptionGroupBox opt;
        opt.initFrom(group);
        opt.text = group->title();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect frame = group->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxFrame, group);
        EXPECT_GT(r->geometry().left(), frame.left()) << r->text().toStdString();
        EXPECT_LT(r->geometry().right(), frame.right()) << r->text().toStdString();
        EXPECT_GE(r->geometry().left(), right) << r->text().toStdString();
        right = r->geometry().right();
    }
    plxwnd::Post(W_Import, kImportReadBegin, 3000);
    for (int k = 0; k < 1500; ++k)
        plxwnd::Post(W_Import, kImportRowRead, WPARAM(NewTextBuffer("D" + std::to_string(k))));
    QCoreApplication::processEvents();
    ASSERT_EQ(w.GaugeValue(), 1500);
    plxtest::ExpectTextsFit(&w, std::string("import_") + GetParam());
    plxtest::Shot(&w, std::string("import_") + GetParam());
    w.hide();

    TFRM_ExcelSignSaveProc p;
    EXPECT_FALSE(TSkinUnit::SheetOf(&p).isEmpty());
    const int s = p.Setup().Start;
    plxwnd::Post(W_ExcelSignSaveProc, s + 1, 3000);
    for (int k = 0; k < 1234; ++k)
        plxwnd::Post(W_ExcelSignSaveProc, s + 2);
    QCoreApplication::processEvents();
    // The text and the percentage apart.
    EXPECT_TRUE(p.m_Gauge->text().endsWith(QStringLiteral(" 41%"))) << p.m_Gauge->text().toStdString();
    plxtest::ExpectTextsFit(&p, std::string("export_progress_") + GetParam());
    plxtest::Shot(&p, std::string("export_progress_") + GetParam());

    // The seat import's two phases: rows read, then seats written.
    TFRM_SeatImportProc si;
    EXPECT_FALSE(TSkinUnit::SheetOf(&si).isEmpty());
    plxwnd::Post(W_SeatImportProc, kSeatImportReadBegin, 3000);
    for (int k = 0; k < 1234; ++k)
        plxwnd::Post(W_SeatImportProc, kSeatImportRowRead);
    QCoreApplication::processEvents();
    ASSERT_EQ(si.m_Gauge->Value(), 1234);
    plxtest::ExpectTextsFit(&si, std::string("seat_import_read_") + GetParam());
    plxtest::Shot(&si, std::string("seat_import_read_") + GetParam());
    plxwnd::Post(W_SeatImportProc, kSeatImportReadDone);
    plxwnd::Post(W_SeatImportProc, kSeatImportWriteBegin, 3000);
    for (int k = 0; k < 2000; ++k)
        plxwnd::Post(W_SeatImportProc, kSeatImportRowWritten);
    QCoreApplication::processEvents();
    ASSERT_EQ(si.m_Gauge->Value(), 2000);
    plxtest::ExpectTextsFit(&si, std::string("seat_import_write_") + GetParam());
    plxtest::Shot(&si, std::string("seat_import_write_") + GetParam());
}

INSTANTIATE_TEST_SUITE_P(Languages, ReportWindowsLook, ::testing::Values("Chinese", "English"));
