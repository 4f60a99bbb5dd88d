// The main window: caption, menu and pictures from the language table and
// the Images folder, hot keys only after login and never taking the key,
// the project commands on real project files with the real loading thread,
// and the questions asked on closing.
#include "TextFit.h"
#include "CoreUiFixture.h"
#include "TFRM_AboutU.h"
#include "TFRM_FileLoadProcU.h"
#include "TFRM_LoginU.h"
#include "TFRM_MainFormU.h"
#include "TFRM_SaveSignDetailProcU.h"
#include "TFRM_SaveVoteDetailProcU.h"
#include "TFileOpsU.h"
#include "TImageBtnU.h"
#include "TInitFileThreadU.h"
#include "TPictureBoxU.h"
#include "TDBSchemaU.h"
#include "TUiUtilU.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

namespace {
using coreui::TCoreUiTest;
namespace fs = std::filesystem;

// Reads the bytes unchanged so that files can be compared exactly. A file that cannot be opened
// gives an empty string, not an error.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Holds the main window together with the windows its commands rely on: the login window, whose
// m_LoginOK switches the hot keys on, the loading window with its real thread for the project
// commands, and the two save windows used on closing. File dialogs and message boxes are scripted
// through m_Boxes, where Files and Answers are set before a command and Dialogs and Boxes are read
// after it.
class MainWindow : public TCoreUiTest {
protected:
    void SetUp() override
    {
        TCoreUiTest::SetUp();
        // Runs after the base fixture is ready and before any window exists, so a derived fixture
        // can still change the settings that the windows read while they are built.
        BeforeWindows();
        g_InitFileThread = new TInitFileThread(false);
        g_InitFileThread->Start();
        // The loading thread has to be parked before the windows are made, so that the first
        // project command finds it ready for a pass.
        ASSERT_TRUE(plxtest::WaitUntil([] { return g_InitFileThread->IsSuspended(); }));
        FRM_MainForm = new TFRM_MainForm();
        FRM_Login = new TFRM_Login();
        FRM_FileLoadProc = new TFRM_FileLoadProc();
        FRM_SaveSignDetailProc = new TFRM_SaveSignDetailProc();
        FRM_SaveVoteDetailProc = new TFRM_SaveVoteDetailProc();
    }
    void TearDown() override
    {
        // Deleted in the reverse order of creation. The thread goes after the windows and the base
        // fixture last.
        delete FRM_SaveVoteDetailProc;
        FRM_SaveVoteDetailProc = nullptr;
        delete FRM_SaveSignDetailProc;
        FRM_SaveSignDetailProc = nullptr;
        delete FRM_FileLoadProc;
        FRM_FileLoadProc = nullptr;
        delete FRM_Login;
        FRM_Login = nullptr;
        delete FRM_MainForm;
        FRM_MainForm = nullptr;
        delete g_InitFileThread;
        g_InitFileThread = nullptr;
        TCoreUiTest::TearDown();
    }
    virtual void BeforeWindows() {}

    TFRM_MainForm& W() { return *FRM_MainForm; }

    // A project file made from the template, with one delegate row.
    std::string MakeProject(const std::string& name)
    {
        const std::string p = m_Dir.File(name);
        // A failed copy is reported but does not stop the caller, which still gets the path.
        EXPECT_TRUE(plxfile::CopyFileOverwrite(g_DBCon->TemplatePath(), p));
        return p;
    }
    // Uses a query of its own connected to the given file, so the program's open project stays
    // untouched. The row serves as a marker: a plain copy of the file carries it, an emptied
    // project does not.
    static void AddDelegateRow(const std::string& file)
    {
        TSqlQuery q;
        q.SetConnectionString(file);
        q.SetSQL("INSERT INTO D04 (D001) VALUES ('0001')");
        q.ExecSQL();
    }
    // Clicks the loading window's offered close whenever it appears, as an
    // operator would; answers how many times that was needed.
    std::shared_ptr<int> CloseFailedLoads()
    {
        // The count is shared between the caller and the timer's function, so it stays valid
        // whichever of them ends first. A caller that does not need the count may drop it.
        auto clicks = std::make_shared<int>(0);
        // Owned by the main window, so the timer stops when TearDown deletes that window. It keeps
        // firing while the loading window runs modally, which is when it is needed.
        auto* t = new QTimer(FRM_MainForm);
        QObject::connect(t, &QTimer::timeout, [clicks] {
            // Clicks only when the window itself offers the close. A load that ends by itself,
            // well or badly, therefore leaves the count at 0.
            if (FRM_FileLoadProc->isVisible() && FRM_FileLoadProc->CloseOffered()) {
                ++*clicks;
                FRM_FileLoadProc->m_BtnClose->click();
            }
        });
        t->start(5);
        return clicks;
    }
};

// An item's name does not tell its caption key: item N30 shows text N40, N9 shows N30 and N21
// shows N2. Each pair has to be looked up and not derived from the name.
TEST_F(MainWindow, MenuCaptionsComeFromTheirKeys)
{
    const TLanguage& l = *g_Language;
    EXPECT_EQ(W().N30->text().toStdString(), l.N40);   // backup takes its caption from N40
    EXPECT_EQ(W().N9->text().toStdString(), l.N30);
    EXPECT_EQ(W().N1->text().toStdString(), l.N1);
    EXPECT_EQ(W().N21->text().toStdString(), l.N2);
    EXPECT_EQ(W().LED2->text().toStdString(), l.N61);
    EXPECT_EQ(W().N12->text().toStdString(), l.N71);
    EXPECT_TRUE(W().N18->isSeparator());
    EXPECT_FALSE(W().N13->isVisible());
    EXPECT_FALSE(W().N14->isVisible());
    // Every captioned item is reachable by its name.
    int named = 0;
    // Each comparison adds 0 or 1, so this counts the actions whose name starts with N, and LED2.
    for (QAction* a : W().findChildren<QAction*>())
        named += a->objectName().startsWith('N') || a->objectName() == "LED2";
    EXPECT_GE(named, 42);
    EXPECT_EQ(W().m_SknMainMenuBar->height(), TFRM_MainForm::kMenuBarH);
}

TEST_F(MainWindow, PicturesButtonsAndStripArePlacedAsDesigned)
{
    // The twelve buttons form a grid of three columns and four rows, numbered row by row. Button
    // 7, for example, is in column 7 % 3 = 1 and row 7 / 3 = 2, so it lies at 428, 424.
    const int left[3] = {138, 428, 718}, top[4] = {109, 266, 424, 581};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(W().m_Btns[i]->geometry(), QRect(left[i % 3], top[i / 3], 147, 53)) << i;
        EXPECT_FALSE(W().m_Btns[i]->Image().isNull()) << i;
        EXPECT_FALSE(W().m_Btns[i]->ImageDown().isNull()) << i;
    }
    EXPECT_FALSE(W().Imagebackgroud->Picture().isNull());
    W().show();
    // A maximised window does not keep a size given to it, so the state is reset before the
    // resize.
    W().setWindowState(Qt::WindowNoState);
    W().resize(1024, 768);
    // The window system may apply the new size later, so the layout is checked only once the size
    // has really arrived.
    ASSERT_TRUE(plxtest::WaitUntil([&] { return W().width() == 1024 && W().height() == 768; }));
    // The strip lies over the bottom of the background, wherever that is.
    EXPECT_EQ(W().m_PnlBottom->geometry(), QRect(0, 768 - 30, 1024, 30));
    // Measured from the middle of the window: half of 1024 is 512, and the label starts 150 pixels
    // to the right of that.
    EXPECT_EQ(W().m_LabNotice->x(), 512 + 150);
    EXPECT_FALSE(W().m_LabWeb->text().isEmpty());
    // Closing the main window asks whether to exit, so the answer has to be in place before the
    // call.
    m_Boxes.Answers = {plxmsg::mrOK};
    W().close();
}

