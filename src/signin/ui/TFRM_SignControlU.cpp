/*
 * Builds the sign-in control window and keeps its controls in step with the sign-in run. The
 * constructor lays out the seat map, the door display and the side panel, puts the captions in,
 * and then registers the window for messages. The two radio buttons choose between key and remote
 * mode, which share one place in the layout, so one panel is hidden whenever the other is shown.
 * Started and ended states lock and release the controls, and disabled radios are the mark of a
 * run that FormShow relies on. WndProc turns posted codes into redraws, list refills and state
 * changes.
 */
#include "TFRM_SignControlU.h"

#include "TFormBuildU.h"
#include "SigninFormsU.h"
#include "TCheckListDlgU.h"
#include "TFRM_ShowSeatU.h"
#include "TLanguageU.h"
#include "TRollGroupU.h"
#include "TSeatCodesU.h"
#include "TSeatMapBoxU.h"
#include "TSignByMemCodesU.h"
#include "TSignCodesU.h"
#include "TSignControlCodesU.h"
#include "TSignCtrlArrangeU.h"
#include "TSkinUnitU.h"
#include "TUiUtilU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

using plxui::Q;

namespace {
constexpr int kRightWidth = 220;
constexpr int kStripWidth = 12;
constexpr int kControlWidth = 200;
constexpr int kDoorWidth = 1024, kDoorHeight = 1000;

// The pointer to member names the TLanguage field to read, so a caption's source can be stored in
// a table row, as SetCaptions does.
std::string T(std::string TLanguage::*key, const char* def)
{
    return TCheckListDlg::Text(key, def);
}

// The paint box of the door display: white until the door display exists.
class TDoorBox : public QWidget {
public:
    explicit TDoorBox(QWidget* parent = nullptr) : QWidget(parent)
    {
        // Qt fills the box with the palette's Window colour before paintEvent runs, so the box
        // shows white when DoorPanel.Paint is unset.
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
    }
    std::function<void()> OnDblClick;

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        // Calling an empty std::function throws std::bad_function_call, so the handler is tested
        // first.
        if (OnDblClick)
            OnDblClick();
        // Accepting the event keeps the double click from going on to the scroll area around the
        // box.
        e->accept();
    }
    void paintEvent(QPaintEvent* e) override
    {
        QWidget::paintEvent(e);
        if (!TFRM_SignControl::DoorPanel.Paint)
            return;
        QPainter p(this);
        // Passes on the area that needs repainting, so the painter of the display can skip what
        // lies outside it.
        TFRM_SignControl::DoorPanel.Paint(p, e->rect());
    }
};
}

TFRM_SignControl::TFRM_SignControl(QWidget* parent) : TPlxForm(parent)
{
    // No Back button: Esc closes the window, with its close checks.
    SetEscapeCloses();
    // Set before the try block, so the window has a title even when building throws; SetCaptions
    // later replaces it with the caption from TLanguage.
    setWindowTitle(QStringLiteral("签到控制"));
    try {
        BuildControls();
        SetCaptions();
    } catch (const std::exception&) {
        // used as far as it was built
    }
    // One start of the timer gives one call of FlushSeats, so a further slice needs a new start.
    // With interval 0 it fires once the events already waiting have been handled, which lets
    // clicks and paints in between slices.
    m_SeatTimer.setSingleShot(true);
    m_SeatTimer.setInterval(0);
    connect(&m_SeatTimer, &QTimer::timeout, this, [this] { FlushSeats(); });
    // Comes last because the handlers in WndProc use the controls and the seat timer, which must
    // be in place by then.
    plxwnd::Register(W_SignControl, this);
}

TFRM_SignControl::~TFRM_SignControl()
{
    plxui::UnregisterForm(W_SignControl, this, FRM_SignControl);
}

