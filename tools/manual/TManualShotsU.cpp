#include "TManualShotsU.h"

#include "ManualQtU.h"
#include "TCuSimU.h"
#include "TDoorSimU.h"
#include "TRfSimU.h"
#include "TSampleProjectU.h"

#include "AppWindowsU.h"
#include "CoreFormsU.h"
#include "LiveFormsU.h"
#include "ProjectionFormsU.h"
#include "RecordsFormsU.h"
#include "SettingsFormsU.h"
#include "SigninFormsU.h"
#include "VotingFormsU.h"
#include "CardReaderFormsU.h"
#include "DoorsFormsU.h"
#include "MicrophonesFormsU.h"
#include "TFRM_AllReportU.h"
#include "TFRM_MicControlU.h"
#include "TFRM_MiniCtrlU.h"
#include "TReportConU.h"
#include "TReportListViewU.h"
#include "TConfigU.h"
#include "TDoorDisplayU.h"
#include "TDoorTcpSvrConU.h"
#include "TSignByMemOptU.h"
#include "TDBConU.h"
#include "TFRM_CalendarU.h"
#include "TFRM_DoorInfoU.h"
#include "TFRM_FieldArrangeU.h"
#include "TFRM_LEDU.h"
#include "TFRM_LoginU.h"
#include "TFRM_MainFormU.h"
#include "TFRM_MemberGupListViewU.h"
#include "TFRM_MemberGupU.h"
#include "TFRM_MembersU.h"
#include "TFRM_ProjectFileU.h"
#include "TFRM_ProposalU.h"
#include "TFRM_SeatByMemU.h"
#include "TFRM_SignByMemSetU.h"
#include "TFRM_SignControlU.h"
#include "TFRM_SignSetU.h"
#include "TFRM_UserU.h"
#include "TFRM_VoteControlU.h"
#include "TFieldArrangePlanU.h"
#include "TMsgBoxU.h"
#include "TMsgConU.h"
#include "TUiUtilU.h"
#include "TWndRegistryU.h"
#include "VaruInitU.h"
#include "VaruU.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTableWidget>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using plxmanual::Pause;
using plxmanual::WaitFor;

