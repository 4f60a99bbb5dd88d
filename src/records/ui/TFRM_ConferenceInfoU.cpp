/*
 * Shows the stored conference record in a form, sends the operator's changes off to be saved and
 * prints a notice from the stored record. SaveInfo checks the fields and builds a record;
 * QueueSave moves it into the pending list of g_ConferenceInfoOpt and puts a request on g_MsgCon.
 * The outcome comes back to WndProc as a message code: a finished load leads to ShowInfo, which
 * copies the store's Items into the fields, and other replies are answered with a message box.
 * Items and the pending list each have their own lock, held just while records are copied or
 * moved. ConferenceFields reaches the six main fields for clearing, showing and checking, so
 * BuildControls has to create them before any of this runs.
 */
#include "TFRM_ConferenceInfoU.h"

#include "RecordsFormsU.h"
#include "TConferenceFieldsU.h"
#include "TConferenceInfoOptU.h"
#include "TFRM_CalendarDateEditU.h"
#include "TFormBuildU.h"
#include "TFormTextU.h"
#include "TLanguageU.h"
#include "TMsgBoxU.h"
#include "TMsgConU.h"
#include "TOneConferenceInfoU.h"
#include "TPendingStoreU.h"
#include "TRecordsCodesU.h"
#include "TSkinUnitU.h"
#include "TUiUtilU.h"
#include "TWordConU.h"
#include "VaruU.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <exception>
#include <vector>

using plxui::Q;
using plxui::S;
using plxui::TText;
using plxui::Cap;
using plxui::SongTi;
using plxui::Box;

namespace {
// Values below 1, such as 0 or 0.5, count as no date and give an empty string instead of a
// formatted day.
std::string DateText(TDateTime dt)
{
    return dt >= 1 ? plxdt::FormatDate(dt) : std::string();
}

// Minimises every window of the program, so that the document opened for
// the operator comes to the front.
void MinimiseApplication()
{
    // The list of top-level widgets also holds hidden windows and short-lived ones such as popups
    // and tooltips. Both tests are needed: showMinimized makes a widget visible, so without the
    // isVisible test the windows that are closed by hiding would turn up as minimised ones.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const Qt::WindowType t = w->windowType();
        if (w->isVisible() && (t == Qt::Window || t == Qt::Dialog))
            w->showMinimized();
    }
}
}

// SetCaptions writes through the control pointers that BuildControls fills in, so the two calls
// have to stay in this order.
TFRM_ConferenceInfo::TFRM_ConferenceInfo(QWidget* parent) : TPlxForm(parent)
{
    plxui::BuildForm(this, W_ConferenceInfo, QStringLiteral("会议参数设置"), [this] {
        BuildControls();
        SetCaptions();
    });
}

TFRM_ConferenceInfo::~TFRM_ConferenceInfo()
{
    plxui::UnregisterForm(W_ConferenceInfo, this, FRM_ConferenceInfo);
}

