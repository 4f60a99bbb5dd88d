// The delegate import window: it refuses a missing workbook itself, queues
// the import with the chosen folder and naming mode, follows the import's
// codes in its gauge and log, asks for the delegates to be reloaded when
// done, and shows a failed import in a message box.
#include "BoxClicker.h"
#include "ReportCodesU.h"
#include "ReportsFixture.h"
#include "TDBConU.h"
#include "TExcelConU.h"
#include "TFRM_ExcelSignSaveProcU.h"
#include "TFRM_ImportU.h"
#include "TImportLogU.h"
#include "TFRM_SeatImportProcU.h"
#include "TLanguageU.h"
#include "TPlxGaugeU.h"
#include "TSkinUnitU.h"
#include "TTextBufferU.h"
#include "TMsgBoxU.h"
#include "TMsgProcessThreadU.h"
#include "TWndRegistryU.h"
#include "TextFit.h"
#include "XInput.h"
#include "XSession.h"
#include "VaruU.h"

#include <QCoreApplication>
#include <QListView>
#include <QProcessEnvironment>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QGroupBox>
#include <QStyle>
#include <QStyleOptionGroupBox>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <vector>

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
    WriteSheet(book, TExcelCon::MemberHeaders(), {Row("01", "A", "00000000000000C1"), Row("02", "B", ""), Row("03", "C", "00000000000000C3")});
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
    WriteSheet(book, TExcelCon::MemberHeaders(), {Row("01", "A", "00000000000000C1"), Row("02", "B", "00000000000000C2")});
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

// A sheet the import would refuse is refused when the import is started,
// with the import's own reason, before the question about the delegates it
// would replace: nothing is asked, nothing queued, and the bar says that the
// import failed (not the last import's end).
TEST_F(ImportWindow, ASheetTheImportWouldRefuseIsRefusedBeforeAnyQuestion)
{
    auto before = InsertMembers(4);
    auto lacking = TExcelCon::MemberHeaders();
    lacking.erase(lacking.begin() + 14);
    const struct {
        const char* What;
        std::function<std::string()> Make;
        const char* Expect;
    } cases[] = {
        {"not a workbook", [&] { std::ofstream(m_Dir.File("notes.xlsx")) << "not a workbook"; return m_Dir.File("notes.xlsx"); },
         "不是Excel工作簿"},
        {"the English template in a Chinese project",
         [&] { return plxtest::AssetsDir() + "Delegate Info Template (English).xlsx"; }, "缺少列 \"代表编号\""},
        {"a column missing",
         [&] { WriteSheet(m_Dir.File("lack.xlsx"), lacking, {Row("01", "A", "")}); return m_Dir.File("lack.xlsx"); },
         "缺少列 \"电话\""},
        {"a card that is no card number",
         [&] {
             WriteSheet(m_Dir.File("xyz.xlsx"), TExcelCon::MemberHeaders(), {Row("01", "A", ""), Row("02", "B", "XYZ")});
             return m_Dir.File("xyz.xlsx");
         },
         "第 3 行“16进制卡号”列不是 16 位十六进制数字（XYZ）"},
    };
    TFRM_Import w;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        w.m_FileEdit->setText(QString::fromStdString(c.Make()));
        plxmsg::TRecorder rec;
        const int queued = m_Queue->Count();
        EXPECT_EQ(w.StartImport(), 0);
        ASSERT_EQ(rec.Boxes.size(), 1u);
        EXPECT_EQ(rec.Boxes[0].Kind, plxmsg::TKind::Error);
        EXPECT_NE(rec.Boxes[0].Text.find(c.Expect), std::string::npos) << rec.Boxes[0].Text;
        EXPECT_NE(rec.Boxes[0].Text.find("代表数据保持不变"), std::string::npos) << rec.Boxes[0].Text;
        EXPECT_NE(w.LogText().find(c.Expect), std::string::npos) << w.LogText();
        EXPECT_EQ(w.ProgressText(), "导入失败");
        EXPECT_EQ(w.GaugeValue(), 0);
        EXPECT_TRUE(w.m_StartButton->isEnabled());
        EXPECT_EQ(m_Queue->Count(), queued);
        EXPECT_EQ(Rows(), before);
    }
    EXPECT_EQ(g_Reloads.load(), 0);
}