TEST_F(MainWindow, MenuItemsAndButtonsOpenTheirWindows)
{
    struct TCase {
        std::function<void()> Do;
        TWndId Id;
    };
    // Menu items and buttons are tried the same way, and several ids come up twice because a
    // button opens the same window as a menu item. Buttons 6, 7 and 11 are not in the table;
    // button 6 is tried at the end of the test.
    const std::vector<TCase> cases = {
        {[&] { W().N38->trigger(); }, W_ConferenceInfo}, {[&] { W().N37->trigger(); }, W_Calendar},
        {[&] { W().N39->trigger(); }, W_ProjectFile},    {[&] { W().N40->trigger(); }, W_Proposal},
        {[&] { W().N28->trigger(); }, W_SignSet},        {[&] { W().N29->trigger(); }, W_SignByMemSet},
        {[&] { W().N43->trigger(); }, W_FieldArrange},   {[&] { W().N44->trigger(); }, W_SeatByMem},
        {[&] { W().N46->trigger(); }, W_Members},        {[&] { W().N47->trigger(); }, W_MemberGup},
        {[&] { W().N7->trigger(); }, W_DoorInfo},        {[&] { W().N9->trigger(); }, W_SignControl},
        {[&] { W().N10->trigger(); }, W_VoteControl},    {[&] { W().N11->trigger(); }, W_MicControl},
        {[&] { W().N32->trigger(); }, W_AllReport},      {[&] { W().N26->trigger(); }, W_User},
        {[&] { W().N33->trigger(); }, W_ComSet},         {[&] { W().LED2->trigger(); }, W_LED},
        {[&] { W().N12->trigger(); }, W_About},          {[&] { W().N14->trigger(); }, W_RevData},
        {[&] { W().m_Btns[0]->click(); }, W_ConferenceInfo}, {[&] { W().m_Btns[1]->click(); }, W_FieldArrange},
        {[&] { W().m_Btns[2]->click(); }, W_Members},    {[&] { W().m_Btns[3]->click(); }, W_SignControl},
        {[&] { W().m_Btns[4]->click(); }, W_VoteControl}, {[&] { W().m_Btns[5]->click(); }, W_MicControl},
        {[&] { W().m_Btns[8]->click(); }, W_AllReport},  {[&] { W().m_Btns[9]->click(); }, W_User},
        {[&] { W().m_Btns[10]->click(); }, W_SystermSet},
    };
    for (const auto& c : cases) {
        QWidget other;
        // A plain widget takes the place of the real window under its id. The command only has to
        // make the registered widget visible.
        plxwnd::Register(c.Id, &other);
        c.Do();
        EXPECT_TRUE(other.isVisible()) << plxwnd::ClassName(c.Id);
        // Must come before the widget goes out of scope at the end of the round, or the registry
        // would keep a pointer to a destroyed widget.
        plxwnd::Unregister(c.Id, &other);
    }
    // Windows of subsystems that are not built are simply not shown.
    W().N38->trigger();

    // The login settings open modally: the call returns once they close.
    QWidget settings;
    plxwnd::Register(W_LoginConfig, &settings);
    // Set up before the trigger, because the trigger does not return while the window is open. The
    // timer fires inside the modal loop, checks the window there and closes it, which lets the
    // trigger return.
    QTimer::singleShot(0, &settings, [&] {
        EXPECT_TRUE(settings.isVisible());
        EXPECT_TRUE(settings.isModal());
        settings.close();
    });
    W().N6->trigger();
    EXPECT_FALSE(settings.isVisible());
    plxwnd::Unregister(W_LoginConfig, &settings);

    // The quick control panel is docked at the bottom left.
    QWidget mini;
    mini.resize(300, 120);
    plxwnd::Register(W_MiniCtrl, &mini);
    W().N19->trigger();
    EXPECT_TRUE(mini.isVisible());
    EXPECT_EQ(mini.x(), 0);
    // The panel's lower edge meets the main window's frame height. With a frame 768 high and a
    // panel frame of 120, the panel would start at y = 648.
    EXPECT_EQ(mini.y(), W().frameGeometry().height() - mini.frameGeometry().height());
    plxwnd::Unregister(W_MiniCtrl, &mini);

    // The backup button opens the backup dialog.
    m_Boxes.Files = {""};
    // The scripted empty file name ends the dialog without a choice, so this checks only that the
    // button opens the right dialog.
    W().m_Btns[6]->click();
    ASSERT_EQ(m_Boxes.Dialogs.size(), 1u);
    EXPECT_EQ(m_Boxes.Dialogs[0].Title, g_Language->FRM_MainForm_Text15);
}

TEST_F(MainWindow, APictureButtonShowsItsPressedPictureWhileHeldDown)
{
    TImageBtn& b = *W().m_Btns[0];
    // A point inside the 147 by 53 button. Comparing one pixel is enough because the last check of
    // this test shows that the two pictures differ there.
    const QPoint at(100, 26);
    EXPECT_EQ(b.grab().toImage().pixel(at), b.Image().toImage().pixel(at));
    // Sets the pressed look directly, without a mouse event and without triggering the button's
    // command.
    b.setDown(true);
    EXPECT_EQ(b.grab().toImage().pixel(at), b.ImageDown().toImage().pixel(at));
    EXPECT_NE(b.Image().toImage().pixel(at), b.ImageDown().toImage().pixel(at));
}