// Creates the controls without applying a mode: FormShow does that when the window is shown.
// SetCaptions and the mode methods use these pointers unchecked, so this must run before them.
int TFRM_SignControl::BuildControls()
{
    TSkinUnit::Apply(g_SkinUnit1, this);
    // A QWidget subclass paints a style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground, true);
    // The size the window returns to when it leaves the maximized state set on the next line.
    resize(1024, 768);
    setWindowState(Qt::WindowMaximized);

    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // --- the two panels in one place: the seat map and the door display
    m_KeyPanel = new QScrollArea(this);
    // The map keeps its own size instead of being stretched to the viewport, and the scroll bars
    // reach the rest of it.
    m_KeyPanel->setWidgetResizable(false);
    m_KeyPanel->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_KeyPanel->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_SeatBox = new TSeatMapBox();
    m_SeatBox->SetMap(g_SignCtrlArrange);
    m_SeatBox->setFixedSize(200, 200);
    // The mouse button is ignored, so whichever button the box reports leads to the same
    // SeatClick.
    m_SeatBox->OnMouseDown = [this](Qt::MouseButton, int x, int y) { SeatClick(x, y); };
    // The scroll area takes ownership of the box, which was created without a parent; the door box
    // below is handed over in the same way.
    m_KeyPanel->setWidget(m_SeatBox);
    root->addWidget(m_KeyPanel, 1);

    m_RemotePanel = new QScrollArea(this);
    m_RemotePanel->setWidgetResizable(false);
    m_RemotePanel->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_RemotePanel->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* door = new TDoorBox();
    door->setFixedSize(kDoorWidth, kDoorHeight);
    door->OnDblClick = [this] { DoorMapDblClick(); };
    m_DoorBox = door;
    m_RemotePanel->setWidget(m_DoorBox);
    // A hidden widget takes no room in the layout. Both panels have stretch 1, so with both
    // visible they would split the width.
    m_RemotePanel->hide();
    root->addWidget(m_RemotePanel, 1);

    // --- the right-hand panel with its three groups
    m_RightPanel = new QWidget(this);
    m_RightPanel->setFixedWidth(kRightWidth);
    auto* side = new QVBoxLayout(m_RightPanel);
    side->setContentsMargins(4, 4, 4, 4);
    side->setSpacing(4);
    root->addWidget(m_RightPanel);

    // Gives each group body a QVBoxLayout, which the add helper depends on. The height passed in
    // is a first value; SetCaptions ends by calling FitToContents on the groups.
    auto group = [&](const char* title, int height) {
        auto* g = new TRollGroup(QString::fromUtf8(title), height, m_RightPanel);
        side->addWidget(g);
        auto* v = new QVBoxLayout(g->Body());
        v->setContentsMargins(4, 4, 4, 0);
        v->setSpacing(8);
        return g;
    };
    auto add = [](TRollGroup* g, QWidget* w) {
        // Controls are 200 - 10 = 190 wide. The side panel's 220 less two margins of 4 leaves 212,
        // and the body's two margins of 4 leave 204, so they fit with 14 to spare. Check this sum
        // when changing any of these widths.
        w->setFixedWidth(kControlWidth - 10);
        // The cast holds because the group helper put a QVBoxLayout on the body; a group made in
        // another way must not be passed here.
        static_cast<QVBoxLayout*>(g->Body()->layout())->addWidget(w);
        return w;
    };
    auto button = [&](TRollGroup* g, const char* text, auto action) {
        auto* b = new QPushButton(QString::fromUtf8(text), g->Body());
        // In a QDialog, Enter can press an auto-default button, which here could start or end a
        // run by accident.
        b->setAutoDefault(false);
        b->setFixedHeight(26);
        connect(b, &QPushButton::clicked, this, action);
        add(g, b);
        return b;
    };
    auto radio = [&](TRollGroup* g, const char* text, auto action) {
        auto* r = new QRadioButton(QString::fromUtf8(text), g->Body());
        // Qt's auto-exclusion links only radios with the same parent, and these two sit in
        // different group bodies. SelectKeyMode and SelectRemoteMode keep the pair exclusive
        // instead.
        r->setAutoExclusive(false);
        TSkinUnit::Apply(g_SkinUnit2, r);
        r->setFixedHeight(22);
        connect(r, &QRadioButton::clicked, this, action);
        add(g, r);
        return r;
    };

    m_grpKey = group("按键签到控制", 340);
    m_rbKey = radio(m_grpKey, "执行按键签到", [this] { SelectKeyMode(); });
    m_cbKeyTask = new QComboBox(m_grpKey->Body());
    m_cbKeyTask->setFixedHeight(26);
    add(m_grpKey, m_cbKeyTask);
    // The combo is 190 wide, so a long task name may be cut off; the tooltip gives it in full.
    // This signal also comes when code changes the index, so the tooltip follows a refill.
    connect(m_cbKeyTask, &QComboBox::currentIndexChanged, this,
            [this] { m_cbKeyTask->setToolTip(m_cbKeyTask->currentText()); });
    m_btnKeyStart = button(m_grpKey, "启动签到", [this] { StartKeySign(); });
    m_btnKeyContinue = button(m_grpKey, "继续签到", [this] { ContinueKeySign(); });
    m_btnKeyEnd = button(m_grpKey, "结束签到", [this] { EndKeySign(); });
    m_btnKeyCtrl = button(m_grpKey, "控制签到", [this] { ControlKeySign(); });
    m_btnKeySupplement = button(m_grpKey, "补充签到", [this] { SupplementKeySign(); });
    m_btnKeyProject = button(m_grpKey, "输出投影", [this] { ProjectSignIn(); });
    m_btnNotSigned = button(m_grpKey, "查看未签到明细", [this] { ShowNotSigned(); });
    static_cast<QVBoxLayout*>(m_grpKey->Body()->layout())->addStretch(1);

    m_grpRemote = group("远程签到控制", 265);
    m_rbRemote = radio(m_grpRemote, "执行远程签到", [this] { SelectRemoteMode(); });
    m_cbRemoteTask = new QComboBox(m_grpRemote->Body());
    m_cbRemoteTask->setFixedHeight(26);
    add(m_grpRemote, m_cbRemoteTask);
    // The activated signal comes from the operator's choice and not from index changes made in
    // code, so refilling the list does not switch the window to remote mode.
    connect(m_cbRemoteTask, &QComboBox::activated, this, [this] { RemoteTaskChange(); });
    m_btnRemoteStart = button(m_grpRemote, "启动签到", [this] { StartRemoteSign(); });
    m_btnRemoteContinue = button(m_grpRemote, "继续签到", [this] { ContinueRemoteSign(); });
    m_btnRemoteEnd = button(m_grpRemote, "结束签到", [this] { EndRemoteSign(); });
    m_btnRemoteSupplement = button(m_grpRemote, "补充签到", [this] { SupplementRemoteSign(); });
    m_btnRemoteProject = button(m_grpRemote, "输出投影", [this] { ProjectRemoteSign(); });
    static_cast<QVBoxLayout*>(m_grpRemote->Body()->layout())->addStretch(1);

    m_grpSave = group("保存进度", 70);
    m_btnSave = button(m_grpSave, "", [this] { SaveProgress(); });
    side->addStretch(1);

    // --- the strip with the arrow that hides and shows the right-hand panel
    m_Strip = new QWidget(this);
    m_Strip->setFixedWidth(kStripWidth);
    m_Arrow = new QLabel(m_Strip);
    m_Arrow->setGeometry(0, 0, kStripWidth, 130);
    m_Arrow->setScaledContents(true);
    m_Arrow->setPixmap(plxui::LoadPicture(g_AppPath + "Images/hide.bmp"));
    m_Arrow->setCursor(Qt::PointingHandCursor);
    // QLabel has no clicked signal, so presses on the arrow are caught in eventFilter.
    m_Arrow->installEventFilter(this);
    root->addWidget(m_Strip);

    // setChecked does not emit clicked, so SelectKeyMode does not run here. The check is what
    // FormShow reads to pick the mode.
    m_rbKey->setChecked(true);
    return 1;
}