// After a refused import, what the log and the bar told belongs to that
// workbook: choosing another one empties them, and so does starting an
// import, before the question about the delegates it would replace.
TEST_F(ImportWindow, ChoosingAWorkbookOrStartingAnImportEmptiesTheLogAndTheBar)
{
    const auto before = InsertMembers(4);
    WriteSheet(m_Dir.File("xyz.xlsx"), TExcelCon::MemberHeaders(), {Row("01", "A", ""), Row("02", "B", "XYZ")});
    const std::string good = m_Dir.File("good.xlsx");
    WriteSheet(good, TExcelCon::MemberHeaders(), {Row("01", "A", ""), Row("02", "B", "")});
    TFRM_Import w;
    auto refuse = [&] {
        plxmsg::TRecorder rec;
        w.m_FileEdit->setText(QString::fromStdString(m_Dir.File("xyz.xlsx")));
        ASSERT_EQ(w.StartImport(), 0);
        ASSERT_NE(w.LogText().find("XYZ"), std::string::npos) << w.LogText();
        ASSERT_EQ(w.ProgressText(), "导入失败");
    };
    auto expectClean = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(w.LogText(), "");
        EXPECT_EQ(w.m_LogLines->rowCount(), 0);
        EXPECT_EQ(w.ProgressText(), "");
        EXPECT_EQ(w.GaugeValue(), 0);
    };

    // Another workbook chosen.
    refuse();
    {
        plxmsg::TRecorder rec;
        rec.Files = {good};
        w.BrowseFile();
        EXPECT_EQ(w.m_FileEdit->text().toStdString(), good);
    }
    expectClean("after choosing another workbook");
    // The file dialog cancelled: the log and the bar stay.
    refuse();
    {
        plxmsg::TRecorder rec;
        rec.Files = {""};
        w.BrowseFile();
    }
    EXPECT_NE(w.LogText().find("XYZ"), std::string::npos);

    // The import started on another workbook and No answered: clean behind
    // the question and after it.
    refuse();
    w.m_FileEdit->setText(QString::fromStdString(good));
    std::string logAsked = "unasked", barAsked;
    auto old = plxmsg::SetResponder([&](const plxmsg::TBox&) {
        QCoreApplication::processEvents();
        logAsked = w.LogText();
        barAsked = w.ProgressText();
        return int(plxmsg::mrNo);
    });
    const int queued = m_Queue->Count();
    EXPECT_EQ(w.StartImport(), 0);
    plxmsg::SetResponder(old);
    EXPECT_EQ(logAsked, "");
    EXPECT_EQ(barAsked, "");
    expectClean("after No");
    EXPECT_EQ(m_Queue->Count(), queued);
    EXPECT_EQ(Rows(), before);

    // A start refused for want of a workbook tells only that.
    refuse();
    {
        plxmsg::TRecorder rec;
        w.m_FileEdit->setText("  ");
        EXPECT_EQ(w.StartImport(), 0);
        ASSERT_EQ(rec.Boxes.size(), 1u);
    }
    expectClean("after a start without a workbook");
}