TEST_F(MainWindow, AMissingPictureStopsTheLoadingOfTheLaterOnes)
{
    plxtest::TTempDir other;
    fs::create_directories(other.File("Images/Chinese"));
    // Copies every picture except 2-B1.bmp, so the gap falls in the middle of the loading order
    // and both sides of it can be checked.
    for (const auto& e : fs::directory_iterator(plxtest::AssetsDir() + "Images/Chinese"))
        if (e.path().filename() != "2-B1.bmp")
            fs::copy_file(e.path(), other.File("Images/Chinese/") + e.path().filename().string());
    const std::string saved = g_AppPath;
    // The other folder is in force only while the second main window is built, since that is when
    // the pictures are read. The path is restored at once so that everything else keeps finding
    // its files.
    g_AppPath = other.Path();
    TFRM_MainForm w;
    g_AppPath = saved;
    // Button 4 has its normal picture but no pressed one, which shows where the loading stopped.
    // The pictures of button 5 and the background come later in the order and stay empty.
    EXPECT_FALSE(w.m_Btns[4]->Image().isNull());     // 2-B read
    EXPECT_TRUE(w.m_Btns[4]->ImageDown().isNull());  // 2-B1 missing
    EXPECT_TRUE(w.m_Btns[5]->Image().isNull());      // later ones not read
    EXPECT_TRUE(w.Imagebackgroud->Picture().isNull());
}

// The links open once, after the first show has put the window on the
// screen (a box of theirs then comes over it).
TEST_F(MainWindow, FirstShowOpensTheLinksOnceTheWindowIsUp)
{
    int opened = 0;
    bool up = false;
    g_CoreUiLinks.OpenLinks = [&] {
        ++opened;
        // Recorded at the moment of the call, because afterwards the window is up in either case.
        // windowHandle() is null until a native window exists, so it is tested before use.
        up = W().isVisible() && W().windowHandle() && W().windowHandle()->isVisible();
    };
    W().show();
    ASSERT_TRUE(plxtest::WaitUntil([&] { return opened > 0; }));
    EXPECT_TRUE(up);
    W().hide();
    W().show();
    // Neither a second show nor a direct call may open the links again, so the count below has to
    // stay at 1.
    W().OpenLinksOnce();
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, 1);
    W().hide();
    // The function refers to local variables of this test, so it must be gone before they are.
    g_CoreUiLinks.OpenLinks = nullptr;
}

// --- hot keys

class MainWindowKeys : public MainWindow {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        m_Edit = std::make_unique<QLineEdit>();
        m_Edit->show();
        m_Edit->activateWindow();
        m_Edit->setFocus();
        // The result is not checked on purpose of the fallback in Press: where the platform grants
        // no focus, keys are sent to the field directly.
        plxtest::WaitUntil([&] { return QApplication::focusWidget() == m_Edit.get(); }, std::chrono::seconds(2));
        m_Edit->installEventFilter(&m_Seen);
        // Takes the place of the desktop's file opener: it notes the path and answers that the
        // file was opened, so no program is started. The previous opener is kept for TearDown.
        m_OldOpener = plxfile::SetShellOpener([this](const std::string& p) {
            m_Opened.push_back(p);
            return true;
        });
    }
    void TearDown() override
    {
        // Put back before the fixture goes away, because the replacement uses this fixture's
        // m_Opened.
        plxfile::SetShellOpener(m_OldOpener);
        m_Edit.reset();
        MainWindow::TearDown();
    }
    // Presses a key where the focus is, as the platform delivers it.
    void Press(int key)
    {
        // sendEvent delivers the key at once and returns when it has been handled, so a test can
        // check the effect on its next line.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : m_Edit.get();
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &e);
    }
    // Counts the key presses that arrive at the field and returns false so that they go on to it.
    // A key taken earlier on its way would be absent from the count.
    struct TSeen : QObject {
        int Keys = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            Keys += e->type() == QEvent::KeyPress;
            return false;
        }
    } m_Seen;
    std::unique_ptr<QLineEdit> m_Edit;
    plxfile::TOpener m_OldOpener;
    std::vector<std::string> m_Opened;
};

TEST_F(MainWindowKeys, DoNothingBeforeTheLogin)
{
    // The login state is set by hand. The hot keys look at this flag, so no login attempt is
    // needed.
    FRM_Login->m_LoginOK = 0;
    for (int key : {Qt::Key_F1, Qt::Key_F2, Qt::Key_F5, Qt::Key_F9, Qt::Key_F11, Qt::Key_Escape})
        Press(key);
    EXPECT_TRUE(TakeQueued().empty());
    EXPECT_TRUE(m_Opened.empty());
    // All six keys still arrived at the field, so being ignored by the main window did not swallow
    // them.
    EXPECT_EQ(m_Seen.Keys, 6);
}

TEST_F(MainWindowKeys, ActAfterTheLoginAndStillReachTheFocusedControl)
{
    FRM_Login->m_LoginOK = 1;
    Press(Qt::Key_F9);
    Press(Qt::Key_F11);
    Press(Qt::Key_F3);
    // F9 and F11 each queue one code, in the order of the presses. F3 adds nothing, which is why
    // two codes are expected for three keys.
    auto q = TakeQueued();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].code, 0x825F);
    EXPECT_EQ(q[1].code, 0x8260);
    Press(Qt::Key_F1);
    ASSERT_EQ(m_Opened.size(), 1u);
    EXPECT_EQ(m_Opened[0], g_AppPath + "Inst/Plenvox user manual.pdf");
    EXPECT_EQ(m_Seen.Keys, 4);   // every key also reached the field
}

TEST_F(MainWindowKeys, F1OpensTheManualOfTheInterfaceLanguage)
{
    FRM_Login->m_LoginOK = 1;
    const struct {
        const char* Language;
        const char* Manual;
    } cases[] = {{"Chinese", "Inst/Plenvox user manual.pdf"},
                 {"English", "Inst/Plenvox user manual (English).pdf"}};
    for (const auto& c : cases) {
        m_Opened.clear();
        // The language is changed while the same window stays open, so the manual has to be chosen
        // at each request and not once when the window is built.
        g_Config->LanguageFile = c.Language;
        Press(Qt::Key_F1);
        ASSERT_EQ(m_Opened.size(), 1u) << c.Language;
        EXPECT_EQ(m_Opened[0], g_AppPath + c.Manual) << c.Language;
        // The Help menu's item opens the same file.
        W().N5->trigger();
        ASSERT_EQ(m_Opened.size(), 2u) << c.Language;
        EXPECT_EQ(m_Opened[1], m_Opened[0]) << c.Language;
    }
}