namespace {
// A left click at a point of a widget, as the operator makes it.
void ClickAt(QWidget* w, const QPoint& at)
{
    const QPointF global = w->mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

// A click on a row of a list: the row is selected and the window shows it.
bool ClickRow(QTableWidget* list, int row)
{
    if (!list || !WaitFor([&] { return row < list->rowCount(); }))
        return false;
    const int column = list->columnCount() > 1 ? 1 : 0;
    list->scrollToItem(list->item(row, column));
    ClickAt(list->viewport(), list->visualItemRect(list->item(row, column)).center());
    return true;
}

// One picture of the manual: the window it shows and how the operator
// opens it (nothing: the window is shown as its menu item shows it). An
// opener may show the window modally; the picture is taken while it is
// open, and the window is hidden again afterwards.
struct TPicture {
    const char* Name;
    TWndId Window;
    std::function<bool()> Open;
};

// The pictures, in the order they are taken. A new window gets its picture
// with one more line here and a reference in the chapters of both languages.
// reader: the simulated card reader, on which a card is laid.
std::vector<TPicture> Pictures(TRfSim* reader)
{
    auto show = [](TWndId id) { return plxui::ShowForm(id); };
    return {
        {"about", W_About, nullptr},
        // The microphone desk first: the sign-in commands of the pictures
        // below make the central unit close the delegates' microphones.
        {"mic_control", W_MicControl, nullptr},
        {"mic_seat_card", W_ShowSeatMic, [=] {
             return show(W_MicControl) && FRM_MicControl->MapMouseDown(24 + 3 * 40 + 18, 90 + 18) == 1;   // seat 12
         }},
        {"mic_list", W_CtrlMic, [] { return FRM_MicControl->ListButtonClick() == 1; }},
        {"users", W_User, [=] { return show(W_User) && ClickRow(FRM_User->m_LvwUser, 1); }},
        {"login_settings", W_LoginConfig, [] { return plxui::ShowFormModal(W_LoginConfig); }},
        {"com_settings", W_ComSet, nullptr},
        {"rf_com_settings", W_RFComSet, nullptr},
        {"connection_settings", W_ConnHost, nullptr},
        {"system_settings", W_SystermSet, nullptr},
        {"conference_info", W_ConferenceInfo, nullptr},
        {"agenda", W_Calendar, [=] { return show(W_Calendar) && ClickRow(FRM_Calendar->m_LstCaldr, 2); }},
        {"members", W_Members, [=] { return show(W_Members) && ClickRow(FRM_Members->m_bsLVMember, 2); }},
        {"pick_lists", W_SelectList, [] {
             FRM_Members->m_bsBtnEditList->click();
             return true;
         }},
        {"card_issue", W_SaveCard, [=] {
             // A delegate without a card; a card lies on the reader.
             if (!ClickRow(FRM_Members->m_bsLVMember, TSampleProject::kSeats - 2))
                 return false;
             if (reader)
                 reader->LayCard("E2003400AB12CD34");
             FRM_Members->m_bsBtnIssueCard->click();
             return true;
         }},
        {"import", W_Import, [] { return FRM_Members->ShowImport() == 1; }},
        {"member_groups", W_MemberGup,
         [=] { return show(W_MemberGup) && ClickRow(FRM_MemberGup->m_LstGroups, 1); }},
        {"door_terminals", W_DoorInfo, [=] { return show(W_DoorInfo) && ClickRow(FRM_DoorInfo->m_LstDoors, 0); }},
        {"hall_plan", W_FieldArrange, [=] {
             if (!show(W_FieldArrange))
                 return false;
             auto* plan = FRM_FieldArrange->findChild<TFieldArrangePlan*>();
             if (!plan)
                 return false;
             ClickAt(plan, QPoint(24 + 3 * 40 + 18, 90 + 18));   // seat 12
             return true;
         }},
        {"quick_setup", W_SeatFastSet, [] {
             FRM_FieldArrange->m_btnQuickSetup->click();
             return true;
         }},
        {"seat_assignment", W_SeatByMem, [=] { return show(W_SeatByMem) && ClickRow(FRM_SeatByMem->m_LstAgenda, 0); }},
        {"proposals", W_Proposal, [=] { return show(W_Proposal) && ClickRow(FRM_Proposal->m_lvProposals, 0); }},
        {"projection", W_ProjectFile, [=] { return show(W_ProjectFile) && ClickRow(FRM_ProjectFile->m_LstItems, 0); }},
        {"full_view", W_FullView, [] {
             FRM_ProjectFile->m_BtnFull->click();
             return true;
         }},
        {"key_signin_settings", W_SignSet, [=] { return show(W_SignSet) && ClickRow(FRM_SignSet->m_lvTasks, 0); }},
        {"remote_signin_settings", W_SignByMemSet,
         [=] { return show(W_SignByMemSet) && ClickRow(FRM_SignByMemSet->m_lvTasks, 0); }},
        {"signin_control", W_SignControl, nullptr},
        {"seat_card", W_ShowSeat, [=] {
             return show(W_SignControl) && FRM_SignControl->SeatClick(24 + 3 * 40 + 18, 90 + 18) == 1;
         }},
        {"hand_seat_signin", W_HandleSeatSign, [] { return FRM_SignControl->SupplementKeySign() == 1; }},
        {"ctrl_signin", W_CtrlSign, [] { return FRM_SignControl->ControlKeySign() == 1; }},
        {"not_signed", W_MemUnSign, [] { return FRM_SignControl->ShowNotSigned() == 1; }},
        {"hand_signin", W_HandleSign, [] { return FRM_SignControl->SupplementRemoteSign() == 1; }},
        // The door panel: the remote sign-in with the west door's sign-ins.
        {"door_panel", W_SignControl, [=] {
             FRM_SignControl->SelectRemoteMode();
             return show(W_SignControl);
         }},
        {"vote_control", W_VoteControl, nullptr},
        {"not_voted", W_MemUnVote, [] { return FRM_VoteControl->ShowNotVoted() == 1; }},
        // The vote's result on the projector's screen, as the vote control's
        // button projects it.
        {"output_screen", W_OnlyOutPut, [=] {
             if (!show(W_VoteControl) || !WaitFor([] { return FRM_VoteControl->m_lvProposals->RowCount() > 0; }))
                 return false;
             FRM_VoteControl->m_lvProposals->Select(0);
             FRM_VoteControl->m_btnResult->click();
             return true;
         }},
        // Whole, as the operator sees it once the mouse is on it: where the
        // windows behind leave it no place it opens docked at the edge.
        {"status_window", W_LED, [=] {
             if (!show(W_LED))
                 return false;
             FRM_LED->FormMouseMove();
             FRM_LED->FixWindow();
             return !FRM_LED->Docked();
         }},
        {"quick_panel", W_MiniCtrl, [=] {
             if (!show(W_MiniCtrl))
                 return false;
             FRM_MiniCtrl->m_Pages->setCurrentIndex(2);   // the vote tab
             return true;
         }},
        // The vote results, queried as the operator queries them.
        {"reports", W_AllReport, [=] {
             constexpr int tab = TReportCon::rlVoteResults;
             if (!show(W_AllReport))
                 return false;
             FRM_AllReport->m_bsSheetFarSignEx->setCurrentIndex(tab);
             return FRM_AllReport->Query(tab) == 1
                    && WaitFor([] { return FRM_AllReport->List(tab)->RowCount() > 0; });
         }},
    };
}

// Waits until the window has nothing more coming: the request queue is
// empty and two pictures taken a moment apart are the same.
QImage Settled(QWidget* w)
{
    QImage last;
    for (int i = 0; i < 40; ++i) {
        WaitFor([] { return !g_MsgCon || g_MsgCon->Count() == 0; }, 5000);
        Pause(60);
        QImage now = TManualShots::Framed(w);
        if (now == last)
            return now;
        last = now;
    }
    return last;
}

}

TManualShots::TManualShots(std::string program, std::string out, std::string language)
    : m_Program(std::move(program)), m_Out(std::move(out)), m_Language(std::move(language)),
      m_Sim(std::make_unique<TCuSim>()), m_RfSim(std::make_unique<TRfSim>()),
      m_DoorSim(std::make_unique<TDoorSim>()),
      m_Sample(std::make_unique<TSampleProject>(m_Language == "English"))
{
    if (!m_Program.empty() && m_Program.back() != '/')
        m_Program += '/';
    if (!m_Out.empty() && m_Out.back() != '/')
        m_Out += '/';
}

TManualShots::~TManualShots()
{
    if (!m_Dir.empty()) {
        std::error_code ec;
        fs::remove_all(m_Dir, ec);
    }
}

std::vector<std::string> TManualShots::PictureNames()
{
    std::vector<std::string> names{"login", "main"};
    for (const TPicture& p : Pictures(nullptr))
        names.push_back(p.Name);
    return names;
}

QImage TManualShots::Framed(QWidget* w)
{
    const QImage inner = w->grab().toImage();
    // A window without a caption or a frame of its own (a full-screen view,
    // the output screen) gets only the thin frame.
    const bool frameless = w->windowTitle().isEmpty() || (w->windowFlags() & Qt::FramelessWindowHint);
    const int bar = frameless ? 1 : 24;
    QImage img(inner.width() + 2, inner.height() + bar + 1, QImage::Format_RGB32);
    img.fill(QColor(0x44, 0x55, 0x6a));
    QPainter p(&img);
    p.drawImage(1, bar, inner);
    if (bar == 1)
        return img;
    QLinearGradient g(0, 0, 0, bar);
    g.setColorAt(0, QColor(0x4f, 0x6f, 0x98));
    g.setColorAt(1, QColor(0x2e, 0x4a, 0x70));
    p.fillRect(QRect(1, 1, img.width() - 2, bar - 1), g);
    QFont f = QApplication::font();
    f.setPixelSize(13);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(10, 0, img.width() - 20, bar), Qt::AlignLeft | Qt::AlignVCenter, w->windowTitle());
    return img;
}