// The same on a desktop, with the operator's clicks through the X server:
// English on a screen of 1024 x 768, Chinese on one of 1366 x 768. The
// bad workbook is refused, Browse chooses another, and Start is answered
// No: the log and the bar are empty after the choice and behind the question.
TEST_F(ImportWindow, OnADesktopAnotherWorkbookStartsWithAnEmptyLogAndBar)
{
    if (!plxtest::OnXDisplay()) {
        const struct {
            const char* Language;
            int Width, Height;
        } desktops[] = {{"English", 1024, 768}, {"Chinese", 1366, 768}};
        for (const auto& d : desktops) {
            SCOPED_TRACE(d.Language);
            plxtest::TXSession x(d.Width, d.Height);
            ASSERT_TRUE(x.Ok()) << x.Error();
            QProcessEnvironment env;
            env.insert("PLX_IMPORT_LANGUAGE", d.Language);
            std::string out;
            const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
            EXPECT_TRUE(x.RunTest(std::string(info->test_suite_name()) + "." + info->name(), out, env)) << out;
        }
        return;
    }
    namespace xi = plxtest::xinput;
    ASSERT_TRUE(xi::Available());
    const char* language = std::getenv("PLX_IMPORT_LANGUAGE");
    TLanguage lang(plxtest::AssetsDir(), language ? language : "Chinese");
    g_Language = &lang;
    struct TRestore {
        TLanguage* Was;
        ~TRestore() { g_Language = Was; }
    } restore{m_Language.get()};
    const auto before = InsertMembers(4);
    const std::string bad = m_Dir.File("xyz.xlsx"), good = m_Dir.File("good.xlsx");
    WriteSheet(bad, TExcelCon::MemberHeaders(), {Row("01", "A", ""), Row("02", "B", "XYZ")});
    WriteSheet(good, TExcelCon::MemberHeaders(), {Row("01", "A", ""), Row("02", "B", "")});
    {
        TFRM_Import w;
        w.show();
        w.raise();
        w.activateWindow();
        ASSERT_TRUE(xi::WaitUntil([&] { return w.isActiveWindow(); }));
        auto* browse = w.m_FileEdit->parentWidget()->findChild<QPushButton*>();
        ASSERT_NE(browse, nullptr);
        auto clean = [&] {
            return w.LogText().empty() && w.m_Log->model()->rowCount() == 0 && w.ProgressText().empty()
                && w.GaugeValue() == 0;
        };

        // The bad workbook refused.
        plxmsg::TRecorder rec;
        rec.Files = {bad};
        xi::ClickOn(browse);
        ASSERT_TRUE(xi::WaitUntil([&] { return w.m_FileEdit->text().toStdString() == bad; }));
        xi::ClickOn(w.m_StartButton);
        ASSERT_TRUE(xi::WaitUntil([&] { return rec.Boxes.size() == 1; }));
        ASSERT_TRUE(xi::WaitUntil([&] { return w.LogText().find("XYZ") != std::string::npos; }));
        EXPECT_EQ(w.ProgressText(), g_Language->FRM_Import_Text21);
        plxtest::Shot(&w, std::string("import_refused_") + (language ? language : "Chinese"));

        // Another workbook chosen: the log and the bar empty.
        rec.Files = {good};
        xi::ClickOn(browse);
        ASSERT_TRUE(xi::WaitUntil([&] { return w.m_FileEdit->text().toStdString() == good; }));
        EXPECT_TRUE(xi::WaitUntil(clean)) << w.LogText() << " / " << w.ProgressText();

        // The refusal again, then Start on the good workbook answered No.
        rec.Files = {bad};
        xi::ClickOn(browse);
        ASSERT_TRUE(xi::WaitUntil([&] { return w.m_FileEdit->text().toStdString() == bad; }));
        xi::ClickOn(w.m_StartButton);
        ASSERT_TRUE(xi::WaitUntil([&] { return rec.Boxes.size() == 2; }));
        w.m_FileEdit->setText(QString::fromStdString(good));
        bool asked = false, cleanAsked = false;
        auto old = plxmsg::SetResponder([&](const plxmsg::TBox& box) {
            asked = box.Kind == plxmsg::TKind::Confirmation;
            xi::Settle();
            cleanAsked = clean();
            return int(plxmsg::mrNo);
        });
        xi::ClickOn(w.m_StartButton);
        ASSERT_TRUE(xi::WaitUntil([&] { return asked; }));
        plxmsg::SetResponder(old);
        EXPECT_TRUE(cleanAsked) << "the last refusal showed behind the question";
        EXPECT_TRUE(clean()) << w.LogText() << " / " << w.ProgressText();
        EXPECT_EQ(Rows(), before);
    }
}