// Where the desktop has no program for PDF files the operator is told
// where the manual is, by F1 and by the Help menu alike.
TEST_F(MainWindowKeys, F1WithoutAPdfProgramNamesTheManualsFile)
{
    FRM_Login->m_LoginOK = 1;
    // Notes the path as the fixture's opener does, but answers false, which is how a desktop
    // without a suitable program looks to the caller. TearDown still restores the original opener,
    // since m_OldOpener was taken earlier.
    plxfile::SetShellOpener([this](const std::string& p) {
        m_Opened.push_back(p);
        return false;
    });
    const std::string told = g_Language->FRM_MainForm_Msg7 + g_AppPath + "Inst/Plenvox user manual.pdf";
    Press(Qt::Key_F1);
    W().N5->trigger();
    // Both ways tried to open the file first and gave the message only after the attempt had
    // failed.
    ASSERT_EQ(m_Opened.size(), 2u);
    ASSERT_EQ(m_Boxes.Boxes.size(), 2u);
    for (const auto& box : m_Boxes.Boxes) {
        EXPECT_EQ(box.Kind, plxmsg::TKind::Information);
        EXPECT_EQ(box.Text, told);
    }
}

TEST_F(MainWindowKeys, EscIsLeftToTheWindowsAndF5ProjectsFromTheActiveOne)
{
    FRM_Login->m_LoginOK = 1;
    int projected = 0;
    g_CoreUiLinks.SignControlProject = [&] { ++projected; };
    // Esc is each window's own key (it presses the window's Back or Cancel
    // button): the main window's keys close no window past it.
    for (TWndId id : {W_Members, W_SignControl, W_ShowSeatMic, W_ShowSeat, W_About, W_LED}) {
        QWidget other;
        plxwnd::Register(id, &other);
        other.show();
        other.activateWindow();
        // F5 depends on which window is active, so the test cannot go on where activation is not
        // possible. The widget is unregistered before the skip because the skip leaves the test at
        // once.
        if (!plxtest::WaitUntil([&] { return QApplication::activeWindow() == &other; }, std::chrono::seconds(2))) {
            plxwnd::Unregister(id, &other);
            GTEST_SKIP() << "the platform does not activate windows";
        }
        W().HotKey(Qt::Key_F5);
        W().HotKey(Qt::Key_Escape);
        EXPECT_TRUE(other.isVisible()) << plxwnd::ClassName(id);
        plxwnd::Unregister(id, &other);
    }
    // F5 was sent once for each of the six windows, and only one of them leads to a projection.
    // The count also shows that Esc never starts one.
    EXPECT_EQ(projected, 1);
}

// --- project commands

TEST_F(MainWindow, NewProjectIsAnEmptiedCopyOfTheTemplateAndBecomesTheProject)
{
    // The marker row goes into the template itself. Its absence from the new project then proves
    // that the copy was emptied, and its presence in the template afterwards proves that the
    // emptying did not touch the original.
    AddDelegateRow(g_DBCon->TemplatePath());
    // Chosen without an extension, so the project is expected as congress.plx.
    m_Boxes.Files = {m_Dir.File("congress")};
    EXPECT_EQ(W().NewProject(), 1);
    const std::string made = m_Dir.File("congress.plx");
    ASSERT_TRUE(plxfile::FileExists(made));
    EXPECT_EQ(RowCount(made, "D04"), 0);
    EXPECT_GE(RowCount(made, "A01"), 1);                   // the accounts stay
    EXPECT_EQ(RowCount(g_DBCon->TemplatePath(), "D04"), 1); // the template is untouched
    EXPECT_EQ(g_Config->GetLastProjectFileName(), made);
    // The new project has to be both the current one in memory and the one recorded for the next
    // start.
    EXPECT_EQ(ReadIni("SysConfig", "LastProjectFileName"), made);
    ASSERT_EQ(m_Boxes.Dialogs.size(), 1u);
    EXPECT_TRUE(m_Boxes.Dialogs[0].Save);
    EXPECT_EQ(m_Boxes.Dialogs[0].Title, g_Language->FRM_MainForm_Text11);
    EXPECT_EQ(m_Boxes.Dialogs[0].InitialDir, g_AppPath);
    EXPECT_TRUE(m_Boxes.Boxes.empty());
}

TEST_F(MainWindow, NewProjectOntoAnExistingFileAsksFirst)
{
    const std::string existing = m_Dir.File("old.plx");
    // The temporary stream is closed at the end of this statement, so the text is complete on disk
    // before the command looks at the file.
    std::ofstream(existing) << "keep me";
    m_Boxes.Files = {existing};
    m_Boxes.Answers = {plxmsg::mrNo};
    // Declining to overwrite counts as a cancelled command: the result is 0, not the -1 of a
    // failure.
    EXPECT_EQ(W().NewProject(), 0);
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes.Boxes[0].Caption, g_Language->Msg4);
    EXPECT_EQ(m_Boxes.Boxes[0].Text, g_Language->Msg2 + existing + " " + g_Language->Msg3);
    EXPECT_EQ(ReadFile(existing), "keep me");

    m_Boxes.Files = {existing};
    m_Boxes.Answers = {plxmsg::mrYes};
    EXPECT_EQ(W().NewProject(), 1);
    // The table can be counted only if the old text was replaced by a real project file.
    EXPECT_EQ(RowCount(existing, "D04"), 0);
    EXPECT_EQ(g_Config->GetLastProjectFileName(), existing);
}

TEST_F(MainWindow, ANewProjectWhoseCopyFailsIsReportedAndChangesNothing)
{
    // With a row in the template, the last check can tell whether a failed copy led to the
    // template being emptied instead.
    AddDelegateRow(g_DBCon->TemplatePath());
    const std::string before = g_Config->GetLastProjectFileName();
    // The folders do not exist, so the copy cannot be written and the command has to end with -1.
    m_Boxes.Files = {m_Dir.File("no/such/folder/p")};
    EXPECT_EQ(W().NewProject(), -1);
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes.Boxes[0].Kind, plxmsg::TKind::Error);
    EXPECT_NE(m_Boxes.Boxes[0].Text.find(g_Language->Msg8), std::string::npos);
    EXPECT_EQ(g_Config->GetLastProjectFileName(), before);
    EXPECT_EQ(RowCount(g_DBCon->TemplatePath(), "D04"), 1);
}

