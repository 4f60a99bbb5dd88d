/*
 * Runs the program's main window: it builds the menu, the picture buttons and the bottom strip,
 * and sends a choice to another form or to one of the project-file operations. Opening, restoring
 * or creating a project follows one path: choose a file, check it, settle the work in hand, point
 * the configuration and the database connection at the new file, then load it, with a way back to
 * the previous project if the load fails. Work done elsewhere (hardware links, running sign-in and
 * vote tasks, unsaved edits) is reached through the hooks in g_CoreUiLinks, which are tested
 * before a call because they may be unset. Closing the window asks the same questions about work
 * in hand and then ends the event loop.
 */
#include "TFRM_MainFormU.h"

#include "CoreFormsU.h"
#include "TConfigU.h"
#include "TCoreUiLinksU.h"
#include "TDialogServiceU.h"
#include "TDBConU.h"
#include "TFRM_FileLoadProcU.h"
#include "TFRM_LoginU.h"
#include "TFRM_SaveSignDetailProcU.h"
#include "TFRM_SaveVoteDetailProcU.h"
#include "TFileOpsU.h"
#include "TFormTextU.h"
#include "TImageBtnU.h"
#include "TIniFileU.h"
#include "TLanguageU.h"
#include "TMsgBoxU.h"
#include "TMsgConU.h"
#include "TPictureBoxU.h"
#include "TSkinUnitU.h"
#include "TUiUtilU.h"
#include "VaruU.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QShowEvent>

#include <exception>
#include <filesystem>

using plxui::Q;
using plxui::Lang;
using plxui::Box;
using plxui::Confirmed;

namespace {
// The maker's web address and legal notice on the bottom strip.
const char* const kMakerWeb = "www.plenvox.example";
const char* const kMakerNotice = "Copyright \u00A9 2024 Plenvox. All rights reserved.";

// Fixed positions in pixels: the columns are 290 apart and a button is 147 wide, which leaves 143
// between neighbours. LayoutStrip does not move the buttons when the window is resized.
constexpr int kBtnW = 147;
constexpr int kBtnH = 53;
constexpr int kColLeft[3] = {138, 428, 718};
constexpr int kRowTop[4] = {109, 266, 424, 581};
// Indexed row by row, and used both for the object name and for the bitmap names. Entry 4, "2-B",
// gives the object "m_Btn2-B" and the files "2-B.bmp" and "2-B1.bmp", so the order here must match
// the indexes used when the clicks are connected.
const char* const kBtnPic[12] = {"1-A", "1-B", "1-C", "2-A", "2-B", "2-C", "3-A", "3-B", "3-C", "4-A", "4-B", "4-C"};

// Height of the bottom strip, which lies over the lowest part of the background picture and takes
// no room from it.
constexpr int kStripH = 30;

// The folder part of a path, with its trailing separator.
std::string FolderOf(const std::string& path)
{
    // Both separators are accepted: "D:\data\a.plx" gives "D:\data\" and "data/a.plx" gives
    // "data/". A bare file name gives an empty folder.
    size_t p = path.find_last_of("/\\");
    return p == std::string::npos ? std::string() : path.substr(0, p + 1);
}

// The chosen name, trimmed, with ".plx" appended unless it already holds it.
std::string ProjectName(const std::string& chosen)
{
    std::string name = TrimStr(chosen);
    // A blank choice stays empty, so callers can still recognise a cancelled dialog. " spring "
    // becomes "spring.plx", while "spring.plx" is returned unchanged.
    if (!name.empty() && name.find(".plx") == std::string::npos)
        name += ".plx";
    return name;
}

// Tells whether two paths lead to one file, so that a file is not copied onto itself under another
// spelling of its name.
bool SameFile(const std::string& a, const std::string& b)
{
    // Equal texts count as the same file even if nothing exists under that name; the file system
    // is asked only about different texts.
    if (a == b)
        return true;
    // The error_code overload reports failure without throwing. A path that cannot be examined
    // counts as a different file.
    std::error_code ec;
    bool same = std::filesystem::equivalent(a, b, ec);
    return !ec && same;
}

}

TFRM_MainForm::TFRM_MainForm(QWidget* parent) : TPlxForm(parent)
{
    try {
        setAttribute(Qt::WA_StyledBackground, true);
        // Caption: the title, the customer's name in brackets, the version.
        std::string caption = Lang(&TLanguage::FRM_MainForm_Text8);
        // Without a configuration, or with a blank client name, the caption has no brackets at
        // all.
        const std::string client = g_Config ? TrimStr(g_Config->ClientName) : std::string();
        if (!client.empty())
            caption += "（" + client + "）";
        caption += kVersion;
        setWindowTitle(Q(caption));
        resize(kDesignW, kDesignH);
        // The program's hot keys: a look at every key press of the application.
        qApp->installEventFilter(this);
        // The order matters: SetCaptions writes to the actions and LoadPictures to the buttons and
        // the background, which BuildControls creates. Their results are not looked at, so missing
        // texts or pictures do not stop the window from being created.
        BuildControls();
        SetCaptions();
        LoadPictures();
    } catch (const std::exception&) {
        // created all the same
    }
    // Outside the try block, so the window can be found under W_MainForm even when its building
    // stopped halfway. The destructor takes the entry out again.
    plxwnd::Register(W_MainForm, this);
    // A box raised before the window manager has made this window the
    // active one (a port that cannot be opened, at start) opens over it.
    plxmsg::SetMainWindow(this);
}

TFRM_MainForm::~TFRM_MainForm()
{
    // qApp is null once the application object is gone, and then there is no filter left to
    // remove.
    if (qApp)
        qApp->removeEventFilter(this);
    plxwnd::Unregister(W_MainForm, this);
}