int TFRM_SignControl::SetCaptions()
{
    // One row ties a control to its caption field and to the default text handed to T.
    struct TCap {
        QWidget* W;
        std::string TLanguage::*Key;
        const char* Def;
    };
    setWindowTitle(Q(T(&TLanguage::FRM_SignControl_text1, "签到控制")));
    m_grpKey->setTitle(Q(T(&TLanguage::FRM_SignControl_text2, "按键签到控制")));
    m_grpRemote->setTitle(Q(T(&TLanguage::FRM_SignControl_text3, "远程签到控制")));
    m_grpSave->setTitle(Q(T(&TLanguage::FRM_SignControl_text4, "保存进度")));
    const TCap caps[] = {
        {m_rbKey, &TLanguage::FRM_SignControl_text5, "执行按键签到"},
        {m_btnKeyStart, &TLanguage::FRM_SignControl_text7, "启动签到"},
        {m_btnKeyContinue, &TLanguage::FRM_SignControl_text8, "继续签到"},
        {m_btnKeyEnd, &TLanguage::FRM_SignControl_text9, "结束签到"},
        {m_btnKeyCtrl, &TLanguage::FRM_SignControl_text10, "控制签到"},
        {m_btnKeySupplement, &TLanguage::FRM_SignControl_text11, "补充签到"},
        {m_btnKeyProject, &TLanguage::FRM_SignControl_text12, "输出投影"},
        {m_btnNotSigned, &TLanguage::FRM_SignControl_text21, "查看未签到明细"},
        {m_rbRemote, &TLanguage::FRM_SignControl_text6, "执行远程签到"},
        {m_btnRemoteStart, &TLanguage::FRM_SignControl_text13, "启动签到"},
        {m_btnRemoteContinue, &TLanguage::FRM_SignControl_text14, "继续签到"},
        {m_btnRemoteEnd, &TLanguage::FRM_SignControl_text15, "结束签到"},
        {m_btnRemoteSupplement, &TLanguage::FRM_SignControl_text16, "补充签到"},
        {m_btnRemoteProject, &TLanguage::FRM_SignControl_text17, "输出投影"},
        {m_btnSave, &TLanguage::FRM_MembersNew_Text5, ""},
    };
    for (const TCap& c : caps) {
        const QString text = Q(T(c.Key, c.Def));
        // Radio and push buttons share QAbstractButton, so one loop serves both kinds.
        if (auto* b = qobject_cast<QAbstractButton*>(c.W)) {
            b->setText(text);
            // The width given is 200 - 30 = 170, which is 20 less than the 190 of the control,
            // leaving room for the button's edges or the radio's mark.
            plxui::FitText(b, text, kControlWidth - 30);
        }
    }
    // Runs after the captions are set, so the groups are fitted to the controls with their final
    // texts.
    for (TRollGroup* g : {m_grpKey, m_grpRemote, m_grpSave})
        g->FitToContents();
    return 1;
}