TEST_F(MainWindow, NamesGetTheirExtensionOnlyWhenTheyLackIt)
{
    // The extension stands in the middle of this name. That is enough for the name to be kept, so
    // no second extension is added.
    const std::string kept = MakeProject("hall.plx.old");
    // The first name is also trimmed, so its surrounding blanks do not become part of the path.
    // The second has no extension and turns from fresh into fresh.plx.
    for (auto [chosen, expected] : std::vector<std::pair<std::string, std::string>>{
             {"  " + kept + " ", kept}, {m_Dir.File("fresh"), m_Dir.File("fresh.plx")}}) {
        m_Boxes.Files = {chosen};
        // Needed for the first name, whose file already exists and is asked about.
        m_Boxes.Answers = {plxmsg::mrYes};
        EXPECT_EQ(W().NewProject(), 1);
        EXPECT_EQ(g_Config->GetLastProjectFileName(), expected);
    }
    // A name of blanks only is empty after trimming and counts as no choice, so the result is 0.
    m_Boxes.Files = {"   "};
    EXPECT_EQ(W().NewProject(), 0);
}

TEST_F(MainWindow, OpeningAMissingFileChangesNothing)
{
    const std::string before = g_Config->GetLastProjectFileName();
    m_Boxes.Files = {m_Dir.File("absent.plx")};
    // A file that is not there gives 0 and an information box. The result -1 with an error box is
    // for a file that exists but cannot be opened as a project.
    EXPECT_EQ(W().OpenProject(), 0);
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes.Boxes[0].Kind, plxmsg::TKind::Information);
    EXPECT_EQ(m_Boxes.Boxes[0].Caption, g_Language->Msg6);
    EXPECT_EQ(m_Boxes.Boxes[0].Text, g_Language->Msg7);
    EXPECT_EQ(g_Config->GetLastProjectFileName(), before);
}

TEST_F(MainWindow, OpenAndRestoreLoadTheChosenProject)
{
    // Both commands lead to the same result and differ in the title of their dialog, so one body
    // checks them in turn.
    for (bool restore : {false, true}) {
        const std::string p = MakeProject(restore ? "backup.plx" : "other.plx");
        m_Boxes.Files = {p};
        m_Boxes.Dialogs.clear();
        EXPECT_EQ(restore ? W().RestoreProject() : W().OpenProject(), 1);
        EXPECT_EQ(g_Config->GetLastProjectFileName(), p);
        EXPECT_EQ(ReadIni("SysConfig", "LastProjectFileName"), p);
        // The database connection has to follow as well, otherwise the program would name one
        // project and work on another.
        EXPECT_EQ(g_DBCon->ConnectionString(), p);
        ASSERT_EQ(m_Boxes.Dialogs.size(), 1u);
        EXPECT_EQ(m_Boxes.Dialogs[0].Title,
                  restore ? g_Language->FRM_MainForm_Text12 : g_Language->FRM_MainForm_Text4);
    }
}

TEST_F(MainWindow, AProjectThatFailsToLoadLeavesThePreviousOneInPlace)
{
    const std::string good = MakeProject("good.plx");
    m_Boxes.Files = {good};
    ASSERT_EQ(W().OpenProject(), 1);

    const std::string bad = MakeProject("bad.plx");
    int badLoads = 0, goodLoads = 0;
    // Installed after the good project is open, so goodLoads counts only a later load of it. The
    // current project name tells the two passes apart: the step fails for bad.plx and succeeds for
    // the one loaded again.
    plxload::SetStepOperation(7, [&] {
        if (g_Config->GetLastProjectFileName() == bad) {
            ++badLoads;
            return -1;
        }
        ++goodLoads;
        return 1;
    });
    // Here only the help of the timer is wanted, in case the loading window offers its close
    // button. The count is not used.
    CloseFailedLoads();
    m_Boxes.Files = {bad};
    EXPECT_EQ(W().OpenProject(), -1);
    EXPECT_EQ(badLoads, 1);
    EXPECT_EQ(goodLoads, 1);   // the previous project was loaded again
    EXPECT_EQ(ReadIni("SysConfig", "LastProjectFileName"), good);
    EXPECT_EQ(g_Config->GetLastProjectFileName(), good);
    // The connection must be back on the previous project too, not only the name in the
    // configuration.
    EXPECT_EQ(g_DBCon->ConnectionString(), good);
}

// A project a program left in the middle of a change opens: the look
// before the load lets it through, and the project's first connection that
// may write rolls the change back.
TEST_F(MainWindow, AProjectLeftInTheMiddleOfAChangeOpensAsItWasBeforeIt)
{
    const std::string base = MakeProject("base.plx");
    // This row is part of the finished state of the file, before the unfinished change is made on
    // top of it.
    AddDelegateRow(base);
    const std::string left = m_Dir.File("left.plx");
    plxtest::LeaveUnfinishedChange(base, left);
    m_Boxes.Files = {left};
    EXPECT_EQ(W().OpenProject(), 1);
    EXPECT_TRUE(m_Boxes.Boxes.empty());
    EXPECT_EQ(g_DBCon->ConnectionString(), left);
    // One row is the state before the change, so the rollback restored it. The journal file beside
    // the project is gone for the same reason.
    EXPECT_EQ(RowCount(left, "D04"), 1);
    EXPECT_FALSE(fs::exists(left + "-journal"));
}

// A file chosen to open that is no project is named as such, in the
// interface language, and the project that was open stays open and loaded:
// no loading window is left, and the operator cancels nothing.
class MainWindowNotAProject : public MainWindow, public ::testing::WithParamInterface<const char*> {
protected:
    std::string Language() const override { return GetParam(); }
};