namespace {
// The import's settings, Start and both Browse buttons: what takes nothing
// while an import runs.
std::vector<QWidget*> Settings(TFRM_Import& w)
{
    return {w.m_FileEdit,    w.m_FileButton, w.m_FolderEdit,      w.m_FolderButton,
            w.m_RadioNumber, w.m_RadioName,  w.m_RadioNumberName, w.m_StartButton};
}

std::string Enabled(TFRM_Import& w)
{
    std::string out;
    for (QWidget* c : Settings(w))
        out += c->isEnabled() ? '1' : '0';
    return out;
}

// Holds the database lock from the test's thread (the window's own): the
// import reads its workbook and then waits to write it, until Release.
struct THeldDatabase {
    TDBCon* DB;
    bool Held;
    explicit THeldDatabase(TDBCon* db) : DB(db), Held(db->Lock() == 0) {}
    void Release()
    {
        if (Held)
            DB->Unlock();
        Held = false;
    }
    ~THeldDatabase() { Release(); }
};
}

// While an import runs, the workbook, the photo folder, the naming, both
// Browse buttons and Start take nothing, whether clicked, typed into or
// called: the log and the bar stay those of the running import, no second
// import is asked for or queued, and the import ends with the delegates of
// its own workbook. Once it has ended everything takes input again.
TEST_F(ImportWindow, WhileAnImportRunsNothingStartsAnotherOrChangesItsWorkbook)
{
    InsertMembers(4);
    const std::string first = m_Dir.File("first.xlsx"), second = m_Dir.File("second.xlsx");
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 300; ++i)
        rows.push_back(Row("F" + std::to_string(1000 + i), "N" + std::to_string(i), ""));
    WriteSheet(first, TExcelCon::MemberHeaders(), rows);
    WriteSheet(second, TExcelCon::MemberHeaders(), {Row("S1", "A", ""), Row("S2", "B", "")});
    TFRM_Import w;
    w.show();
    w.m_FileEdit->setText(QString::fromStdString(first));
    EXPECT_EQ(Enabled(w), "11111111");
    int folderAsked = 0;
    struct TChooser {
        decltype(TFRM_Import::FolderChooser) Was = TFRM_Import::FolderChooser;
        ~TChooser() { TFRM_Import::FolderChooser = Was; }
    } chooser;
    TFRM_Import::FolderChooser = [&](const std::string&, const std::string&) {
        ++folderAsked;
        return m_Dir.Path();
    };

    plxmsg::TRecorder rec;
    THeldDatabase held(m_DB);
    ASSERT_TRUE(held.Held);
    ASSERT_EQ(w.StartImport(), 1);
    ASSERT_EQ(rec.Boxes.size(), 1u);   // the question
    ASSERT_TRUE(plxtest::WaitUntil([&] { return w.ProgressText() == g_Language->FRM_Import_Text4; }))
        << w.ProgressText();
    w.FlushLog();
    const std::string logHeld = w.LogText();
    ASSERT_NE(logHeld.find("代表编号 F1299 姓名 N299 转换成功"), std::string::npos) << logHeld;
    EXPECT_TRUE(w.Running());
    EXPECT_EQ(Enabled(w), "00000000");

    const int queued = m_Queue->Count();
    rec.Files = {second};
    // Clicked and typed into as the operator would, and called.
    for (QWidget* c : Settings(w))
        plxtest::Click(c);
    plxtest::PressKey(w.m_FileEdit, Qt::Key_X);
    EXPECT_EQ(w.StartImport(), 0);
    w.BrowseFile();
    w.BrowseFolder();
    QCoreApplication::processEvents();
    EXPECT_EQ(rec.Boxes.size(), 1u) << "asked again: " << rec.Boxes.back().Text;
    EXPECT_TRUE(rec.Dialogs.empty()) << "a file dialog opened";
    EXPECT_EQ(folderAsked, 0);
    EXPECT_EQ(m_Queue->Count(), queued);
    EXPECT_EQ(w.m_FileEdit->text().toStdString(), first);
    EXPECT_EQ(w.m_FolderEdit->text().toStdString(), "");
    EXPECT_TRUE(w.m_RadioNumberName->isChecked());
    EXPECT_EQ(w.LogText(), logHeld);
    EXPECT_EQ(w.ProgressText(), g_Language->FRM_Import_Text4);

    held.Release();
    ASSERT_TRUE(plxtest::WaitUntil([&] { return rec.Boxes.size() == 2; }));
    EXPECT_EQ(rec.Boxes[1].Text, "导入完成，共导入 300 位代表。");
    EXPECT_FALSE(w.Running());
    EXPECT_EQ(Enabled(w), "11111111");
    const std::string log = w.LogText();
    EXPECT_EQ(log.rfind(logHeld, 0), 0u) << "the log was cut: " << log.substr(0, 200);
    EXPECT_NE(log.find("结束写进数据库 "), std::string::npos);
    EXPECT_EQ(w.m_FileEdit->text().toStdString(), first);
    const auto written = Rows();
    ASSERT_EQ(written.size(), 300u);
    EXPECT_EQ(written.front()[0], "F1000");
    EXPECT_EQ(Rows("where D001 like 'S%'").size(), 0u);
    // Nothing else was queued behind it.
    ASSERT_TRUE(plxtest::WaitUntil([&] { return m_Queue->Count() == 0; }));
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(rec.Boxes.size(), 2u);
    EXPECT_EQ(Rows().size(), 300u);
}