// Creates the controls with built-in captions and connects them. Returns 1, or -1 when an
// exception stopped the building, in which case later controls may be absent.
int TFRM_MainForm::BuildControls()
{
    try {
        TSkinUnit::Apply(g_SkinUnit1, this);
        // Always shown, and its menu bar takes its height from the skin.
        TSkinUnit::Realize(this);
        setWindowState(Qt::WindowMaximized);

        Imagebackgroud = new TPictureBox(this);
        // A first placing only; LayoutStrip computes the geometry again at the end of this method
        // and on later resizes.
        Imagebackgroud->setGeometry(0, kMenuBarH, width(), height() - kMenuBarH);

        // --- the menu
        m_SknMainMenuBar = new QMenuBar(this);
        // Keeps the bar inside this window on desktops that would otherwise move it to a shared
        // menu bar; the picture below is placed on the assumption that the bar takes the top
        // kMenuBarH pixels.
        m_SknMainMenuBar->setNativeMenuBar(false);
        m_SknMainMenuBar->setGeometry(0, 0, width(), kMenuBarH);
        QFont menuFont("Arial");
        menuFont.setPixelSize(14);
        m_SknMainMenuBar->setFont(menuFont);

        // The caption given here is a fallback: SetCaptions replaces it for the actions in its
        // table once a language is loaded.
        auto item = [](QMenu* menu, const char* name, const char* caption) {
            QAction* a = menu->addAction(QString::fromUtf8(caption));
            a->setObjectName(name);
            return a;
        };
        // Adds a submenu to the bar or to another menu. It returns the submenu's own action, so
        // that a group can be captioned in SetCaptions just like a plain item; the menu itself
        // comes back through out when items must be added to it.
        auto group = [this](QWidget* into, const char* name, const char* caption, QMenu** out = nullptr) {
            auto* m = new QMenu(QString::fromUtf8(caption), this);
            m->menuAction()->setObjectName(name);
            // The cast in the other branch is unchecked and relies on callers passing either a
            // QMenuBar or a QMenu.
            if (auto* bar = qobject_cast<QMenuBar*>(into))
                bar->addMenu(m);
            else
                static_cast<QMenu*>(into)->addMenu(m);
            if (out)
                *out = m;
            return m->menuAction();
        };
        QMenu *mFile, *mPrep, *mConf, *mSign, *mHall, *mPeople, *mMeet, *mAfter, *mSys, *mAux;
        N1 = group(m_SknMainMenuBar, "N1", "会议文件(&F)", &mFile);
        N2 = item(mFile, "N2", "新建文件");
        N3 = item(mFile, "N3", "打开文件");
        N15 = item(mFile, "N15", "另存为");
        N18 = mFile->addSeparator();
        N18->setObjectName("N18");
        N20 = item(mFile, "N20", "退出");

        N21 = group(m_SknMainMenuBar, "N21", "会前准备(&P)", &mPrep);
        N36 = group(mPrep, "N36", "会议管理", &mConf);
        N38 = item(mConf, "N38", "会议参数");
        N37 = item(mConf, "N37", "会议日程");
        N39 = item(mConf, "N39", "投影资料");
        N40 = item(mConf, "N40", "议案编辑");
        N4 = group(mConf, "N4", "签到设置", &mSign);
        N28 = item(mSign, "N28", "按键签到");
        N29 = item(mSign, "N29", "远程签到");
        N42 = group(mPrep, "N42", "会场管理", &mHall);
        N43 = item(mHall, "N43", "会场设置");
        N44 = item(mHall, "N44", "座位编排");
        N45 = group(mPrep, "N45", "人员管理", &mPeople);
        N46 = item(mPeople, "N46", "代表资料");
        N47 = item(mPeople, "N47", "人员分组");
        N7 = item(mPrep, "N7", "门禁编辑");

        N22 = group(m_SknMainMenuBar, "N22", "开始会议(&B)", &mMeet);
        N9 = item(mMeet, "N9", "签到控制");
        N10 = item(mMeet, "N10", "议程控制");
        N11 = item(mMeet, "N11", "会议控制");

        N23 = group(m_SknMainMenuBar, "N23", "会后整理(&E)", &mAfter);
        N30 = item(mAfter, "N30", "数据备份");
        N31 = item(mAfter, "N31", "数据还原");
        N32 = item(mAfter, "N32", "统计报表");

        N24 = group(m_SknMainMenuBar, "N24", "系统管理(&S)", &mSys);
        N26 = item(mSys, "N26", "用户管理");
        N33 = item(mSys, "N33", "系统设置");
        N6 = item(mSys, "N6", "登录设置");

        N25 = group(m_SknMainMenuBar, "N25", "辅助功能(&A)", &mAux);
        N19 = item(mAux, "N19", "快捷控制");
        LED2 = item(mAux, "LED2", "LED窗口");

        // The Help menu is kept in a member rather than a local because its aboutToShow signal is
        // connected further down.
        N17 = group(m_SknMainMenuBar, "N17", "帮助(&H)", &m_MnuHelp);
        N5 = item(m_MnuHelp, "N5", "帮助");
        N12 = item(m_MnuHelp, "N12", "关于");

        // These two actions stay hidden but are connected like the others. They are not in the
        // table of SetCaptions and so keep the captions given here.
        N13 = m_SknMainMenuBar->addAction("退出");
        N13->setObjectName("N13");
        N13->setVisible(false);
        N14 = m_SknMainMenuBar->addAction("测试");
        N14->setObjectName("N14");
        N14->setVisible(false);

        // The window is the context object of the connection, so Qt drops the connection when the
        // window is destroyed and a handler cannot run on a dead window.
        auto on = [this](QAction* a, auto fn) { connect(a, &QAction::triggered, this, fn); };
        on(N2, [this] { NewProject(); });
        on(N3, [this] { OpenProject(); });
        on(N15, [this] { SaveProjectAs(); });
        // Goes through closeEvent, so leaving by the menu asks the same questions as closing the
        // window by its frame.
        on(N20, [this] { close(); });
        on(N38, [] { plxui::ShowForm(W_ConferenceInfo); });
        on(N37, [] { plxui::ShowForm(W_Calendar); });
        on(N39, [] { plxui::ShowForm(W_ProjectFile); });
        on(N40, [] { plxui::ShowForm(W_Proposal); });
        on(N28, [] { plxui::ShowForm(W_SignSet); });
        on(N29, [] { plxui::ShowForm(W_SignByMemSet); });
        on(N43, [] { plxui::ShowForm(W_FieldArrange); });
        on(N44, [] { plxui::ShowForm(W_SeatByMem); });
        on(N46, [] { plxui::ShowForm(W_Members); });
        on(N47, [] { plxui::ShowForm(W_MemberGup); });
        on(N7, [] { plxui::ShowForm(W_DoorInfo); });
        on(N9, [] { plxui::ShowForm(W_SignControl); });
        on(N10, [] { plxui::ShowForm(W_VoteControl); });
        on(N11, [] { plxui::ShowForm(W_MicControl); });
        on(N30, [this] { BackupProject(); });
        on(N31, [this] { RestoreProject(); });
        on(N32, [] { plxui::ShowForm(W_AllReport); });
        on(N26, [] { plxui::ShowForm(W_User); });
        on(N33, [] { plxui::ShowForm(W_ComSet); });
        on(N6, [] { plxui::ShowFormModal(W_LoginConfig); });
        // The panel is shown first and docked second: docking needs the form to exist and uses the
        // height of its frame.
        on(N19, [this] {
            plxui::ShowForm(W_MiniCtrl);
            DockMiniCtrl();
        });
        on(LED2, [] { plxui::ShowForm(W_LED); });
        on(N5, [this] { OpenManual(); });
        on(N12, [] { plxui::ShowForm(W_About); });
        on(N13, [this] { close(); });
        on(N14, [] { plxui::ShowForm(W_RevData); });
        // The Help title has a click of its own: opening it shows the About window.
        on(N17, [] { plxui::ShowForm(W_About); });
        connect(m_MnuHelp, &QMenu::aboutToShow, this, [] { plxui::ShowForm(W_About); });

        // --- the picture buttons, row by row
        for (int i = 0; i < 12; ++i) {
            auto* b = new TImageBtn(this);
            b->setObjectName(QString("m_Btn%1").arg(kBtnPic[i]));
            // Column from the remainder, row from the quotient: button 4 has 4 % 3 = 1 and 4 / 3 =
            // 1, so it stands at left 428, top 266.
            b->setGeometry(kColLeft[i % 3], kRowTop[i / 3], kBtnW, kBtnH);
            m_Btns[i] = b;
        }
        // The indexes are those of kBtnPic, so 0 is "1-A" and 11 is "4-C". The buttons repeat
        // actions of the menu except number 10, whose form W_SystermSet has no menu item here.
        auto click = [this](int i, auto fn) { connect(m_Btns[i], &QAbstractButton::clicked, this, fn); };
        click(0, [] { plxui::ShowForm(W_ConferenceInfo); });
        click(1, [] { plxui::ShowForm(W_FieldArrange); });
        click(2, [] { plxui::ShowForm(W_Members); });
        click(3, [] { plxui::ShowForm(W_SignControl); });
        click(4, [] { plxui::ShowForm(W_VoteControl); });
        click(5, [] { plxui::ShowForm(W_MicControl); });
        click(6, [this] { BackupProject(); });
        click(7, [this] { RestoreProject(); });
        click(8, [] { plxui::ShowForm(W_AllReport); });
        click(9, [] { plxui::ShowForm(W_User); });
        click(10, [] { plxui::ShowForm(W_SystermSet); });
        click(11, [this] { close(); });

        // --- the bottom strip
        m_PnlBottom = new QFrame(this);
        m_PnlBottom->setObjectName("BottomStrip");
        m_PnlBottom->setAttribute(Qt::WA_StyledBackground, true);
        QFont bold("Arial");
        bold.setBold(true);
        m_LabWeb = new QLabel(QString::fromUtf8(kMakerWeb), m_PnlBottom);
        m_LabWeb->setFont(bold);
        m_LabWeb->setAttribute(Qt::WA_TranslucentBackground);
        m_LabNotice = new QLabel(QString::fromUtf8(kMakerNotice), m_PnlBottom);
        m_LabNotice->setFont(bold);
        m_LabNotice->setAttribute(Qt::WA_TranslucentBackground);
        // Called once the strip and both labels exist, since it measures and places them.
        LayoutStrip();
        // Children created later are stacked above earlier ones, so the bar is brought back to the
        // top after the picture, buttons and strip have been made.
        m_SknMainMenuBar->raise();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Puts the loaded language's texts on the menu. Returns 1 when done, 0 without a language (the
// built-in captions stay) and -1 on a missing action or an exception.
int TFRM_MainForm::SetCaptions()
{
    if (!g_Language)
        return 0;
    try {
        const TLanguage& l = *g_Language;
        // The numbers of the language fields are not those of the actions: action N21 takes field
        // N2 and action N2 takes field N10. A new action needs its own pair here, or it keeps its
        // built-in caption.
        const std::pair<QAction*, const std::string*> items[] = {
            {N1, &l.N1},   {N21, &l.N2},  {N22, &l.N3},  {N23, &l.N4},  {N24, &l.N5},  {N25, &l.N6},
            {N17, &l.N7},  {N2, &l.N10},  {N3, &l.N11},  {N15, &l.N12}, {N20, &l.N13}, {N36, &l.N14},
            {N42, &l.N15}, {N45, &l.N16}, {N7, &l.N17},  {N38, &l.N18}, {N37, &l.N19}, {N39, &l.N20},
            {N40, &l.N21}, {N4, &l.N22},  {N28, &l.N23}, {N29, &l.N24}, {N43, &l.N25}, {N44, &l.N26},
            {N46, &l.N27}, {N47, &l.N28}, {N9, &l.N30},  {N10, &l.N31}, {N11, &l.N32}, {N30, &l.N40},
            {N31, &l.N41}, {N32, &l.N42}, {N26, &l.N50}, {N33, &l.N51}, {N6, &l.N52},  {N19, &l.N60},
            {LED2, &l.N61}, {N5, &l.N70}, {N12, &l.N71},
        };
        for (const auto& [action, text] : items) {
            // Stops at the first action that was not created; those before it in the table already
            // have their new text.
            if (!action)
                return -1;
            action->setText(Q(*text));
        }
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

std::string TFRM_MainForm::PicturePath() const
{
    // Each language brings its own pictures, in a folder named by its text.
    std::string folder = g_Language ? TrimStr(g_Language->FRM_MainPicPath) : std::string();
    // Keeps just the last part of the text, so "pics/en" gives "en" and the pictures are looked
    // for directly under the Images folder. An empty text leads to the Images folder itself.
    folder = std::filesystem::path(folder).filename().string();
    return g_AppPath + "Images/" + folder;
}

// Gives each button its normal and its pressed picture, then loads the background. Returns 1 when
// all were read, 0 when one could not be, -1 on an exception. As the background comes last, a
// button picture that fails also leaves it unloaded.
int TFRM_MainForm::LoadPictures()
{
    try {
        const std::string dir = PicturePath();
        // The first picture that cannot be read ends the loading.
        for (int i = 0; i < 12; ++i) {
            // The pressed picture has the same name with a 1 added: for button 4 these are
            // "2-B.bmp" and "2-B1.bmp".
            if (!m_Btns[i]->LoadImage(dir + "/" + kBtnPic[i] + ".bmp"))
                return 0;
            if (!m_Btns[i]->LoadImageDown(dir + "/" + kBtnPic[i] + "1.bmp"))
                return 0;
        }
        return Imagebackgroud->LoadFromFile(dir + "/main.bmp") ? 1 : 0;
    } catch (const std::exception&) {
        return -1;
    }
}

// Fits the picture, menu bar and strip to the current window size. Runs at the end of
// BuildControls and on each resize.
void TFRM_MainForm::LayoutStrip()
{
    // A resize can arrive while BuildControls is still at work, before the picture or the strip
    // exists.
    if (!Imagebackgroud || !m_PnlBottom)
        return;
    // A window lower than the menu bar would give a negative height, hence the lower limit of 0.
    Imagebackgroud->setGeometry(0, kMenuBarH, width(), std::max(0, height() - kMenuBarH));
    if (m_SknMainMenuBar)
        m_SknMainMenuBar->setGeometry(0, 0, width(), kMenuBarH);
    const QRect pic = Imagebackgroud->geometry();
    // The strip covers the last kStripH pixels of the picture: in a window 700 high the picture
    // ends at 700 and the strip starts at 670.
    m_PnlBottom->setGeometry(pic.left(), pic.top() + pic.height() - kStripH, pic.width(), kStripH);
    const int w = m_PnlBottom->width();
    m_LabWeb->move(20, 10 - 2);
    // Must come before the next line, which takes this label's fitted height for the notice beside
    // it.
    m_LabWeb->adjustSize();
    // The notice starts 150 pixels right of the middle: with a strip 1000 wide, at 500 + 150 =
    // 650.
    m_LabNotice->setGeometry(w / 2 + 150, 10 - 2, w / 2, m_LabWeb->height());
    m_PnlBottom->raise();
}

void TFRM_MainForm::resizeEvent(QResizeEvent* e)
{
    TPlxForm::resizeEvent(e);
    LayoutStrip();
}

// Runs FormShow on the first show made by the program. Spontaneous events come from the window
// system, for example when a minimised window is restored, and must not start it again.
void TFRM_MainForm::showEvent(QShowEvent* e)
{
    TPlxForm::showEvent(e);
    if (e->spontaneous() || m_Shown)
        return;
    m_Shown = true;
    FormShow();
}

void TFRM_MainForm::FormShow()
{
    try {
        DockMiniCtrl();
        // The show event comes before the window is on the screen: the links
        // open once it is (a box of theirs comes over it).
        QMetaObject::invokeMethod(this, [this] { OpenLinksOnce(); }, Qt::QueuedConnection);
    } catch (const std::exception&) {
    }
}

// Opens the hardware links at most once; reached through the event queue from FormShow.
void TFRM_MainForm::OpenLinksOnce()
{
    // The call was queued, so the window may have been hidden again by the time it runs; then the
    // links stay closed.
    if (m_LinksOpened || !isVisible())
        return;
    // Set before the hook is called: a box shown by the hook runs its own event loop, and a second
    // call arriving meanwhile must find the work taken. A failed opening is not repeated either.
    m_LinksOpened = true;
    try {
        // ---- The links to the hardware open here: the central-unit port, the
        // card-reader port, the door server with its timers, then the central
        // unit's first command. Wired by the program's entry.
        if (g_CoreUiLinks.OpenLinks)
            g_CoreUiLinks.OpenLinks();
        // ----
    } catch (const std::exception&) {
    }
}

void TFRM_MainForm::DockMiniCtrl()
{
    QWidget* mini = plxui::FormOf(W_MiniCtrl);
    if (!mini)
        return;
    // Puts the panel at the left edge with its bottom level with the height of this window's
    // frame: 1000 for the window and 120 for the panel give a top of 880.
    mini->move(0, frameGeometry().height() - mini->frameGeometry().height());
}

bool TFRM_MainForm::Ask(const std::string& text)
{
    return Confirmed(text, plxmsg::TKind::Information);
}

// Asks about running sign-in and vote tasks and about details not yet saved, ends and saves what
// the operator agrees to, and returns true when nothing stands in the way of leaving the project.
// LeaveProject obeys the result; FormClose does not.
bool TFRM_MainForm::WindDown()
{
    bool done = true;
    try {
        const TCoreUiLinks& k = g_CoreUiLinks;
        // A hook that is not set counts as nothing found, so its question is skipped.
        auto holds = [](const std::function<bool()>& find) { return find && find(); };
        // These remember that a save was wanted. Details the operator declined to save do not
        // block leaving, because the flag stays false; details still present after an agreed save
        // do. A task left running blocks in either case.
        bool saveSigns = false, saveVotes = false;
        // The order of the test matters: the question appears only if a task was found, and a No
        // leaves the task running, which makes the final check fail.
        if (holds(k.FindRunningSignTask) && Ask(Lang(&TLanguage::FRM_MainForm_Msg1))) {
            if (k.EndRunningSignTask)
                k.EndRunningSignTask();
            saveSigns = true;
            // Ended on the way out: saved without a question of its own, so
            // only a failure is told between the questions.
            if (FRM_SaveSignDetailProc) {
                // The mark applies to the next showing, so it has to be set directly before
                // ShowModal.
                FRM_SaveSignDetailProc->MarkNextShowUnasked();
                FRM_SaveSignDetailProc->ShowModal();
            }
        }
        // Searched anew after the save above, so this question comes up for details that are still
        // there, with or without a running task before.
        if (holds(k.FindSignTaskWithDetails) && Ask(Lang(&TLanguage::FRM_MainForm_Msg2))) {
            saveSigns = true;
            if (FRM_SaveSignDetailProc)
                FRM_SaveSignDetailProc->ShowModal();
        }
        // The vote part follows the same two steps as the sign-in part: end and save what runs,
        // then offer to save what is left.
        if (holds(k.FindRunningProposal) && Ask(Lang(&TLanguage::FRM_MainForm_Msg3))) {
            if (k.EndRunningProposal)
                k.EndRunningProposal();
            saveVotes = true;
            if (FRM_SaveVoteDetailProc) {
                FRM_SaveVoteDetailProc->MarkNextShowUnasked();
                FRM_SaveVoteDetailProc->ShowModal();
            }
        }
        if (holds(k.FindProposalWithDetails) && Ask(Lang(&TLanguage::FRM_MainForm_Msg4))) {
            saveVotes = true;
            if (FRM_SaveVoteDetailProc)
                FRM_SaveVoteDetailProc->ShowModal();
        }
        // Still running, or a save the operator asked for did not happen.
        done = !holds(k.FindRunningSignTask) && !holds(k.FindRunningProposal)
            && !(saveSigns && holds(k.FindSignTaskWithDetails)) && !(saveVotes && holds(k.FindProposalWithDetails));
    } catch (const std::exception&) {
        // After an exception the state of the tasks is unknown, so the project counts as not ready
        // to be left.
        done = false;
    }
    return done;
}

// Lets each registered owner of unsaved work ask its own question, in list order. The first
// refusal ends the round: later owners are not asked, and what earlier ones have already settled
// stays settled.
bool TFRM_MainForm::SettleUnsavedWork()
{
    for (const auto& settle : g_CoreUiLinks.SettleUnsavedWork) {
        try {
            if (settle && !settle())
                return false;
        } catch (const std::exception&) {
            return false;   // nothing is left unsaved on a doubt
        }
    }
    return true;
}

bool TFRM_MainForm::FormClose()
{
    // Going back from a question about unsaved work keeps the program open.
    if (!SettleUnsavedWork())
        return false;
    // The result is dropped on purpose here: a task left running does not prevent the end of the
    // program, whereas in LeaveProject it keeps the project open.
    WindDown();
    // Only the last answer decides whether the program ends.
    return Ask(Lang(&TLanguage::Msg1));
}

// Must succeed before another project takes the place of the open one. Returns false, with the
// project's data still in memory, if the operator goes back or work could not be wound down.
bool TFRM_MainForm::LeaveProject()
{
    if (!SettleUnsavedWork() || !WindDown())
        return false;
    // Runs after both checks have passed, because from here on the modules drop what they hold of
    // the project and there is no way back to it without loading.
    for (const auto& forget : g_CoreUiLinks.ForgetProject)
        if (forget)
            forget();
    return true;
}

void TFRM_MainForm::closeEvent(QCloseEvent* e)
{
    // Once the operator has confirmed, a further close event goes straight through without a
    // second round of questions.
    if (m_CloseConfirmed || FormClose()) {
        m_CloseConfirmed = true;
        TPlxForm::closeEvent(e);
        // Set after the base class has handled the event, so that its handling cannot leave the
        // event refused.
        e->accept();
        EndProgram();
    } else {
        e->ignore();
    }
}

// Hides the other windows rather than closing them, since hiding sends no close event and so
// cannot start their own closing questions.
void TFRM_MainForm::EndProgram()
{
    // Closing the main window ends the program: every other window goes
    // with it (without questions of its own) and the event loop ends, also
    // a modal loop that is running; start-up then winds the program down.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible())
            w->hide();
    QCoreApplication::exit(0);
}

bool TFRM_MainForm::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && o && o->isWidgetType()) {
        // A key press is delivered to the focus widget first and then passed
        // up to its parents; act on its first delivery only.
        QWidget* focus = QApplication::focusWidget();
        auto* w = static_cast<QWidget*>(o);
        // With the cursor in an edit field the key reaches the field first (it has the focus, so
        // act) and then its parent form (not the focus, so skip). Without any focus widget the
        // window itself is the first receiver.
        const bool first = focus ? (w == focus) : w->isWindow();
        // Hot keys stay dead until the login has succeeded; before that FRM_Login is null or its
        // m_LoginOK is still 0.
        if (first && FRM_Login && FRM_Login->m_LoginOK == 1)
            HotKey(static_cast<QKeyEvent*>(e)->key());
    }
    // The key always goes on to the control it was meant for.
    return TPlxForm::eventFilter(o, e);
}

// Carries out the program-wide keys. It runs inside an event filter, and exceptions must not
// travel through Qt's event delivery, so they end here.
void TFRM_MainForm::HotKey(int key)
{
    try {
        switch (key) {
        case Qt::Key_F1:
            OpenManual();
            break;
        case Qt::Key_F2:
            plxui::ShowForm(W_MiniCtrl);
            break;
        case Qt::Key_F5:
            // F5 depends on the active window: it calls the hook belonging to one of three forms
            // and does nothing elsewhere.
            if (plxui::IsActiveForm(W_ProjectFile)) {
                if (g_CoreUiLinks.ProjectFileOutput)
                    g_CoreUiLinks.ProjectFileOutput();
            } else if (plxui::IsActiveForm(W_SignControl)) {
                if (g_CoreUiLinks.SignControlProject)
                    g_CoreUiLinks.SignControlProject();
            } else if (plxui::IsActiveForm(W_VoteControl)) {
                if (g_CoreUiLinks.VoteControlProject)
                    g_CoreUiLinks.VoteControlProject();
            }
            break;
        case Qt::Key_F9:
            // F9 and F11 do no work here; they hand a message to g_MsgCon and are ignored while it
            // does not exist.
            if (g_MsgCon)
                g_MsgCon->PutMsg(0x825F, 0);
            break;
        case Qt::Key_F11:
            if (g_MsgCon)
                g_MsgCon->PutMsg(0x8260, 0);
            break;
        default:
            break;
        }
    } catch (const std::exception&) {
    }
}

// ------------------------------------------------------------ projects ---

bool TFRM_MainForm::CopyUnderLock(const std::string& from, const std::string& to)
{
    // Without a database object there is no connection that could be using the file, so no lock is
    // needed.
    if (!g_DBCon)
        return plxfile::CopyFileOverwrite(from, to);
    // The whole file is copied while no statement can touch it.
    if (g_DBCon->Lock() != 0)
        return false;
    bool ok = false;
    try {
        // The query is dropped and the connection closed first, so that this program does not hold
        // the file open while it is read.
        g_DBCon->ResetQuery();
        g_DBCon->Disconnect();
        ok = plxfile::CopyFileOverwrite(from, to);
    } catch (const std::exception&) {
        ok = false;
    }
    // Reached after success and after an exception alike, because the handler above only notes the
    // failure. A return placed inside the try block would leave the database locked.
    g_DBCon->Unlock();
    return ok;
}

// Also used by NewProject when the copy was made but could not be emptied.
void TFRM_MainForm::ReportCopyFailed(const std::string& name)
{
    Box(plxmsg::TKind::Error, Lang(&TLanguage::FRM_MainForm_Text14) + name + " " + Lang(&TLanguage::Msg8));
}

// Creates a project from the template and loads it. Returns 1 when it is loaded, 0 when the
// operator stopped or there is no configuration, -1 on a failure. The name is settled before the
// open project is left, so cancelling the dialog costs nothing.
int TFRM_MainForm::NewProject()
{
    if (!g_Config)
        return 0;
    try {
        plxmsg::TFileDialog dlg;
        dlg.Save = true;
        dlg.Title = Lang(&TLanguage::FRM_MainForm_Text11);
        dlg.Filter = Lang(&TLanguage::FRM_MainForm_Text1) + "(*.plx)";
        // The dialog starts in the folder of the project now open.
        dlg.InitialDir = FolderOf(g_Config->GetLastProjectFileName());
        const std::string name = ProjectName(plxmsg::ChooseFile(dlg));
        if (name.empty())
            return 0;
        if (plxfile::FileExists(name)) {
            int answer = plxmsg::Show(plxmsg::TKind::Warning, Lang(&TLanguage::Msg4),
                                      Lang(&TLanguage::Msg2) + name + " " + Lang(&TLanguage::Msg3),
                                      plxmsg::mbYes | plxmsg::mbNo);
            if (answer != plxmsg::mrYes)
                return 0;
        }
        // Comes before the copy: until the operator has agreed to leave the open project, no file
        // is written.
        if (!LeaveProject())
            return 0;
        // A copy of the template, emptied. A copy that failed is reported and
        // nothing else happens: the template itself is never emptied.
        const std::string templ = g_DBCon ? g_DBCon->TemplatePath() : std::string();
        // The comparison stands first so that choosing the template as target ends here, before
        // any copying and before the emptying further down.
        if (SameFile(templ, name) || !CopyUnderLock(templ, name)) {
            ReportCopyFailed(name);
            return -1;
        }
        // Receives the name of the new copy, so it is the copy that is emptied. A result of 0 or
        // less counts as failure, and the configuration then still names the old project.
        if (!g_DBCon || g_DBCon->ClearProjectTables(name) <= 0) {
            ReportCopyFailed(name);
            return -1;
        }
        // Read before the next line overwrites it; LoadSwitchedProject needs it to go back if the
        // new project does not load.
        const std::string previous = g_Config->GetLastProjectFileName();
        g_Config->SetLastProjectFileName(name);
        if (g_DBCon->Lock() == 0) {
            g_DBCon->ResetQuery();
            g_DBCon->SetConnection(name);
            g_DBCon->Unlock();
        }
        return LoadSwitchedProject(previous) ? 1 : -1;
    } catch (const std::exception&) {
        if (g_DBCon)
            g_DBCon->Unlock();
        return -1;
    }
}

int TFRM_MainForm::OpenProject()
{
    return OpenOrRestore(false);
}

int TFRM_MainForm::RestoreProject()
{
    return OpenOrRestore(true);
}

// Shared by opening and restoring, which differ just in the dialog's title. Returns 1 when the
// project is loaded, 0 when the operator stopped or the file is missing, -1 when the file was
// refused or did not load.
int TFRM_MainForm::OpenOrRestore(bool restore)
{
    if (!g_Config)
        return 0;
    try {
        plxmsg::TFileDialog dlg;
        dlg.Save = false;
        dlg.Title = Lang(restore ? &TLanguage::FRM_MainForm_Text12 : &TLanguage::FRM_MainForm_Text4);
        dlg.Filter = Lang(&TLanguage::FRM_MainForm_Text3) + "(*.plx)";
        dlg.InitialDir = FolderOf(g_Config->GetLastProjectFileName());
        // Kept beside the completed name, because the check below has to see what the operator
        // really picked.
        const std::string chosen = TrimStr(plxmsg::ChooseFile(dlg));
        const std::string name = ProjectName(chosen);
        if (name.empty())
            return 0;
        // A file chosen by its full name that lacks the extension (the
        // program's template, for instance) is named for what it is, not
        // reported missing under the name with the extension added.
        if (name != chosen && plxfile::FileExists(chosen) && !plxfile::FileExists(name)) {
            NotAProject(chosen, plxui::Cap(&TLanguage::FRM_MainForm_Msg17, "会议文件的名称以 .plx 结尾"));
            return -1;
        }
        // (A file that is not there is refused by SwitchProject.) A file
        // that is no project, or cannot be opened as one, is refused before
        // the open project is left.
        if (plxfile::FileExists(name) && !OpensAsProject(name))
            return -1;
        // A missing file skips this step, so a mistyped name does not make the operator end tasks
        // or give up the open project.
        if (plxfile::FileExists(name) && !LeaveProject())
            return 0;
        // Must be read before SwitchProject, which puts the new name in its place.
        const std::string previous = g_Config->GetLastProjectFileName();
        int r = SwitchProject(name);
        if (r != 1)
            return r;
        return LoadSwitchedProject(previous) ? 1 : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Checks a file before the open project is given up, and tells the operator why it is refused.
// Faults of the content leave the switch with a reason for NotAProject; faults of access report
// through CannotOpen and return at once.
bool TFRM_MainForm::OpensAsProject(const std::string& name)
{
    std::vector<std::string> lacking;
    QString why;
    // There is no default branch, so a fault added to the enumeration needs its own case; without
    // one it would be reported as not a project, with an empty reason.
    switch (TDBCon::CheckProjectFile(name, &lacking)) {
    case TDBCon::TProjectFault::None: return true;
    case TDBCon::TProjectFault::Empty: why = plxui::Cap(&TLanguage::FRM_MainForm_Msg9, "文件是空的"); break;
    case TDBCon::TProjectFault::NotDatabase: why = plxui::Cap(&TLanguage::FRM_MainForm_Msg10, "它不是数据库"); break;
    case TDBCon::TProjectFault::Damaged: why = plxui::Cap(&TLanguage::FRM_MainForm_Msg11, "它已损坏或不完整"); break;
    case TDBCon::TProjectFault::LacksTables: {
        QStringList names;
        for (const std::string& t : lacking)
            names << Q(t);
        // The names of the absent tables replace %1, joined by commas: A and B appear as "A, B".
        why = plxui::Cap(&TLanguage::FRM_MainForm_Msg12, "缺少数据表 %1").arg(names.join(", "));
        break;
    }
    case TDBCon::TProjectFault::InUse:
        CannotOpen(name, plxui::Cap(&TLanguage::FRM_MainForm_Msg14, "它正被其他程序使用"));
        return false;
    case TDBCon::TProjectFault::ReadOnly:
        CannotOpen(name, plxui::Cap(&TLanguage::FRM_MainForm_Msg15, "它是只读的，而会议文件打开后要写入"));
        return false;
    case TDBCon::TProjectFault::ReadOnlyFolder:
        CannotOpen(name, plxui::Cap(&TLanguage::FRM_MainForm_Msg16, "它所在的文件夹是只读的，而会议文件打开后要写入"));
        return false;
    }
    NotAProject(name, why);
    return false;
}

void TFRM_MainForm::NotAProject(const std::string& name, const QString& why)
{
    // Both values go into one arg call, which fills the two places in a single pass. With two
    // chained calls, a file name containing "%2" would be taken for the second place.
    Box(plxmsg::TKind::Error,
        plxui::S(plxui::Cap(&TLanguage::FRM_MainForm_Msg8, "文件 %1 不是会议文件（%2），不能打开。当前会议文件保持打开。")
                     .arg(Q(name), why)));
}

// For a file that may well be a project but cannot be used at present; the wording differs from
// NotAProject so that the operator does not take the file for a bad one.
void TFRM_MainForm::CannotOpen(const std::string& name, const QString& why)
{
    Box(plxmsg::TKind::Error,
        plxui::S(plxui::Cap(&TLanguage::FRM_MainForm_Msg13, "文件 %1 不能打开（%2）。当前会议文件保持打开。")
                     .arg(Q(name), why)));
}

// Points the configuration and the database connection at another file; loading its data is left
// to the caller. Returns 1 when done, 0 when the file is missing (already told to the operator),
// -1 on an exception or without a configuration.
int TFRM_MainForm::SwitchProject(const std::string& name)
{
    if (!g_Config)
        return -1;
    // Tells the handler below whether an unlock is still owed when an exception arrives.
    bool locked = false;
    try {
        if (!plxfile::FileExists(name)) {
            plxmsg::Show(plxmsg::TKind::Information, Lang(&TLanguage::Msg6), Lang(&TLanguage::Msg7));
            return 0;
        }
        g_Config->SetLastProjectFileName(name);
        if (g_DBCon && g_DBCon->Lock() == 0) {
            locked = true;
            g_DBCon->ResetQuery();
            g_DBCon->SetConnection(name);
            // Cleared before Unlock, so that an exception from Unlock itself does not lead to a
            // second one in the handler.
            locked = false;
            g_DBCon->Unlock();
        }
        return 1;
    } catch (const std::exception&) {
        if (locked && g_DBCon)
            g_DBCon->Unlock();
        return -1;
    }
}

// Loads the project just switched to. Returns true only for that project: when the previous one
// had to be loaded again the result is still false, so the caller reports a failure.
bool TFRM_MainForm::LoadSwitchedProject(const std::string& previous)
{
    if (!FRM_FileLoadProc)
        return false;
    if (FRM_FileLoadProc->ShowModal())
        return true;
    // The project did not load: config.ini still names the previous one.
    // Go back to it and load it again, so that no store keeps data of the
    // project that failed while the others hold the previous one.
    const std::string failed = g_Config->GetLastProjectFileName();
    // There is no going back without a previous project, when it is the very file that failed, or
    // when it no longer exists. SwitchProject stands last because it has an effect and must run
    // only after the other tests have passed.
    if (!previous.empty() && !SameFile(previous, failed) && plxfile::FileExists(previous)
        && SwitchProject(previous) == 1)
        FRM_FileLoadProc->ShowModal();
    return false;
}

int TFRM_MainForm::SaveProjectAs()
{
    return SaveAsOrBackup(false);
}

int TFRM_MainForm::BackupProject()
{
    return SaveAsOrBackup(true);
}

// Copies the open project to a chosen name. Saving under another name and backing up differ in the
// dialog's title only, and in both cases the program goes on working with the original file.
// Returns 1 when copied, 0 when the operator stopped, -1 on a failure.
int TFRM_MainForm::SaveAsOrBackup(bool backup)
{
    if (!g_Config)
        return 0;
    try {
        // Repeats in one case: the chosen file is the open project itself. The other paths return.
        for (;;) {
            plxmsg::TFileDialog dlg;
            dlg.Save = true;
            dlg.Title = Lang(backup ? &TLanguage::FRM_MainForm_Text15 : &TLanguage::FRM_MainForm_Text13);
            dlg.Filter = Lang(&TLanguage::FRM_MainForm_Text6) + "(*.plx)";
            dlg.FileName = m_SaveDlgFileName;
            const std::string chosen = plxmsg::ChooseFile(dlg);
            if (chosen.empty())
                return 0;
            // Stored as chosen, before the extension is added, so the next dialog offers it again,
            // also after a refused or failed copy.
            m_SaveDlgFileName = chosen;
            const std::string name = ProjectName(chosen);
            if (name.empty())
                return 0;
            const std::string current = g_Config->GetLastProjectFileName();
            if (plxfile::FileExists(name)) {
                int answer = Box(plxmsg::TKind::Warning,
                                 Lang(&TLanguage::FRM_MainForm_Text14) + name + Lang(&TLanguage::FRM_MainForm_Msg5),
                                 plxmsg::mbYes | plxmsg::mbNo);
                if (answer != plxmsg::mrYes)
                    return 0;
                // The check can sit inside the test for an existing file, because a target that
                // does not exist cannot be the open project. Copying the project onto itself is
                // refused and the dialog comes up again.
                if (SameFile(name, current)) {
                    Box(plxmsg::TKind::Error,
                        Lang(&TLanguage::FRM_MainForm_Text14) + name + Lang(&TLanguage::FRM_MainForm_Msg6));
                    continue;
                }
            }
            if (!CopyUnderLock(current, name)) {
                ReportCopyFailed(name);
                return -1;
            }
            return 1;
        }
    } catch (const std::exception&) {
        return -1;
    }
}

// Gives the path relative to the program's folder. Without a configuration the manual that is not
// marked as English is taken.
std::string TFRM_MainForm::ManualFile()
{
    const bool english = g_Config && g_Config->EnglishInUse();
    return english ? "Inst/Plenvox user manual (English).pdf" : "Inst/Plenvox user manual.pdf";
}

std::string TFRM_MainForm::ManualPath()
{
    return g_AppPath + ManualFile();
}

// Returns 1 when the desktop accepted the manual and 0 when the operator was shown its path
// instead.
int TFRM_MainForm::OpenManual()
{
    if (plxfile::ShellOpen(ManualPath()))
        return 1;
    // Nothing on this desktop opens it: the operator is told where it is.
    plxui::Box(plxmsg::TKind::Information, Lang(&TLanguage::FRM_MainForm_Msg7) + ManualPath());
    return 0;
}