TEST_P(MainWindowNotAProject, AFileThatIsNoProjectIsNamedAndTheOpenProjectStays)
{
    const std::string good = MakeProject("good.plx");
    m_Boxes.Files = {good};
    ASSERT_EQ(W().OpenProject(), 1);
    int loads = 0;
    // Installed once the good project is open, so any count here means that a pass began after
    // that.
    plxload::SetStepOperation(2, [&] {
        ++loads;
        return 1;
    });
    // Kept this time, because the test has to show that the operator never needed to press the
    // close button.
    const auto clicks = CloseFailedLoads();

    const TLanguage& l = *g_Language;
    // Each case makes the file it chooses (and may hold it, as another
    // program would, while it is opened) and says why it cannot be opened:
    // no project file (FRM_MainForm_Msg8), or a project that cannot be
    // opened (FRM_MainForm_Msg13).
    struct TCase {
        const char* Name;
        // Returns the path to choose, which may differ from the one passed in: the template case
        // ignores it, and the read-only folder case puts its project into a folder below it.
        std::function<std::string(const std::string& file)> Make;
        QString Why;
        // The sentence around the reason. It has places for the file name and for Why, which are
        // filled in when the box is checked.
        std::string Frame;
        // Optional. The returned pointer keeps the file held for as long as it lives, and
        // releasing it ends the hold. As shared_ptr<void> it still destroys the real object
        // correctly, so each case can use a type of its own.
        std::function<std::shared_ptr<void>(const std::string& file)> Hold = nullptr;
    };
    const std::string full = ReadFile(good);
    QStringList names;   // every table of a project
    for (const auto& t : plxschema::Tables())
        names << plxui::Q(t.Name);
    const QString tables = names.join(", ");
    // Turns a function that only writes a file into one that also returns its path, as Make
    // requires.
    auto made = [](std::function<void(const std::string&)> make) {
        return [make](const std::string& f) {
            make(f);
            return f;
        };
    };
    auto project = [this](const std::string& f) {
        EXPECT_TRUE(plxfile::CopyFileOverwrite(g_DBCon->TemplatePath(), f));
        return f;
    };
    // Set by the two cases that take away write access, when the system does not let them. The
    // other cases never reset it, so these two have to stay last in the table or the cases after
    // them could be skipped as well.
    bool unwritableSkipped = false;
    const std::vector<TCase> cases = {
        {"empty", made([](const std::string& f) { std::ofstream(f, std::ios::binary); }), plxui::Q(l.FRM_MainForm_Msg9),
         l.FRM_MainForm_Msg8},
        {"text", made([](const std::string& f) { std::ofstream(f) << "number,name\n0001,Adam Turner\n"; }),
         plxui::Q(l.FRM_MainForm_Msg10), l.FRM_MainForm_Msg8},
        {"another database",
         made([](const std::string& f) {
             std::ofstream(f, std::ios::binary);   // a database of another program
             TSqlQuery q;
             q.SetConnectionString(f);
             q.ExecScript("create table notes(id integer primary key, body text);"
                          "insert into notes(body) values('minutes');");
         }),
         plxui::Q(l.FRM_MainForm_Msg12).arg(tables), l.FRM_MainForm_Msg8},
        {"cut short",
         made([&](const std::string& f) { std::ofstream(f, std::ios::binary) << full.substr(0, full.size() / 2); }),
         plxui::Q(l.FRM_MainForm_Msg11), l.FRM_MainForm_Msg8},
        // The program's template chosen by its full name: it exists, but
        // its name lacks the extension the name gets, so it is no project.
        {"template by its full name", [](const std::string&) { return g_DBCon->TemplatePath(); },
         plxui::Q(l.FRM_MainForm_Msg17), l.FRM_MainForm_Msg8},
        {"in use by another program", project, plxui::Q(l.FRM_MainForm_Msg14), l.FRM_MainForm_Msg13,
         [](const std::string& f) {
             auto other = std::make_shared<plxtest::THeldByAnotherProgram>(f);
             EXPECT_TRUE(other->Held());
             return std::shared_ptr<void>(other);
         }},
        {"read-only", project, plxui::Q(l.FRM_MainForm_Msg15), l.FRM_MainForm_Msg13,
         [&](const std::string& f) {
             auto ro = std::make_shared<plxtest::TUnwritable>(f);
             unwritableSkipped = !ro->Held();
             return std::shared_ptr<void>(ro);
         }},
        {"in a read-only folder",
         [&](const std::string& f) {
             // The project lies in a folder of its own so that only this folder loses its write
             // access and the test's main folder stays usable.
             fs::create_directory(f + ".d");
             return project(f + ".d/meeting.plx");
         },
         plxui::Q(l.FRM_MainForm_Msg16), l.FRM_MainForm_Msg13,
         [&](const std::string& f) {
             auto ro = std::make_shared<plxtest::TUnwritable>(fs::path(f).parent_path().string());
             unwritableSkipped = !ro->Held();
             return std::shared_ptr<void>(ro);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string file = c.Make(m_Dir.File(std::string("chosen_") + c.Name + ".plx"));
        // Has to live until the end of the round, since the file must still be held while
        // OpenProject looks at it.
        const std::shared_ptr<void> held = c.Hold ? c.Hold(file) : nullptr;
        if (unwritableSkipped)
            continue;   // nothing can be made unwritable here
        // Taken before the attempt and compared after it, to show that looking at the file does
        // not change it.
        const std::string bytes = ReadFile(file);
        m_Boxes.Boxes.clear();
        m_Boxes.Files = {file};
        loads = 0;
        EXPECT_EQ(W().OpenProject(), -1);
        ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
        EXPECT_EQ(m_Boxes.Boxes[0].Kind, plxmsg::TKind::Error);
        // Both values go into one arg() call, which fills the places in a single pass. A percent
        // sign in the file name is then not taken for another place.
        EXPECT_EQ(m_Boxes.Boxes[0].Text, plxui::S(plxui::Q(c.Frame).arg(plxui::Q(file), c.Why)));
        EXPECT_FALSE(FRM_FileLoadProc->isVisible());
        EXPECT_EQ(*clicks, 0);
        EXPECT_EQ(loads, 0);   // the open project was never left
        EXPECT_EQ(g_Config->GetLastProjectFileName(), good);
        EXPECT_EQ(ReadIni("SysConfig", "LastProjectFileName"), good);
        EXPECT_EQ(g_DBCon->ConnectionString(), good);
        EXPECT_EQ(ReadFile(file), bytes);   // the chosen file is left as it was
    }

    // A project file that opens but fails to load: the failure is told, the
    // loading window closes by itself and the previous project is loaded
    // again, without the operator pressing anything.
    const std::string bad = MakeProject("bad.plx");
    // Step 7 fails only for bad.plx. The counter on step 2 stays in force, so both passes can be
    // counted.
    plxload::SetStepOperation(7, [&] { return g_Config->GetLastProjectFileName() == bad ? -1 : 1; });
    m_Boxes.Boxes.clear();
    m_Boxes.Files = {bad};
    loads = 0;
    EXPECT_EQ(W().OpenProject(), -1);
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes.Boxes[0].Text, l.FRM_Login_Text36);
    EXPECT_FALSE(FRM_FileLoadProc->isVisible());
    EXPECT_EQ(*clicks, 0);
    // Step 2 comes before the failing step 7, so it ran once for bad.plx and once more when
    // good.plx was loaded again.
    EXPECT_EQ(loads, 2);   // the chosen project, then the previous one again
    EXPECT_EQ(g_Config->GetLastProjectFileName(), good);
    EXPECT_EQ(ReadIni("SysConfig", "LastProjectFileName"), good);
    EXPECT_EQ(g_DBCon->ConnectionString(), good);
}

INSTANTIATE_TEST_SUITE_P(Languages, MainWindowNotAProject, ::testing::Values("Chinese", "English"));

TEST_F(MainWindow, SaveAsAndBackupCopyTheOpenProject)
{
    const std::string current = MakeProject("current.plx");
    AddDelegateRow(current);
    // Opens the project directly, without a dialog, so that the dialogs recorded later belong to
    // the copy commands.
    ASSERT_EQ(W().SwitchProject(current), 1);
    for (bool backup : {false, true}) {
        const std::string target = m_Dir.File(backup ? "safe" : "copy");
        m_Boxes.Files = {target};
        m_Boxes.Dialogs.clear();
        EXPECT_EQ(backup ? W().BackupProject() : W().SaveProjectAs(), 1);
        // The copy is compared byte for byte, and the target got its extension although the chosen
        // name had none.
        EXPECT_EQ(ReadFile(target + ".plx"), ReadFile(current));
        EXPECT_EQ(RowCount(target + ".plx", "D04"), 1);
        EXPECT_EQ(g_Config->GetLastProjectFileName(), current);   // still the open project
        ASSERT_EQ(m_Boxes.Dialogs.size(), 1u);
        EXPECT_EQ(m_Boxes.Dialogs[0].Title,
                  backup ? g_Language->FRM_MainForm_Text15 : g_Language->FRM_MainForm_Text13);
    }
    // The dialog keeps the name it last had.
    m_Boxes.Files = {""};
    m_Boxes.Dialogs.clear();
    W().SaveProjectAs();
    // The name is remembered as it was chosen, without the added extension. It comes from the
    // backup, the last round of the loop, so both commands share one remembered name.
    EXPECT_EQ(m_Boxes.Dialogs[0].FileName, m_Dir.File("safe"));
    EXPECT_TRUE(m_Boxes.Boxes.empty());
}

TEST_F(MainWindow, SaveAsOntoExistingFiles)
{
    const std::string current = MakeProject("current.plx");
    ASSERT_EQ(W().SwitchProject(current), 1);
    const std::string other = m_Dir.File("other.plx");
    std::ofstream(other) << "other";

    // Another file, answered No: nothing copied, nothing more shown.
    m_Boxes.Files = {other};
    m_Boxes.Answers = {plxmsg::mrNo};
    // Answering No ends the command at once with 0: there is one box and the file keeps its text.
    EXPECT_EQ(W().SaveProjectAs(), 0);
    EXPECT_EQ(ReadFile(other), "other");
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes.Boxes[0].Text, g_Language->FRM_MainForm_Text14 + other + g_Language->FRM_MainForm_Msg5);

    // The open project itself: refused, and the dialog comes again.
    m_Boxes.Boxes.clear();
    // Two choices are needed. The first is the open project, which is refused even after Yes, and
    // the empty one ends the dialog that then comes again.
    m_Boxes.Files = {current, ""};
    m_Boxes.Answers = {plxmsg::mrYes};
    m_Boxes.Dialogs.clear();
    EXPECT_EQ(W().SaveProjectAs(), 0);
    // The overwrite question and then the refusal, with one dialog before them and one after.
    ASSERT_EQ(m_Boxes.Boxes.size(), 2u);
    EXPECT_EQ(m_Boxes.Boxes[1].Kind, plxmsg::TKind::Error);
    EXPECT_EQ(m_Boxes.Boxes[1].Text, g_Language->FRM_MainForm_Text14 + current + g_Language->FRM_MainForm_Msg6);
    EXPECT_EQ(m_Boxes.Dialogs.size(), 2u);

    // A copy that cannot be written is reported.
    m_Boxes.Boxes.clear();
    m_Boxes.Files = {m_Dir.File("missing/folder/x")};
    // The target folder does not exist, so the copy fails with -1 and a single error box.
    EXPECT_EQ(W().BackupProject(), -1);
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes.Boxes[0].Kind, plxmsg::TKind::Error);
}