// Qt also sends a show event when a minimized window is restored, so FormShow can run in the
// middle of a sign-in and has to leave the locked controls alone.
void TFRM_SignControl::showEvent(QShowEvent* e)
{
    TPlxForm::showEvent(e);
    FormShow();
    PlaceArrow();
}

void TFRM_SignControl::resizeEvent(QResizeEvent* e)
{
    TPlxForm::resizeEvent(e);
    PlaceArrow();
}

void TFRM_SignControl::PlaceArrow()
{
    // Both pointers stay null if BuildControls threw before reaching them. The top is half the
    // strip height less 60: a height of 768 gives 384 - 60 = 324, while a height of 100 gives -10,
    // which is held at 0.
    if (m_Strip && m_Arrow)
        m_Arrow->move(0, std::max(0, m_Strip->height() / 2 - 60));
}

bool TFRM_SignControl::eventFilter(QObject* o, QEvent* e)
{
    // Any mouse button counts. Returning true ends the handling of the press here; other events go
    // on to the base class.
    if (o == m_Arrow && e->type() == QEvent::MouseButtonPress) {
        ToggleSidePanel();
        return true;
    }
    return TPlxForm::eventFilter(o, e);
}

void TFRM_SignControl::closeEvent(QCloseEvent* e)
{
    // Closed along with this window, so it is not left open without the window that controls it.
    if (FRM_ShowSeat)
        FRM_ShowSeat->close();
    TPlxForm::closeEvent(e);
    // What the closing window leaves is saved; only a failure is told.
    if (RunDetailSave)
        RunDetailSave(false);
}