// The same on a desktop with the operator's hands (clicks and keys through
// the X server), English on a screen of 1024 x 768 and Chinese on one of
// 1366 x 768: while the import of the first workbook waits to write, Start,
// both Browse buttons, the workbook field and the naming are clicked and
// typed into, and nothing happens; Esc still closes the window, the import
// ends with the first workbook's delegates, and the window opened again
// shows that import's log and takes input again.
TEST_F(ImportWindow, OnADesktopARunningImportTakesNoSecondStartNorAnotherWorkbook)
{
    auto desktop = [](const char* language, const char* size) {
        QProcessEnvironment env;
        env.insert("PLX_IMPORT_LANGUAGE", language);
        env.insert(plxtest::kDesktopSize, size);
        return env;
    };
    plxtest::RunOnDesktop(
        [this] {
            namespace xi = plxtest::xinput;
            ASSERT_TRUE(xi::Available());
            const char* language = std::getenv("PLX_IMPORT_LANGUAGE");
            TLanguage lang(plxtest::AssetsDir(), language ? language : "Chinese");
            g_Language = &lang;
            struct TRestore {
                TLanguage* Was;
                ~TRestore() { g_Language = Was; }
            } restore{m_Language.get()};
            InsertMembers(4);
            const std::string first = m_Dir.File("first.xlsx"), second = m_Dir.File("second.xlsx");
            std::vector<std::vector<std::string>> rows;
            for (int i = 0; i < 300; ++i)
                rows.push_back(Row("F" + std::to_string(1000 + i), "N" + std::to_string(i), ""));
            WriteSheet(first, TExcelCon::MemberHeaders(), rows);
            WriteSheet(second, TExcelCon::MemberHeaders(), {Row("S1", "A", ""), Row("S2", "B", "")});
            int folderAsked = 0;
            TFRM_Import::FolderChooser = [&](const std::string&, const std::string&) {
                ++folderAsked;
                return m_Dir.Path();
            };

            TFRM_Import w;
            w.show();
            w.raise();
            w.activateWindow();
            ASSERT_TRUE(xi::WaitUntil([&] { return w.isActiveWindow(); }));
            plxmsg::TRecorder rec;
            rec.Files = {first};
            xi::ClickOn(w.m_FileButton);
            ASSERT_TRUE(xi::WaitUntil([&] { return w.m_FileEdit->text().toStdString() == first; }));

            THeldDatabase held(m_DB);
            ASSERT_TRUE(held.Held);
            xi::ClickOn(w.m_StartButton);
            ASSERT_TRUE(xi::WaitUntil([&] { return rec.Boxes.size() == 1; }));   // the question, Yes
            ASSERT_TRUE(xi::WaitUntil([&] { return w.ProgressText() == lang.FRM_Import_Text4; })) << w.ProgressText();
            EXPECT_EQ(Enabled(w), "00000000");
            w.FlushLog();
            const std::string logHeld = w.LogText();
            const std::string lastRow =
                lang.TOPT_ExcelImportToDB_Text1 + "F1299" + lang.TOPT_ExcelImportToDB_Text2 + "N299" + lang.TOPT_ExcelImportToDB_Text5;
            ASSERT_NE(logHeld.find(lastRow), std::string::npos) << logHeld.substr(logHeld.size() > 300 ? logHeld.size() - 300 : 0);

            // Everything the operator could reach for.
            const int queued = m_Queue->Count();
            rec.Files = {second};
            xi::ClickOn(w.m_StartButton);
            xi::ClickOn(w.m_FileButton);
            xi::ClickOn(w.m_FolderButton);
            xi::ClickOn(w.m_RadioNumber);
            xi::ClickOn(w.m_FileEdit);
            xi::Type(QStringLiteral("abc"));
            xi::Key("Return");
            xi::Settle();
            EXPECT_EQ(rec.Boxes.size(), 1u) << "asked again: " << rec.Boxes.back().Text;
            EXPECT_EQ(rec.Dialogs.size(), 1u) << "a file dialog opened";
            EXPECT_EQ(folderAsked, 0);
            EXPECT_EQ(m_Queue->Count(), queued);
            EXPECT_EQ(w.m_FileEdit->text().toStdString(), first);
            EXPECT_TRUE(w.m_RadioNumberName->isChecked());
            EXPECT_EQ(w.LogText(), logHeld);
            EXPECT_EQ(w.ProgressText(), lang.FRM_Import_Text4);
            plxtest::Shot(&w, std::string("import_running_") + (language ? language : "Chinese"));

            // Esc stays the way out; the import goes on to its end.
            xi::Key("Escape");
            EXPECT_TRUE(xi::WaitUntil([&] { return !w.isVisible(); }));
            held.Release();
            ASSERT_TRUE(xi::WaitUntil([&] { return rec.Boxes.size() == 2; }, 60000));
            EXPECT_EQ(rec.Boxes[1].Text, QString::fromStdString(lang.FRM_Import_Msg4).arg(300).toStdString());
            w.show();
            ASSERT_TRUE(xi::WaitUntil([&] { return w.isVisible(); }));
            EXPECT_EQ(Enabled(w), "11111111");
            const std::string log = w.LogText();
            EXPECT_EQ(log.rfind(logHeld, 0), 0u) << "the log was cut";
            EXPECT_NE(log.find(lang.FRM_Import_Text7), std::string::npos);
            EXPECT_EQ(w.m_FileEdit->text().toStdString(), first);
            EXPECT_EQ(Rows().size(), 300u);
            EXPECT_EQ(Rows("where D001 like 'S%'").size(), 0u);
            TFRM_Import::FolderChooser = nullptr;
        },
        {desktop("English", "1024x768"), desktop("Chinese", "1366x768")});
}

