#include "TManualShotsU.h"

#include "ManualWaitU.h"
#include "TCuSimU.h"
#include "TSampleProjectU.h"

#include "AppWindowsU.h"
#include "CoreFormsU.h"
#include "TConfigU.h"
#include "TDBConU.h"
#include "TFRM_LoginU.h"
#include "TFRM_MainFormU.h"
#include "TMsgBoxU.h"
#include "TMsgConU.h"
#include "TUiUtilU.h"
#include "TWndRegistryU.h"
#include "VaruInitU.h"
#include "VaruU.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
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
// One picture of the manual: the window it shows, and what is done before
// (choosing an entry, opening a page); Prepare answers false with a reason
// when the window is not as the manual needs it.
struct TPicture {
    const char* Name;
    TWndId Window;
    std::function<bool(std::string& why)> Prepare;
};

// The pictures, in the order they are taken. A new window gets its picture
// with one more line here and a reference in the chapters of both languages.
std::vector<TPicture> Pictures()
{
    return {
        {"about", W_About, nullptr},
        {"users", W_User, nullptr},
        {"conference_info", W_ConferenceInfo, nullptr},
        {"agenda", W_Calendar, nullptr},
        {"members", W_Members, nullptr},
        {"member_groups", W_MemberGup, nullptr},
        {"hall_plan", W_FieldArrange, nullptr},
        {"quick_setup", W_SeatFastSet, nullptr},
        {"seat_assignment", W_SeatByMem, nullptr},
        {"proposals", W_Proposal, nullptr},
        {"projection", W_ProjectFile, nullptr},
        {"key_signin_settings", W_SignSet, nullptr},
        {"remote_signin_settings", W_SignByMemSet, nullptr},
        {"signin_control", W_SignControl, nullptr},
        {"vote_control", W_VoteControl, nullptr},
        {"com_settings", W_ComSet, nullptr},
        {"rf_com_settings", W_RFComSet, nullptr},
        {"connection_settings", W_ConnHost, nullptr},
        {"system_settings", W_SystermSet, nullptr},
        {"login_settings", W_LoginConfig, nullptr},
        {"pick_lists", W_SelectList, nullptr},
        {"import", W_Import, nullptr},
        {"not_voted", W_MemUnVote, nullptr},
        {"not_signed", W_MemUnSign, nullptr},
        {"hand_signin", W_HandleSign, nullptr},
        {"hand_seat_signin", W_HandleSeatSign, nullptr},
        {"ctrl_signin", W_CtrlSign, nullptr},
        {"seat_card", W_ShowSeat, nullptr},
    };
}

// Waits until the window has nothing more coming: the request queue is
// empty and two pictures taken a moment apart are the same.
QImage Settled(QWidget* w)
{
    QImage last;
    QElapsedTimer t;
    t.start();
    for (;;) {
        WaitFor([] { return !g_MsgCon || g_MsgCon->Count() == 0; }, 5000);
        Pause(150);
        QImage now = TManualShots::Framed(w);
        if (now == last || t.elapsed() > 5000)
            return now;
        last = now;
    }
}
}

TManualShots::TManualShots(std::string program, std::string out, std::string language)
    : m_Program(std::move(program)), m_Out(std::move(out)), m_Language(std::move(language)),
      m_Sim(std::make_unique<TCuSim>()), m_Sample(std::make_unique<TSampleProject>(m_Language == "English"))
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
    std::vector<std::string> names;
    for (const TPicture& p : Pictures())
        names.push_back(p.Name);
    return names;
}

QImage TManualShots::Framed(QWidget* w)
{
    const QImage inner = w->grab().toImage();
    constexpr int kBar = 24;
    QImage img(inner.width() + 2, inner.height() + kBar + 1, QImage::Format_RGB32);
    img.fill(QColor(0x44, 0x55, 0x6a));
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, kBar);
    g.setColorAt(0, QColor(0x4f, 0x6f, 0x98));
    g.setColorAt(1, QColor(0x2e, 0x4a, 0x70));
    p.fillRect(QRect(1, 1, img.width() - 2, kBar - 1), g);
    QFont f = QApplication::font();
    f.setPixelSize(13);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(10, 0, img.width() - 20, kBar), Qt::AlignLeft | Qt::AlignVCenter, w->windowTitle());
    p.drawImage(1, kBar, inner);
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
    const std::string project = m_Dir + "Sample meeting.plx";
    std::ofstream(m_Dir + "config.ini") << "[LastLogin]\r\nLastUser=Admin\r\nLastAutoLogin=0\r\n"
                                        << "[SysConfig]\r\nLastProjectFileName=" << project << "\r\n"
                                        << "[Language]\r\nLanguageFile=" << m_Language << "\r\n";
    setenv("PLENVOX_KEY_FILE", (m_Dir + "secret.key").c_str(), 1);

    // The central unit on the first port is a simulated one.
    std::string why;
    if (!m_Sim->Start(&why)) {
        m_Errors.push_back("the simulated central unit did not start: " + why);
        return false;
    }
    setenv("PLENVOX_COM1", m_Sim->SlavePath().c_str(), 1);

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
    // the links (the simulated central unit among them).
    ShowMainWindow();
    if (!WaitFor([] { return FRM_MainForm->isVisible(); })) {
        m_Errors.push_back("the main window did not show");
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
    for (const TPicture& p : Pictures()) {
        QWidget* w = plxui::FormOf(p.Window);
        if (!w) {
            m_Errors.push_back(std::string(p.Name) + ": " + plxwnd::ClassName(p.Window) + " is not in this build");
            continue;
        }
        std::string why;
        if (p.Prepare && !p.Prepare(why)) {
            m_Errors.push_back(std::string(p.Name) + ": " + why);
            continue;
        }
        w->show();
        w->raise();
        if (!WaitFor([w] { return w->isVisible(); }, 5000)) {
            m_Errors.push_back(std::string(p.Name) + ": the window did not show");
            continue;
        }
        Save(w, p.Name);
        w->hide();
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
        if (m_Sample->RunMeeting(*m_Sim, why))
            TakeAll();
        else
            m_Errors.push_back("sample meeting: " + why);
    }
    Finish();
    for (const std::string& e : m_Errors)
        std::fprintf(stderr, "plenvox-manual-shots (%s): %s\n", m_Language.c_str(), e.c_str());
    return m_Errors.empty() ? 0 : 1;
}