// --- control states ---------------------------------------------------------

void TFRM_SignControl::SetKeyControls(bool on)
{
    // The casts give the list a single element type, without which the loop does not compile.
    // m_btnNotSigned is left out on purpose of the mode switch: its enabled state does not change
    // with the mode.
    for (QWidget* w : {static_cast<QWidget*>(m_cbKeyTask), static_cast<QWidget*>(m_btnKeyStart),
                       static_cast<QWidget*>(m_btnKeyContinue), static_cast<QWidget*>(m_btnKeyEnd),
                       static_cast<QWidget*>(m_btnKeyCtrl), static_cast<QWidget*>(m_btnKeySupplement),
                       static_cast<QWidget*>(m_btnKeyProject)})
        w->setEnabled(on);
}

void TFRM_SignControl::SetRemoteControls(bool on)
{
    for (QWidget* w : {static_cast<QWidget*>(m_cbRemoteTask), static_cast<QWidget*>(m_btnRemoteStart),
                       static_cast<QWidget*>(m_btnRemoteContinue), static_cast<QWidget*>(m_btnRemoteEnd),
                       static_cast<QWidget*>(m_btnRemoteSupplement), static_cast<QWidget*>(m_btnRemoteProject)})
        w->setEnabled(on);
}

void TFRM_SignControl::SelectKeyMode()
{
    // With auto-exclusion off, a click on the radio that is already checked unchecks it before
    // clicked is emitted. Setting it again here keeps the mode visibly chosen.
    m_rbKey->setChecked(true);
    m_rbRemote->setChecked(false);
    // Turns on the whole key set, End included, although no run may be going. KeyStarted and
    // KeyEnded then narrow it to what fits the state of the run.
    SetKeyControls(true);
    SetRemoteControls(false);
    // Hiding comes before showing, so the two panels are not visible together and the layout does
    // not split the width for a moment.
    m_RemotePanel->hide();
    m_KeyPanel->show();
}

void TFRM_SignControl::SelectRemoteMode()
{
    m_rbRemote->setChecked(true);
    m_rbKey->setChecked(false);
    SetKeyControls(false);
    SetRemoteControls(true);
    m_KeyPanel->hide();
    m_RemotePanel->show();
}

// Locks the mode and the task choice for the length of the run, so the combo keeps showing the
// task chosen at the start. KeyEnded must follow to release them, as FormShow does nothing while
// the radios are disabled. The projection button keeps its state.
void TFRM_SignControl::KeyStarted()
{
    m_rbKey->setEnabled(false);
    m_rbRemote->setEnabled(false);
    m_cbKeyTask->setEnabled(false);
    m_btnKeyStart->setEnabled(false);
    m_btnKeyContinue->setEnabled(false);
    m_btnKeyEnd->setEnabled(true);
    m_btnKeyCtrl->setEnabled(true);
    m_btnKeySupplement->setEnabled(true);
}

// The reverse of KeyStarted, control for control. It is also reached from the kSignEnded message,
// so it must give the same result when the controls are already released.
void TFRM_SignControl::KeyEnded()
{
    m_rbKey->setEnabled(true);
    m_rbRemote->setEnabled(true);
    m_cbKeyTask->setEnabled(true);
    m_btnKeyStart->setEnabled(true);
    m_btnKeyContinue->setEnabled(true);
    m_btnKeyEnd->setEnabled(false);
    m_btnKeyCtrl->setEnabled(false);
    m_btnKeySupplement->setEnabled(false);
}

// Locks the same two radios as KeyStarted, so one run blocks the switch to the other mode. The
// supplement and projection buttons keep the state they had.
void TFRM_SignControl::RemoteStarted()
{
    m_rbKey->setEnabled(false);
    m_rbRemote->setEnabled(false);
    m_cbRemoteTask->setEnabled(false);
    m_btnRemoteStart->setEnabled(false);
    m_btnRemoteContinue->setEnabled(false);
    m_btnRemoteEnd->setEnabled(true);
}