// An import that ends by failing frees the window too, and so does a start
// the queue cannot take (nothing is then waited for).
TEST_F(ImportWindow, AFailedImportOrAStartTheQueueCannotTakeFreesTheWindow)
{
    InsertMembers(2);
    const std::string book = m_Dir.File("in.xlsx");
    WriteSheet(book, TExcelCon::MemberHeaders(), {Row("01", "A", ""), Row("02", "B", "")});
    TFRM_Import w;
    w.m_FileEdit->setText(QString::fromStdString(book));
    plxmsg::TRecorder rec;
    Exec("create trigger refuse_02 before insert on D04 when NEW.D001 = '02' "
         "begin select raise(abort, 'refused'); end");
    ASSERT_EQ(w.StartImport(), 1);
    EXPECT_TRUE(w.Running());
    ASSERT_TRUE(plxtest::WaitUntil([&] { return rec.Boxes.size() == 2; }));
    EXPECT_EQ(rec.Boxes[1].Kind, plxmsg::TKind::Error);
    EXPECT_FALSE(w.Running());
    EXPECT_EQ(Enabled(w), "11111111");

    // A full queue: the start is refused with a word, the window stays free.
    auto full = std::make_unique<TMsgCon>();
    while (full->TryPutMsg(kReloadMembers)) {
    }
    TMsgCon* const queue = g_MsgCon;
    g_MsgCon = full.get();
    rec.Boxes.clear();
    const int started = w.StartImport();
    g_MsgCon = queue;
    EXPECT_EQ(started, 0);
    ASSERT_EQ(rec.Boxes.size(), 2u);   // the question, then the refusal
    EXPECT_EQ(rec.Boxes[1].Kind, plxmsg::TKind::Error);
    EXPECT_NE(rec.Boxes[1].Text.find(g_Language->FRM_Import_Msg6), std::string::npos) << rec.Boxes[1].Text;
    EXPECT_FALSE(w.Running());
    EXPECT_EQ(Enabled(w), "11111111");
}