bool TManualShots::Prepare()
{
    std::string tmpl = (fs::temp_directory_path() / "plenvox-manual-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
        m_Errors.push_back("no temporary folder");
        return false;
    }
    m_Dir = tmpl + "/";
    std::error_code ec;
    for (const char* d : {"Images", "Skin"})
        fs::create_directory_symlink(fs::absolute(m_Program + d), m_Dir + d, ec);
    for (const auto& e : fs::directory_iterator(m_Program, ec))
        if (e.is_regular_file() && (e.path().extension() == ".ini" || e.path().extension() == ".xlsx")
            && e.path().filename() != "config.ini")
            fs::copy_file(e.path(), m_Dir + e.path().filename().string(), ec);
    fs::create_directories(m_Dir + "Photo");
    fs::create_directories(m_Dir + "Inst");
    fs::create_directories(m_Out);
    const std::string project = m_Dir + (m_Language == "English" ? "Annual congress.plx" : "年度代表大会.plx");
    std::ofstream(m_Dir + "config.ini") << "[LastLogin]\r\nLastUser=Admin\r\nLastAutoLogin=0\r\n"
                                        << "[SysConfig]\r\nLastProjectFileName=" << project << "\r\n"
                                        << "[RFCOM_Setup]\r\nRFComPortNo=2\r\n"
                                        << "[Language]\r\nLanguageFile=" << m_Language << "\r\n";
    setenv("PLENVOX_KEY_FILE", (m_Dir + "secret.key").c_str(), 1);

    // The central unit on the first port and the card reader on the second
    // are simulated ones.
    std::string why;
    if (!m_Sim->Start(&why) || !m_RfSim->Start(&why)) {
        m_Errors.push_back("a simulated device did not start: " + why);
        return false;
    }
    setenv("PLENVOX_COM1", m_Sim->SlavePath().c_str(), 1);
    setenv("PLENVOX_COM2", m_RfSim->SlavePath().c_str(), 1);
    // The door server on a free port, for the simulated door terminal.
    setenv("PLENVOX_DOOR_PORT", "0", 1);

    VaruInit(m_Dir.c_str());
    if (g_DBCon->EnsureDatabase() <= 0 || !fs::copy_file(g_DBCon->TemplatePath(), project, ec)
        || g_DBCon->ClearProjectTables(project) <= 0) {
        m_Errors.push_back("the sample project could not be made");
        return false;
    }
    if (!m_Sample->Fill(m_Dir + "Photo/", why)) {
        m_Errors.push_back("sample project: " + why);
        return false;
    }
    plxui::UseInterfaceLanguage(g_Config->LanguageFile);
    CreateAppWindows();
    // Boxes are answered with their first button, as an operator who agrees.
    plxmsg::SetResponder([](const plxmsg::TBox& b) {
        if (b.Buttons & plxmsg::mbOK)
            return int(plxmsg::mrOK);
        return b.Buttons & plxmsg::mbYes ? int(plxmsg::mrYes) : int(plxmsg::mrOK);
    });
    return true;
}