// Frees both radios, which also lets FormShow apply the mode again at the next show.
void TFRM_SignControl::RemoteEnded()
{
    m_rbKey->setEnabled(true);
    m_rbRemote->setEnabled(true);
    m_cbRemoteTask->setEnabled(true);
    m_btnRemoteStart->setEnabled(true);
    m_btnRemoteContinue->setEnabled(true);
    m_btnRemoteEnd->setEnabled(false);
}

void TFRM_SignControl::RemoteTaskChange()
{
    if (!m_cbRemoteTask->currentText().isEmpty())
        SelectRemoteMode();
    // Runs for an empty choice too: the mode then stays as it was, but the five buttons are still
    // enabled.
    for (QPushButton* b : {m_btnRemoteStart, m_btnRemoteContinue, m_btnRemoteEnd, m_btnRemoteSupplement,
                           m_btnRemoteProject})
        b->setEnabled(true);
}

void TFRM_SignControl::FormShow()
{
    // Disabled radios mean that a run is going. Applying the mode again would enable the start
    // button and the task combo in the middle of it.
    if (!m_rbKey->isEnabled() || !m_rbRemote->isEnabled())
        return;
    if (m_rbKey->isChecked())
        SelectKeyMode();
    else
        SelectRemoteMode();
}

// --- window messages -----------------------------------------------------------

bool TFRM_SignControl::WndProc(TWinMsgEvent& msg)
{
    // An exception from a handler ends that handler's work but not the dispatch: the message still
    // reaches the base class below.
    try {
        switch (msg.Msg) {
        case plxseats::kSeatsReloaded:      // 0x81BE
        case plxremote::kStepMapDone:       // 0x81F1
            ReloadSeatMap();
            break;
        case plxsignctl::kDoorsLoaded:      // 0x81A0
        case plxsignctl::kDoorStepDone:     // 0x81F6
        case plxremote::kDoorsRedraw:       // 0x8208
            // The display is brought up to date first and then painted. Without a door server the
            // hook is empty and the panel is just repainted.
            if (DoorPanel.Redraw)
                DoorPanel.Redraw();
            PaintDoorMap();
            break;
        case plxsignctl::kDoorsOnline:      // 0x820A
            // An online change updates the lamps alone, without the full Redraw of the cases
            // above.
            if (DoorPanel.DrawLamps)
                DoorPanel.DrawLamps();
            PaintDoorMap();
            break;
        // The code one above the load request: 0x81D0 here means kTaskLoad is 0x81CF. The remote
        // pair below is built the same way.
        case plxsign::kTaskLoad + 1:        // 0x81D0
        case plxsign::kTasksLoaded:         // 0x81CD
            FillKeyTasks();
            break;
        case plxremote::kTaskLoad + 1:      // 0x81DF
        case plxremote::kTasksLoaded:       // 0x81DC
            FillRemoteTasks();
            break;
        case plxsign::kSignStarted:         // 0x8217
            // The map may not exist yet, so it is tested. The seats are redrawn into it before
            // PaintSeatMap puts it on the screen.
            if (g_SignCtrlArrange)
                g_SignCtrlArrange->DrawAllSeats();
            PaintSeatMap();
            break;
        case plxsign::kSeatSigned:          // 0x825A
            // WParam carries the seat index. The seat is queued rather than drawn at once, because
            // many of these messages can arrive in a short burst.
            QueueSeat(int(msg.WParam));
            break;
        case plxsign::kSignRunning:         // 0x824B
            FollowStartedTask();
            break;
        case plxsign::kSignEnded:           // 0x824C
            KeyEnded();
            break;
        case plxremote::kSignsUnstored:     // 0x8209
            WarnSignsUnstored();
            break;
        case plxsignctl::kStatesUnstored:   // 0x830B
            WarnStatesUnstored();
            break;
        default:
            break;
        }
    } catch (const std::exception&) {
    }
    // Reached by handled messages as well as unknown ones, so the base class sees both.
    return TPlxForm::WndProc(msg);
}