// --- closing

struct TCloseCase {
    const char* Name;
    // What the program finds when it is closed. These values become the answers of the
    // g_CoreUiLinks functions.
    bool SignRunning, SignDetails, VoteRunning, VoteDetails;
    // Used up one per box in order, and the confirmation after a save is a box too. DetailsSaved
    // therefore needs five answers: two questions with a confirmation each, and the exit question.
    std::vector<int> Answers;
    // Expected: the questions, and the confirmation of each save, in order.
    std::vector<std::string TLanguage::*> Questions;
    // How often each action must have run by the time the close has returned.
    int SignEnded, VoteEnded, SignSaves, VoteSaves;
    bool Closed;
};

std::vector<TCloseCase> CloseCases()
{
    using L = TLanguage;
    const int ok = plxmsg::mrOK, cancel = plxmsg::mrCancel;
    // Cancelling a question about a running task leaves that task alone and goes on to the next
    // question. Only cancelling Msg1 keeps the program open. What was done before it is not
    // undone: in the last case the vote is ended and saved although the window stays.
    return {
        {"NothingRunning", false, false, false, false, {ok}, {&L::Msg1}, 0, 0, 0, 0, true},
        {"ExitCancelled", false, false, false, false, {cancel}, {&L::Msg1}, 0, 0, 0, 0, false},
        // Ended on the way out, the details are saved without a question of
        // their own: no confirmation between the questions.
        {"SignInEndedAndSaved", true, false, false, false, {ok, ok}, {&L::FRM_MainForm_Msg1, &L::Msg1}, 1, 0, 1, 0,
         true},
        {"SignInLeftRunning", true, false, true, false, {cancel, cancel, ok},
         {&L::FRM_MainForm_Msg1, &L::FRM_MainForm_Msg3, &L::Msg1}, 0, 0, 0, 0, true},
        {"DetailsSaved", false, true, false, true, {ok, ok, ok, ok, ok},
         {&L::FRM_MainForm_Msg2, &L::Msg139, &L::FRM_MainForm_Msg4, &L::FRM_VoteControl_text17, &L::Msg1}, 0, 0, 1, 1,
         true},
        {"VoteEndedButProgramKept", false, false, true, false, {ok, cancel}, {&L::FRM_MainForm_Msg3, &L::Msg1}, 0, 1,
         0, 1, false},
    };
}

class MainWindowClose : public MainWindow, public ::testing::WithParamInterface<size_t> {};