bool TManualShots::Login()
{
    bool asked = false;
    QTimer::singleShot(0, [this, &asked] {
        asked = true;
        if (!WaitFor([] { return FRM_Login->isVisible(); }, 5000)) {
            m_Errors.push_back("the login window did not show");
            return;
        }
        FRM_Login->m_EdtPassword->clear();
        Save(FRM_Login, "login");
        FRM_Login->DoLogin();
    });
    if (!RunLogin() || !asked) {
        m_Errors.push_back("the login did not succeed");
        return false;
    }
    // As the program does after the login: the main window shows and opens
    // the links (the simulated devices among them).
    ShowMainWindow();
    if (!WaitFor([] { return FRM_MainForm->isVisible(); })) {
        m_Errors.push_back("the main window did not show");
        return false;
    }
    return true;
}

// Delegates of the running remote task sign in with their cards at the
// simulated west door terminal.
bool TManualShots::SignAtTheDoor()
{
    auto door = [](int online, int signs) {
        for (const TOneDoorMemTime& d : g_DoorDisplay->Doors())
            if (d.Door.H003 == TSampleProject::kSimDoorAddress)
                return d.Online >= online && d.SignCount >= signs;
        return false;
    };
    if (!g_DoorTcpSvrCon || !g_DoorTcpSvrCon->IsListening()
        || !m_DoorSim->Connect("127.0.0.1", g_DoorTcpSvrCon->Port(), TSampleProject::kSimDoorAddress)
        || !WaitFor([&] { return door(1, 0); })) {
        m_Errors.push_back("the simulated door terminal was not served");
        return false;
    }
    // Two of the presidium who have not signed in by hand lay their cards on
    // the terminal; the last one is left for the manual sign-in's list.
    for (const char* id : {"D0006", "D0007"})
        m_DoorSim->Sign(id);
    if (!WaitFor([&] { return door(1, 2); })) {
        m_Errors.push_back("the door sign-ins were not recorded");
        return false;
    }
    return true;
}