// The end of an import some of whose photos could not be written says how
// many, and the log names each.
TEST_F(ImportWindow, TheEndSaysHowManyPhotosCouldNotBeWritten)
{
    const std::string book = m_Dir.File("in.xlsx");
    WriteSheet(book, TExcelCon::MemberHeaders(), {Row("01", "A", ""), Row("02", "B", "")});
    const std::string photos = m_Dir.File("photos");
    std::filesystem::create_directories(photos);
    std::ofstream(photos + "/01(A).bmp") << "BM-A";
    std::ofstream(photos + "/02(B).bmp") << "BM-B";
    std::filesystem::create_directories(g_PhotoPath + "02(B).bmp");   // a folder in the photo's place
    TFRM_Import w;
    w.m_FileEdit->setText(QString::fromStdString(book));
    w.m_FolderEdit->setText(QString::fromStdString(photos));
    plxmsg::TRecorder rec;
    ASSERT_EQ(w.StartImport(), 1);
    ASSERT_TRUE(plxtest::WaitUntil([&] { return !rec.Boxes.empty() && !w.Running(); }));
    ASSERT_EQ(rec.Boxes.size(), 1u);   // no delegates held: nothing asked
    EXPECT_EQ(rec.Boxes[0].Kind, plxmsg::TKind::Warning);
    EXPECT_EQ(rec.Boxes[0].Text, "导入完成，共导入 2 位代表。\n有 1 张相片未能写入程序的相片文件夹，导入明细中列出了每一张。");
    const std::string log = w.LogText();
    EXPECT_NE(log.find("代表编号 02 姓名 B 相片未能写入：" + g_PhotoPath + "02(B).bmp ("), std::string::npos) << log;
    EXPECT_EQ(log.find("代表编号 01 姓名 A 相片未能写入"), std::string::npos) << log;
    EXPECT_EQ(Rows().size(), 2u);
}