// Creates the controls and lays them out: the main group and the logo side by side, the row of
// buttons below. Each control gets a Qt parent, which owns and deletes it; the members are plain
// pointers for access. Returns 1, or -1 when an exception ended the building.
int TFRM_ConferenceInfo::BuildControls()
{
    try {
        plxui::SkinMaximised(this, kDesignW, kDesignH);

        const QFont labelFont = SongTi(11);
        const QFont fieldFont = SongTi(14);
        auto label = [&](QWidget* parent, const char* text) {
            return plxui::FormLabel(parent, QString::fromUtf8(text), labelFont);
        };
        auto field = [&](QWidget* w) { plxui::FormField(w, fieldFont); };

        auto* root = new QVBoxLayout(this);
        root->setContentsMargins(10, 10, 10, 10);
        root->setSpacing(10);
        auto* top = new QHBoxLayout();
        top->setSpacing(10);
        // The stretch of 1 gives all spare height to this row; the button row is added without one
        // and keeps its own height.
        root->addLayout(top, 1);

        // --- the main group: six labelled fields, one under the other
        m_GrpMain = plxui::FormGroup(this, QStringLiteral("会议信息"), labelFont);
        top->addWidget(m_GrpMain, 1);
        auto* grid = new QGridLayout(m_GrpMain);
        grid->setContentsMargins(12, 16, 12, 12);
        grid->setHorizontalSpacing(8);
        grid->setVerticalSpacing(10);

        m_LblTitle = label(m_GrpMain, "会议标题：");
        m_MemTitle = new QPlainTextEdit(m_GrpMain);
        plxui::FormTitleEdit(m_MemTitle, fieldFont);
        grid->addWidget(m_LblTitle, 0, 0);
        // The grid has four columns because the date row needs two pairs of label and field. The
        // other fields therefore span columns 1 to 3, next to their label in column 0.
        grid->addWidget(m_MemTitle, 0, 1, 1, 3);

        m_LblPlace = label(m_GrpMain, "会议地点：");
        m_EdtPlace = new QLineEdit(m_GrpMain);
        field(m_EdtPlace);
        grid->addWidget(m_LblPlace, 1, 0);
        grid->addWidget(m_EdtPlace, 1, 1, 1, 3);

        m_LblAttendees = label(m_GrpMain, "与会人员：");
        m_EdtAttendees = new QLineEdit(m_GrpMain);
        field(m_EdtAttendees);
        grid->addWidget(m_LblAttendees, 2, 0);
        grid->addWidget(m_EdtAttendees, 2, 1, 1, 3);

        m_LblStartDate = label(m_GrpMain, "开会日期：");
        m_DtpStart = new TFRM_CalendarDateEdit(m_GrpMain);
        field(m_DtpStart);
        m_LblEndDate = label(m_GrpMain, "结束日期：");
        m_DtpEnd = new TFRM_CalendarDateEdit(m_GrpMain);
        field(m_DtpEnd);
        grid->addWidget(m_LblStartDate, 3, 0);
        grid->addWidget(m_DtpStart, 3, 1);
        grid->addWidget(m_LblEndDate, 3, 2);
        grid->addWidget(m_DtpEnd, 3, 3);

        m_LblDescription = label(m_GrpMain, "会议说明：");
        m_LblDescription->setAlignment(Qt::AlignRight | Qt::AlignTop);
        m_MemDescription = new QPlainTextEdit(m_GrpMain);
        field(m_MemDescription);
        m_MemDescription->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        grid->addWidget(m_LblDescription, 4, 0);
        grid->addWidget(m_MemDescription, 4, 1, 1, 3);
        // The description's row takes the spare height. Columns 1 and 3 have the same stretch, so
        // the two date fields share the spare width equally.
        grid->setRowStretch(4, 1);
        grid->setColumnStretch(1, 1);
        grid->setColumnStretch(3, 1);
        // Enter in a one-line field saves (the agenda's fields alike).
        ConferenceFields().SaveOnEnter(this, [this] { SaveInfo(); });

        // --- the meeting settings: kept, but not offered to the operator
        m_GrpSettings = plxui::FormGroup(m_GrpMain, QStringLiteral("会议信息"), labelFont);
        // These controls are hidden but still in use: ShowInfo puts the stored threshold and vote
        // display into them and SaveInfo reads them back. Without them a save would lose both
        // settings.
        auto* sg = new QGridLayout(m_GrpSettings);
        m_LblValidSeats = label(m_GrpSettings, "有效座位个数：");
        m_EdtValidSeats = new QLineEdit(m_GrpSettings);
        m_LblExpected = label(m_GrpSettings, "会议应到人数：");
        m_EdtExpected = new QLineEdit(m_GrpSettings);
        // Display fields that cannot be typed in; SaveInfo does not read them.
        for (QLineEdit* e : {m_EdtValidSeats, m_EdtExpected}) {
            field(e);
            e->setReadOnly(true);
            e->setEnabled(false);
            e->setAlignment(Qt::AlignHCenter);
        }
        m_LblWarn = label(m_GrpSettings, "签到人数低于：");
        m_SpnWarn = new QDoubleSpinBox(m_GrpSettings);
        field(m_SpnWarn);
        // Decimals and range are set before the value because the box rounds and clamps whatever
        // it is given: 33.333 becomes 33.33, 0 becomes 1 and 150 becomes 100. The same holds for
        // the stored value that ShowInfo sets, so a later save writes the adjusted number.
        m_SpnWarn->setDecimals(2);
        m_SpnWarn->setRange(1, 100);
        m_SpnWarn->setValue(TOneConferenceInfo::kDefaultSignWarnPercent);
        m_SpnWarn->setEnabled(false);
        m_SpnWarn->installEventFilter(this);
        m_LblWarnAfter = new QLabel(QStringLiteral("% 警告"), m_GrpSettings);
        field(m_LblWarnAfter);
        // Set after field(), which was given the larger field font; the other way round the label
        // font would not last. The radio buttons below do the same.
        m_LblWarnAfter->setFont(labelFont);
        sg->addWidget(m_LblValidSeats, 0, 0);
        sg->addWidget(m_EdtValidSeats, 0, 1);
        sg->addWidget(m_LblExpected, 1, 0);
        sg->addWidget(m_EdtExpected, 1, 1);
        sg->addWidget(m_LblWarn, 2, 0);
        sg->addWidget(m_SpnWarn, 2, 1);
        sg->addWidget(m_LblWarnAfter, 2, 2);

        m_GrpVote = plxui::FormGroup(m_GrpSettings, QStringLiteral("表决结果显示"), labelFont);
        auto* vg = new QHBoxLayout(m_GrpVote);
        m_RdoAuto = new QRadioButton(QStringLiteral("自动显示"), m_GrpVote);
        m_RdoOperator = new QRadioButton(QStringLiteral("操作员"), m_GrpVote);
        m_RdoChairman = new QRadioButton(QStringLiteral("主持人"), m_GrpVote);
        // A button group is exclusive by default: checking one radio button unchecks the others.
        // With one checked from the start, SaveInfo finds exactly one choice.
        auto* radios = new QButtonGroup(this);
        for (QRadioButton* r : {m_RdoAuto, m_RdoOperator, m_RdoChairman}) {
            field(r);
            r->setFont(labelFont);
            radios->addButton(r);
            vg->addWidget(r);
        }
        m_RdoAuto->setChecked(true);
        m_GrpVote->setEnabled(false);
        m_GrpVote->hide();
        sg->addWidget(m_GrpVote, 3, 0, 1, 3);
        grid->addWidget(m_GrpSettings, 5, 0, 1, 4);
        m_GrpSettings->hide();

        // --- the logo, to the right of the main group
        m_PnlLogo = new QLabel(this);
        m_PnlLogo->setFrameShape(QFrame::StyledPanel);
        m_PnlLogo->setFixedWidth(200);
        // The path is joined without a separator, so g_AppPath has to end in one.
        plxui::ShowPictureInProportion(m_PnlLogo, plxui::LoadPicture(g_AppPath + "Images/logo.bmp"));
        top->addWidget(m_PnlLogo);

        // --- seven buttons in one row below
        auto* buttons = new QHBoxLayout();
        buttons->setSpacing(8);
        root->addLayout(buttons);
        // Adds a button at the right end of the row, so the order of the calls below is the order
        // on screen. The window is the context object of the connection, which ends with it.
        auto button = [&](const char* text, auto action) {
            auto* b = plxui::FormButton(this, QString::fromUtf8(text), labelFont, 30);
            connect(b, &QPushButton::clicked, this, action);
            buttons->addWidget(b);
            return b;
        };
        m_BtnSave = button("保存参数", [this] { SaveInfo(); });
        m_BtnNotice = button("打印通知", [this] { NoticeClick(); });
        m_BtnCalendar = button("会议日程", [this] { plxui::MoveToForm(this, W_Calendar); });
        m_BtnProjectFile = button("投影资料", [this] { plxui::MoveToForm(this, W_ProjectFile); });
        m_BtnProposal = button("议案编辑", [this] { plxui::MoveToForm(this, W_Proposal); });
        m_BtnSignSet = button("签到设置", [this] { plxui::MoveToForm(this, W_SignSet); });
        m_BtnBack = button("返回上级", [this] { close(); });
        SetDialogButtons(nullptr, m_BtnBack);

        // Comes last, as it writes to the six fields created above.
        ClearFields();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Each caption is looked up by a TLanguage member, with the Chinese text given at creation passed
// along. The button widths are worked out at the end because sizeHint depends on the text just
// set; a repeated call replaces the earlier minimum, so shorter captions can narrow a button
// again.
int TFRM_ConferenceInfo::SetCaptions()
{
    try {
        setWindowTitle(Cap(&TLanguage::TFRM_ConferenceInfoU_text1, "会议参数设置"));
        m_GrpMain->setTitle(Cap(&TLanguage::TFRM_ConferenceInfoU_text2, "会议信息"));
        m_LblTitle->setText(Cap(&TLanguage::TFRM_ConferenceInfoU_text3, "会议标题："));
        m_LblPlace->setText(Cap(&TLanguage::TFRM_ConferenceInfoU_text4, "会议地点："));
        m_LblAttendees->setText(Cap(&TLanguage::TFRM_ConferenceInfoU_text5, "与会人员："));
        m_LblStartDate->setText(Cap(&TLanguage::TFRM_ConferenceInfoU_text6, "开会日期："));
        m_LblEndDate->setText(Cap(&TLanguage::TFRM_ConferenceInfoU_text7, "结束日期："));
        m_LblDescription->setText(Cap(&TLanguage::TFRM_ConferenceInfoU_text8, "会议说明："));
        m_GrpSettings->setTitle(Cap(&TLanguage::TFRM_ConferenceInfoU_text9, "会议信息"));
        m_LblValidSeats->setText(Cap(&TLanguage::TFRM_ConferenceInfoU_text10, "有效座位个数："));
        m_LblExpected->setText(Cap(&TLanguage::TFRM_ConferenceInfoU_text11, "会议应到人数："));
        m_LblWarn->setText(Cap(&TLanguage::TFRM_ConferenceInfoU_text12, "签到人数低于："));
        m_LblWarnAfter->setText(Cap(&TLanguage::TFRM_ConferenceInfoU_text13, "% 警告"));
        m_GrpVote->setTitle(Cap(&TLanguage::TFRM_ConferenceInfoU_text14, "表决结果显示"));
        m_RdoAuto->setText(Cap(&TLanguage::TFRM_ConferenceInfoU_text15, "自动显示"));
        m_RdoOperator->setText(Cap(&TLanguage::TFRM_ConferenceInfoU_text16, "操作员"));
        m_RdoChairman->setText(Cap(&TLanguage::TFRM_ConferenceInfoU_text17, "主持人"));
        m_BtnSave->setText(Cap(&TLanguage::TFRM_ConferenceInfoU_text18, "保存参数"));
        m_BtnNotice->setText(Cap(&TLanguage::TFRM_ConferenceInfoU_text19, "打印通知"));
        m_BtnCalendar->setText(Cap(&TLanguage::TFRM_ConferenceInfoU_text20, "会议日程"));
        m_BtnProjectFile->setText(Cap(&TLanguage::TFRM_ConferenceInfoU_text21, "投影资料"));
        m_BtnProposal->setText(Cap(&TLanguage::TFRM_ConferenceInfoU_text22, "议案编辑"));
        m_BtnSignSet->setText(Cap(&TLanguage::TFRM_ConferenceInfoU_text23, "签到设置"));
        m_BtnBack->setText(Cap(&TLanguage::TFRM_ConferenceInfoU_text24, "返回上级"));
        m_EdtValidSeats->setToolTip(Cap(&TLanguage::TFRM_ConferenceInfoU_text25, "按照座位数目自动显示"));
        m_EdtExpected->setToolTip(Cap(&TLanguage::TFRM_ConferenceInfoU_text26, "按照与会人员数目自动显示"));
        // Every caption stays whole; the window grows rather than cut one.
        for (QPushButton* b : {m_BtnSave, m_BtnNotice, m_BtnCalendar, m_BtnProjectFile, m_BtnProposal, m_BtnSignSet,
                               m_BtnBack})
            b->setMinimumWidth(b->sizeHint().width());
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Touches the six main fields alone; the threshold and the vote display keep their values. It has
// no handler of its own: BuildControls and ShowInfo call it inside theirs.
int TFRM_ConferenceInfo::ClearFields()
{
    ConferenceFields().Clear();
    return 1;
}

// Bundles pointers to the live controls, not copies of their contents, so it is cheap to build for
// each call and changes made through it show at once. The pointers are matched by position: title
// and description have the same type, as have place and attendees, so swapping them would still
// compile.
TConferenceFields TFRM_ConferenceInfo::ConferenceFields() const
{
    return {m_MemTitle, m_EdtPlace, m_EdtAttendees, m_DtpStart, m_DtpEnd, m_MemDescription};
}

// Clears first, so an empty or absent store leaves blank texts and today's dates. Text typed but
// not yet saved is replaced as well, since each finished load that WndProc receives ends here.
int TFRM_ConferenceInfo::ShowInfo()
{
    try {
        ClearFields();
        if (!g_ConferenceInfoOpt)
            return 1;
        // Copy under the store's lock; the fields are filled afterwards.
        std::vector<TOneConferenceInfo> records;
        g_ConferenceInfoOpt->Items.CopyAll(records);

        for (const TOneConferenceInfo& r : records) {
            ConferenceFields().Show(r.Title, r.Place, r.Attendees, r.StartDate, r.StartDateText, r.EndDate,
                                    r.EndDateText, r.Description);
            m_SpnWarn->setValue(double(r.SignWarnPercent));   // kept within 1 to 100
            // A value that matches none of the three leaves the radio button checked before as it
            // is.
            if (r.VoteDisplay == TOneConferenceInfo::kVoteAuto)
                m_RdoAuto->setChecked(true);
            else if (r.VoteDisplay == TOneConferenceInfo::kVoteOperator)
                m_RdoOperator->setChecked(true);
            else if (r.VoteDisplay == TOneConferenceInfo::kVoteChairman)
                m_RdoChairman->setChecked(true);
        }
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Runs in three steps: the dates must be ready, none of the six texts may be empty, then a record
// is built from the trimmed texts and handed to QueueSave. The fields themselves are not changed;
// the trimmed form appears once the record is loaded again.
int TFRM_ConferenceInfo::SaveInfo()
{
    try {
        if (!ConferenceFields().DatesReady())
            return 0;
        struct TCheck {
            std::string Text;
            TText Message;
        };
        // The order matters twice: it decides which message comes first, and the record below
        // takes its texts by index (0, 1, 2 and 5). The description is trimmed at its end alone,
        // so an indented first line survives, while one of nothing but blanks still counts as
        // empty.
        const TCheck checks[] = {
            {TPendingStore::Trim(S(m_MemTitle->toPlainText())), &TLanguage::Msg32},
            {TPendingStore::Trim(S(m_EdtPlace->text())), &TLanguage::Msg33},
            {TPendingStore::Trim(S(m_EdtAttendees->text())), &TLanguage::Msg34},
            {TPendingStore::Trim(m_DtpStart->Text()), &TLanguage::Msg35},
            {TPendingStore::Trim(m_DtpEnd->Text()), &TLanguage::Msg36},
            {TPendingStore::TrimRight(S(m_MemDescription->toPlainText())), &TLanguage::Msg37},
        };
        // Stops at the first empty field, so the operator sees one message per attempt even when
        // several are missing.
        for (const TCheck& c : checks)
            if (c.Text.empty()) {
                Box(plxmsg::TKind::Error, c.Message);
                return 0;
            }

        // The box is disabled, so this is the value ShowInfo last loaded, or the default when no
        // record has been shown.
        const float percent = float(m_SpnWarn->value());
        std::string vote;
        if (m_RdoAuto->isChecked())
            vote = TOneConferenceInfo::kVoteAuto;
        if (m_RdoOperator->isChecked())
            vote = TOneConferenceInfo::kVoteOperator;
        if (m_RdoChairman->isChecked())
            vote = TOneConferenceInfo::kVoteChairman;

        auto record = std::make_unique<TOneConferenceInfo>(checks[0].Text, checks[1].Text, checks[2].Text,
                                                           m_DtpStart->Value(), m_DtpEnd->Value(), checks[5].Text,
                                                           0, 0, percent, vote);
        // The texts travel beside the numeric dates because readers fall back on them: NoticeClick
        // prints the text when the number is below 1.
        record->StartDateText = m_DtpStart->StoredText();
        record->EndDateText = m_DtpEnd->StoredText();
        QueueSave(std::move(record));
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Takes ownership of the record. Its contents are moved into the pending list and the emptied
// object is freed on return, so the caller has nothing left to use or delete.
int TFRM_ConferenceInfo::QueueSave(std::unique_ptr<TOneConferenceInfo> record)
{
    if (!record)
        return 0;
    try {
        // Both are tested before the list is touched, so no record is added when there is no queue
        // to announce it on.
        if (!g_ConferenceInfoOpt || !g_MsgCon)
            return -1;
        // A result of 0 means that the lock is held.
        if (g_ConferenceInfoOpt->LockPending() == 0) {
            try {
                g_ConferenceInfoOpt->PendingList.push_back(std::move(*record));
            } catch (...) {
                // Adding to the list can throw when memory runs out. The lock is released before
                // the exception goes on to the outer handler, as otherwise the next user of the
                // pending list would be blocked.
                g_ConferenceInfoOpt->UnlockPending();
                throw;
            }
            g_ConferenceInfoOpt->UnlockPending();
        }
        // Put after the record is in the list and the lock is free, so a worker that picks the
        // request up at once finds the record and can take the lock.
        g_MsgCon->PutMsg(plxrec::kConfInfoSave, 0);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Works on the stored record, so changes typed but not saved do not appear in the notice. The six
// texts are copied under the lock and PrintNotice runs after its release, which keeps a slow print
// from holding up other users of the store.
void TFRM_ConferenceInfo::NoticeClick()
{
    try {
        std::string title, place, attendees, start, end, description;
        if (g_ConferenceInfoOpt && g_ConferenceInfoOpt->LockItems() == 0) {
            // An exception during the copying is swallowed right here so that UnlockItems below is
            // reached either way.
            try {
                // Each pass overwrites the one before, so with several records the last is
                // printed, the same one that ShowInfo leaves in the form.
                for (const TOneConferenceInfo& r : g_ConferenceInfoOpt->Items) {
                    title = r.Title;
                    place = r.Place;
                    attendees = r.Attendees;
                    // A StartDate of 45000 is formatted as a date; one of 0 prints StartDateText
                    // as it stands. The end date follows the same rule.
                    start = r.StartDate >= 1 ? DateText(r.StartDate) : r.StartDateText;
                    end = r.EndDate >= 1 ? DateText(r.EndDate) : r.EndDateText;
                    description = r.Description;
                }
            } catch (...) {
            }
            g_ConferenceInfoOpt->UnlockItems();
        }
        // The program's windows step aside for the notice only when a
        // program opened it: after a failure, or when the operator was told
        // where the notice was written, they stay where they are (on a
        // desktop without a task bar nothing would bring them back).
        if (g_WordCon && g_WordCon->PrintNotice(title, place, attendees, start, end, description) == 1)
            MinimiseApplication();
    } catch (const std::exception&) {
    }
}

bool TFRM_ConferenceInfo::eventFilter(QObject* watched, QEvent* e)
{
    // Enter in the threshold field saves, as in the other one-line fields.
    if (watched == m_SpnWarn && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Key_Return is the main key and Key_Enter the one on the number pad. Returning true ends
        // the event here, so the spin box does not handle the key too.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            SaveInfo();
            return true;
        }
    }
    return TPlxForm::eventFilter(watched, e);
}

// Load results are handled first because they need no message box, just a refresh. The remaining
// replies are looked up in a table, and codes found in neither go to the base class.
bool TFRM_ConferenceInfo::WndProc(TWinMsgEvent& msg)
{
    try {
        switch (msg.Msg) {
        case plxrec::kStepConfInfoDone:              // 0x8121 loaded by a load thread
        case plxrec::Done(plxrec::kConfInfoLoad):    // 0x8124 reloaded
            ShowInfo();
            return true;
        default:
            break;
        }
        using plxmsg::TKind;
        using plxrec::Done;
        using plxrec::Failed;
        // Each row pairs a reply code with the kind and text of its message. The row for a
        // finished save also names the load request: the reply to that load arrives in the switch
        // above, and ShowInfo then displays what was really stored.
        if (plxui::AnswerReply({{Failed(plxrec::kConfInfoLoad), TKind::Error, &TLanguage::Msg29},
                                {plxrec::kStepConfInfoFail, TKind::Error, &TLanguage::Msg29},
                                {Done(plxrec::kConfInfoSave), TKind::Information, &TLanguage::Msg30,
                                 plxrec::kConfInfoLoad},
                                {Failed(plxrec::kConfInfoSave), TKind::Error, &TLanguage::Msg31}},
                               msg.Msg))
            return true;
    } catch (const std::exception&) {
    }
    // Also reached when an exception was caught above, so the base class still sees that message.
    return TPlxForm::WndProc(msg);
}