bool TManualShots::Save(QWidget* w, const std::string& name)
{
    const QImage img = Settled(w);
    if (img.isNull() || !img.save(QString::fromStdString(m_Out + name + ".png"))) {
        m_Errors.push_back(name + ": the picture could not be saved");
        return false;
    }
    return true;
}

bool TManualShots::TakeAll()
{
    Save(FRM_MainForm, "main");
    for (const TPicture& p : Pictures(m_RfSim.get())) {
        QWidget* w = plxui::FormOf(p.Window);
        if (!w) {
            m_Errors.push_back(std::string(p.Name) + ": " + plxwnd::ClassName(p.Window) + " is not in this build");
            continue;
        }
        // Taken as soon as the window shows, whether its opener returns at
        // once or only when the window is closed (a modal window).
        bool taken = false;
        QTimer::singleShot(0, [&] {
            if (WaitFor([w] { return w->isVisible(); }, 10000))
                Save(w, p.Name);
            else
                m_Errors.push_back(std::string(p.Name) + ": the window did not show");
            taken = true;
            w->hide();
        });
        const bool opened = p.Open ? p.Open() : plxui::ShowForm(p.Window);
        if (!opened)
            m_Errors.push_back(std::string(p.Name) + ": the window could not be opened as the operator opens it");
        WaitFor([&] { return taken; }, 30000);
    }
    return m_Errors.empty();
}

void TManualShots::Finish()
{
    if (FRM_MainForm)
        FRM_MainForm->hide();
    ReleaseThreads();
    DestroyAppWindows();
}

int TManualShots::Run()
{
    std::string why;
    if (Prepare() && Login()) {
        if (m_Sample->RunMeeting(*m_Sim, why) && SignAtTheDoor())
            TakeAll();
        else
            m_Errors.push_back("sample meeting: " + why);
    }
    Finish();
    for (const std::string& e : m_Errors)
        std::fprintf(stderr, "plenvox-manual-shots (%s): %s\n", m_Language.c_str(), e.c_str());
    return m_Errors.empty() ? 0 : 1;
}