// An import that fails while it writes, after one that succeeded: the bar,
// full at the end of the first, empties and says that the import failed.
TEST_F(ImportWindow, AFailedImportEmptiesTheBarTheLastOneFilled)
{
    InsertMembers(2);
    const std::string book = m_Dir.File("in.xlsx");
    WriteSheet(book, TExcelCon::MemberHeaders(), {Row("01", "A", ""), Row("02", "B", "")});
    TFRM_Import w;
    w.m_FileEdit->setText(QString::fromStdString(book));
    plxmsg::TRecorder rec;
    ASSERT_EQ(w.StartImport(), 1);
    ASSERT_TRUE(plxtest::WaitUntil([&] { return rec.Boxes.size() == 2; }));   // the question, then the end
    EXPECT_EQ(w.ProgressText(), "结束写进数据库 ");
    EXPECT_EQ(w.GaugeValue(), w.GaugeMax());

    // The project file now refuses the second delegate.
    Exec("create trigger refuse_02 before insert on D04 when NEW.D001 = '02' "
         "begin select raise(abort, 'refused'); end");
    const auto before = Rows();
    ASSERT_EQ(w.StartImport(), 1);
    ASSERT_TRUE(plxtest::WaitUntil([&] { return rec.Boxes.size() == 4; }));
    EXPECT_EQ(rec.Boxes[3].Kind, plxmsg::TKind::Error);
    EXPECT_NE(rec.Boxes[3].Text.find("写入代表 02"), std::string::npos) << rec.Boxes[3].Text;
    EXPECT_EQ(w.ProgressText(), "导入失败");
    EXPECT_EQ(w.GaugeValue(), 0);
    EXPECT_NE(w.LogText().find("代表数据保持不变"), std::string::npos);
    EXPECT_TRUE(w.m_StartButton->isEnabled());
    EXPECT_EQ(Rows(), before);
}

// Without a photo folder the log says once that none was chosen, instead of
// a missing photo per delegate in the file system's root.
TEST_F(ImportWindow, WithoutAPhotoFolderTheLogSaysNoneWasChosen)
{
    const std::string book = m_Dir.File("in.xlsx");
    WriteSheet(book, TExcelCon::MemberHeaders(), {Row("D0001", "A", ""), Row("D0002", "B", "")});
    TFRM_Import w;
    w.m_FileEdit->setText(QString::fromStdString(book));
    w.m_FolderEdit->setText("   ");
    plxmsg::TRecorder rec;
    ASSERT_EQ(w.StartImport(), 1);
    ASSERT_TRUE(plxtest::WaitUntil([&] { return w.ProgressText() == "结束写进数据库 "; }));
    ASSERT_TRUE(plxtest::WaitUntil([&] { return w.LogText().find("D0002 姓名 B 转换成功") != std::string::npos; }));
    const std::string log = w.LogText();
    const std::string none = g_Language->TOPT_ExcelImportToDB_Text10;
    ASSERT_FALSE(none.empty());
    const size_t at = log.find(none);
    EXPECT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.find(none, at + 1), std::string::npos) << log;
    EXPECT_EQ(log.find("找不到相片"), std::string::npos) << log;
    EXPECT_EQ(log.find("/D0001(A).bmp"), std::string::npos) << log;
    // The delegates still name the photos they would have.
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][19], "D0001(A).bmp");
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
    // A failure: the bar empties and says so in the window's language.
    {
        plxmsg::TRecorder rec;
        plxwnd::Post(W_Import, kImportFailed, WPARAM(NewTextBuffer("D0001")));
        QCoreApplication::processEvents();
        ASSERT_EQ(rec.Boxes.size(), 1u);
    }
    EXPECT_EQ(w.ProgressText(), g_Language->FRM_Import_Text21);
    EXPECT_FALSE(w.ProgressText().empty());
    EXPECT_EQ(w.GaugeValue(), 0);
    plxtest::ExpectTextsFit(&w, std::string("import_failed_") + GetParam());
    plxtest::Shot(&w, std::string("import_failed_") + GetParam());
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