TEST_P(MainWindowClose, AsksAsTheStateRequires)
{
    const TCloseCase c = CloseCases()[GetParam()];
    int signEnded = 0, voteEnded = 0;
    // These answers stay the same during the whole close. The functions that end a task only count
    // their calls and do not change what is found afterwards.
    g_CoreUiLinks.FindRunningSignTask = [&] { return c.SignRunning; };
    g_CoreUiLinks.EndRunningSignTask = [&] { ++signEnded; };
    g_CoreUiLinks.FindSignTaskWithDetails = [&] { return c.SignDetails; };
    g_CoreUiLinks.FindRunningProposal = [&] { return c.VoteRunning; };
    g_CoreUiLinks.EndRunningProposal = [&] { ++voteEnded; };
    g_CoreUiLinks.FindProposalWithDetails = [&] { return c.VoteDetails; };
    // Each save window is answered by its job: the close code is waiting.
    int signSaves = 0, voteSaves = 0;
    // Plays the save jobs. A queued 0x82CB is answered with 0x82CD to the sign-in save window, and
    // 0x82CC with 0x82CE to the vote save window, which lets the waiting window close.
    auto answerJobs = [&] {
        for (const auto& m : TakeQueued()) {
            if (m.code == 0x82CB) {
                ++signSaves;
                plxwnd::Post(W_SaveSignDetailProc, 0x82CD);
            } else if (m.code == 0x82CC) {
                ++voteSaves;
                plxwnd::Post(W_SaveVoteDetailProc, 0x82CE);
            }
        }
    };
    // W().close() returns only when all questions and saves are done, so the answers have to come
    // from a timer that runs inside that call.
    QTimer t;
    QObject::connect(&t, &QTimer::timeout, answerJobs);
    t.start(2);
    m_Boxes.Answers = c.Answers;
    W().show();
    W().close();
    t.stop();
    // Stops the test on a different number of boxes, because the loop below reads Boxes by the
    // index of Questions.
    ASSERT_EQ(m_Boxes.Boxes.size(), c.Questions.size());
    for (size_t i = 0; i < c.Questions.size(); ++i) {
        EXPECT_EQ(m_Boxes.Boxes[i].Text, g_Language->*c.Questions[i]) << i;
        EXPECT_EQ(m_Boxes.Boxes[i].Caption, g_Language->Msg0);
        // The two confirmations after a save have nothing to decide and offer only OK. Every other
        // box here offers OK and Cancel.
        const bool saved = c.Questions[i] == &TLanguage::Msg139 || c.Questions[i] == &TLanguage::FRM_VoteControl_text17;
        EXPECT_EQ(m_Boxes.Boxes[i].Buttons, saved ? plxmsg::mbOK : plxmsg::mbOK | plxmsg::mbCancel) << i;
    }
    EXPECT_EQ(signEnded, c.SignEnded);
    EXPECT_EQ(voteEnded, c.VoteEnded);
    EXPECT_EQ(signSaves, c.SignSaves);
    EXPECT_EQ(voteSaves, c.VoteSaves);
    EXPECT_EQ(W().isVisible(), !c.Closed);
    // The functions refer to local variables of this test, so they are dropped here. With no links
    // set, the second close has only the exit question to ask, and one answer is enough.
    g_CoreUiLinks = TCoreUiLinks{};
    m_Boxes.Answers = {plxmsg::mrOK};
    W().close();
}

// Runs indexes 0 to 5, one for each entry of CloseCases(). The bound has to be raised with the
// list.
INSTANTIATE_TEST_SUITE_P(Cases, MainWindowClose, ::testing::Range<size_t>(0, 6),
                         [](const ::testing::TestParamInfo<size_t>& i) { return std::string(CloseCases()[i.param].Name); });

// --- caption and screenshots

struct TCaptionCase {
    const char* Name;
    const char* Client;
    const char* Expected;   // after the title text
};

class MainWindowCaption : public MainWindow, public ::testing::WithParamInterface<TCaptionCase> {
protected:
    // The title is checked on a window that has just been built, so the client name has to be set
    // before the windows are made.
    void BeforeWindows() override { g_Config->ClientName = GetParam().Client; }
};

TEST_P(MainWindowCaption, NamesTheCustomerOnlyWhenThereIsOne)
{
    EXPECT_EQ(W().windowTitle().toStdString(), g_Language->FRM_MainForm_Text8 + GetParam().Expected);
}

// The client name is trimmed: three blanks count as no client and add no brackets, while "  City
// Hall " appears as City Hall in full-width brackets between the title text and the version.
INSTANTIATE_TEST_SUITE_P(Clients, MainWindowCaption,
                         ::testing::Values(TCaptionCase{"Empty", "", " V4.2.0"},
                                           TCaptionCase{"Blanks", "   ", " V4.2.0"},
                                           TCaptionCase{"Named", "  City Hall ", "（City Hall） V4.2.0"}),
                         [](const ::testing::TestParamInfo<TCaptionCase>& i) { return std::string(i.param.Name); });

class MainWindowShots : public MainWindow, public ::testing::WithParamInterface<const char*> {
protected:
    std::string Language() const override { return GetParam(); }
};

TEST_P(MainWindowShots, LooksFinishedInBothLanguages)
{
    W().setWindowState(Qt::WindowNoState);
    W().resize(1024, 768);
    W().show();
    // State and size are given again because showing the window can change them, and the
    // screenshot needs a known size.
    W().setWindowState(Qt::WindowNoState);
    W().resize(1024, 768);
    plxtest::WaitUntil([] { return false; }, std::chrono::milliseconds(30));
    EXPECT_FALSE(W().N1->text().isEmpty());
    plxtest::Shot(&W(), std::string("main_") + GetParam());
    plxtest::ExpectTextsFit(&W(), std::string("main_") + GetParam());
    // A second, larger size shows whether the texts still fit and the layout follows when the
    // window grows.
    W().resize(1400, 900);
    plxtest::WaitUntil([] { return false; }, std::chrono::milliseconds(30));
    plxtest::Shot(&W(), std::string("main_wide_") + GetParam());
    plxtest::ExpectTextsFit(&W(), std::string("main_wide_") + GetParam());
    m_Boxes.Answers = {plxmsg::mrOK};
    W().close();
}

INSTANTIATE_TEST_SUITE_P(Languages, MainWindowShots, ::testing::Values("Chinese", "English"));

// The program's name on the windows that name it: the main window's title,
// the login window's title and the maker on the About window.
TEST_P(MainWindowShots, TheWindowsNameTheProgram)
{
    // rfind at position 0 finds the name only at the start of the title. The blank after it is
    // part of the check, so the name has to be a word of its own in both languages.
    EXPECT_EQ(W().windowTitle().toStdString().rfind("Plenvox ", 0), 0u) << W().windowTitle().toStdString();
    EXPECT_EQ(FRM_Login->windowTitle().toStdString(), "Plenvox");
    TFRM_About about;
    EXPECT_EQ(about.m_CompanyName->text().toStdString(), "Plenvox");
}
}
