/*
 * Holds what the sign-in settings windows share: the swatches, the editors of a task's display
 * columns, the task entry list and the checks before a save. m_Open carries the state the entry
 * methods follow: empty while browsing, TEntryList::NewKey() while a new task is open, else the ID
 * of the task being edited. A stored task goes to the editors through ShowDisplayColumns and comes
 * back through TaskFromDisplay; QueueSavedTask then puts it into the pending list and closes the
 * entry. BuildTaskGroup has to run before MakeEntryList, which takes the list and buttons it
 * creates.
 */
#include "TSignTaskSetFormU.h"

#include "TDeleteQuestionU.h"
#include "TKeyedRowsU.h"
#include "TConfCaldrOptU.h"
#include "TPickListU.h"
#include "TFormBuildU.h"
#include "TFRM_MemberGupListViewU.h"
#include "TRollGroupU.h"
#include "TLanguageU.h"
#include "TPendingStoreU.h"
#include "TUiUtilU.h"
#include "VaruU.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTextEdit>
#include <QTextOption>
#include <QVBoxLayout>

#include <algorithm>

using plxui::Q;
using plxui::S;
using plxui::TEntryList;
using plxui::TPickList;

namespace {
// A swatch: a frame that paints its colour with a black outline.
class TSwatch : public QFrame {
public:
    explicit TSwatch(QWidget* parent) : QFrame(parent) {}
    QColor Colour = Qt::white;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(Qt::black);
        p.setBrush(Colour);
        // A one pixel pen draws a rectangle one pixel wider and higher than its size, so without
        // the -1 the right and bottom edges would fall outside the frame.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

// Stored colours are 0x00BBGGRR.
QColor FromStored(int c)
{
    // Red sits in the lowest byte: 0x00DEB421 gives red 0x21 (33), green 0xB4 (180) and blue 0xDE
    // (222). ToStored packs them back the same way.
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

int ToStored(const QColor& c)
{
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}
}

void TSignTaskSetForm::MakeSwatches()
{
    const QColor defaults[6] = {QColor(33, 180, 222), Qt::white, Qt::white, Qt::yellow, Qt::green, Qt::red};
    // The index is the link to the task's columns: 0 to 2 hold F006 to F008, and 3 to 5 hold F010,
    // F012 and F014, which alternate with the captions.
    for (int i = 0; i < 6; ++i) {
        auto* sw = new TSwatch(this);
        sw->Colour = defaults[i];
        m_Swatch[i] = sw;
    }
}

int TSignTaskSetForm::SwatchColour(int swatch) const
{
    // 0 is also the stored value of black, so a caller cannot tell a bad index by the answer. The
    // casts in these methods hold because MakeSwatches fills m_Swatch with TSwatch frames, so it
    // has to run first.
    if (swatch < 0 || swatch >= 6)
        return 0;
    return ToStored(static_cast<TSwatch*>(m_Swatch[swatch])->Colour);
}

void TSignTaskSetForm::PaintSwatch(int swatch, int colour)
{
    if (swatch < 0 || swatch >= 6)
        return;
    static_cast<TSwatch*>(m_Swatch[swatch])->Colour = FromStored(colour);
    m_Swatch[swatch]->update();
}

int TSignTaskSetForm::ChooseSwatch(int swatch, const std::function<bool(QColor&)>& choose)
{
    if (swatch < 0 || swatch >= 6 || !choose)
        return 0;
    QColor c = static_cast<TSwatch*>(m_Swatch[swatch])->Colour;
    if (!choose(c))
        return 0;
    PaintSwatch(swatch, ToStored(c));
    return 1;
}

void TSignTaskSetForm::ShowDisplayColumns(const TOneSign& t)
{
    if (t.F005 == 1)
        m_rbText->setChecked(true);
    else if (t.F005 == 2)
        m_rbPie->setChecked(true);
    else if (t.F005 == 3)
        m_rbBar->setChecked(true);
    // Same order as the swatch index; TaskFromDisplay has to read the swatches back in this order,
    // or the colours change places on a save.
    const int colours[6] = {t.F006, t.F007, t.F008, t.F010, t.F012, t.F014};
    for (int i = 0; i < 6; ++i)
        PaintSwatch(i, colours[i]);
    CaptionEdit(0)->setText(Q(t.F009));
    CaptionEdit(1)->setText(Q(t.F011));
    CaptionEdit(2)->setText(Q(t.F013));
    m_cbTitleFont->setCurrentFont(QFont(Q(t.F015)));
    m_neTitleSize->setValue(t.F016);
    m_cbTextFont->setCurrentFont(QFont(Q(t.F017)));
    m_neTextSize->setValue(t.F018);
    m_meTitle->setPlainText(Q(t.F021));
    m_ckTitleBold->setChecked(t.F022 != 0);
    m_ckTextBold->setChecked(t.F023 != 0);
}

int TSignTaskSetForm::ChosenStyle() const
{
    return m_rbBar->isChecked() ? 3 : m_rbPie->isChecked() ? 2 : m_rbText->isChecked() ? 1 : 0;
}

TOneSign TSignTaskSetForm::TaskFromDisplay(const std::string& number, const std::string& name, int state,
                                           const std::string& agendaId, int notBySeat, int expected,
                                           int signedCount) const
{
    auto caption = [this](int i) { return TPendingStore::Trim(S(CaptionEdit(i)->text())); };
    // The arguments follow the order of the columns, so colours and captions alternate: swatch 3,
    // caption 1, swatch 4, caption 2, swatch 5 for F010 to F014. Captions are trimmed, the title
    // text is kept as typed.
    return TOneSign(number, name, state, agendaId, ChosenStyle(), SwatchColour(0), SwatchColour(1), SwatchColour(2),
                    caption(0), SwatchColour(3), caption(1), SwatchColour(4), caption(2), SwatchColour(5),
                    S(m_cbTitleFont->currentFont().family()), m_neTitleSize->value(),
                    S(m_cbTextFont->currentFont().family()), m_neTextSize->value(), notBySeat, expected,
                    S(m_meTitle->toPlainText()), m_ckTitleBold->isChecked() ? 1 : 0,
                    m_ckTextBold->isChecked() ? 1 : 0, signedCount);
}

// ------------------------------------------------------- the entry list ---

std::string TSignTaskSetForm::NewRowCaption()
{
    return plxui::LangOr(&TLanguage::FRM_ProposalNew_Text6, "新建");
}

void TSignTaskSetForm::MakeEntryList()
{
    m_lvTasks->setObjectName(QStringLiteral("Entries"));
    m_edNumber->setObjectName(QStringLiteral("FirstField"));
    m_btnSave->setObjectName(QStringLiteral("Save"));
    m_Entries = new TEntryList(m_lvTasks, *this,
                               {plxui::noun::SignInTasks, 1, NothingTicked(), NewRowCaption(), m_edNumber, m_btnEdit,
                                m_btnDelete});
}

void TSignTaskSetForm::ShowEntry(const QString& key)
{
    // The key of the new row does not reach ShowTask, which gets an empty ID instead and empties
    // the form.
    ShowTask(key == TEntryList::NewKey() ? std::string() : key.toStdString());
}

int TSignTaskSetForm::OnTaskClick()
{
    m_Entries->ShowHighlighted();
    return m_Open.isEmpty() && !SelectedTaskId().empty() ? 1 : 0;
}

std::string TSignTaskSetForm::SelectedTaskId() const
{
    // m_Entries is null until MakeEntryList has run; the answer is then empty, as it is for the
    // new row.
    const QString shown = m_Entries ? m_Entries->ShownKey() : QString();
    return shown == TEntryList::NewKey() ? std::string() : shown.toStdString();
}

int TSignTaskSetForm::NewRow() const
{
    // Looked up by key on each call, so no row number has to be kept in step when the list is
    // refilled.
    return m_Open == TEntryList::NewKey() ? plxui::TKeyedRows::FindRow(m_lvTasks, m_Open) : -1;
}

int TSignTaskSetForm::EditRow() const
{
    return !m_Open.isEmpty() && m_Open != TEntryList::NewKey() ? plxui::TKeyedRows::FindRow(m_lvTasks, m_Open) : -1;
}

int TSignTaskSetForm::BeginNewTask(TFRM_MemberGupListView* details, const std::function<void()>& more)
{
    // One entry at a time: a new task is refused with 0 while another entry is open.
    if (!m_Open.isEmpty())
        return 0;
    m_edNumber->clear();
    m_edName->clear();
    m_meTitle->clear();
    if (details)
        details->ClearRows();
    // The window's own emptying comes before m_Open is set and the mode changes, so it still runs
    // as browsing.
    if (more)
        more();
    m_Open = TEntryList::NewKey();
    m_Entries->AddNewRow();
    SetNewMode();
    // Tested after SetNewMode, so that the field's state in the new mode counts.
    if (m_edNumber->isVisible() && m_edNumber->isEnabled())
        m_edNumber->setFocus();
    return 1;
}

int TSignTaskSetForm::StartEditTask(plxui::TText noSelection)
{
    if (!m_Open.isEmpty())
        return 0;
    // The task the form shows, never a ticked one or another row.
    const std::string id = SelectedTaskId();
    if (id.empty()) {
        plxui::Box(plxmsg::TKind::Warning, noSelection);
        return 0;
    }
    // Set before SetEditMode, so that code the mode change runs already sees the open entry.
    m_Open = QString::fromStdString(id);
    SetEditMode();
    return 1;
}

bool TSignTaskSetForm::DropOpenEntry()
{
    if (m_Open.isEmpty())
        return true;
    // A refusal leaves m_Open and the mode untouched, so the operator can go on typing.
    if (!plxui::Confirmed(m_Open == TEntryList::NewKey() ? &TLanguage::Msg111 : &TLanguage::Msg112))
        return false;
    m_Open.clear();
    SetBrowseMode();
    return true;
}

int TSignTaskSetForm::DropPendingEntry()
{
    return m_Entries->CancelOpen();
}

int TSignTaskSetForm::DeleteTask()
{
    return m_Entries->DeleteTicked();
}

bool TSignTaskSetForm::RemoveEntries(QStringList& keys)
{
    std::vector<std::string> ids;
    for (const QString& k : keys)
        ids.push_back(k.toStdString());
    return QueueTaskRemoval(ids);
}

TSignVector TSignTaskSetForm::TasksWithIds(const TSignVector& stored, const std::vector<std::string>& ids)
{
    TSignVector found;
    // The result follows the order of ids, not of the store, and an ID with no stored task is
    // skipped. With tasks 1, 2 and 3 stored, the ids 3, 9, 1 give tasks 3 and 1.
    for (const std::string& id : ids)
        for (const TOneSign& t : stored)
            if (t.F001 == id) {
                TOneSign c;
                c.Assign(t);
                found.push_back(std::move(c));
                break;
            }
    return found;
}

void TSignTaskSetForm::ShowTaskRows(const std::vector<plxui::TRowText>& rows)
{
    plxui::RefreshRows(*m_Entries, m_lvTasks, int(rows.size()), [&rows](int i) { return rows[size_t(i)]; });
}

int TSignTaskSetForm::FillSeatSource()
{
    std::vector<TPickList::TItem> items;
    // A missing store or a refused lock leaves the box as it was and answers 0.
    if (!g_ConfCaldrOpt || g_ConfCaldrOpt->LockItems() != 0)
        return 0;
    try {
        for (const TOneConfCaldr& e : g_ConfCaldrOpt->Items)
            items.emplace_back(e.I001, e.I002);
    } catch (...) {
        // Unlocked on the way out of an exception too, since a lock left held would block the next
        // one who needs the items.
        g_ConfCaldrOpt->UnlockItems();
        throw;
    }
    // Released before the refill, so that nothing the combo box sets off runs under the lock.
    g_ConfCaldrOpt->UnlockItems();
    TPickList::Refill(SeatSourceBox(), items);
    return 1;
}

std::string TSignTaskSetForm::ChosenSource() const
{
    return TPickList::ChosenKey(SeatSourceBox());
}

// ------------------------------------------------------------ the checks ---

bool TSignTaskSetForm::CaptionsFilled() const
{
    const plxui::TText warnings[3] = {&TLanguage::Msg147, &TLanguage::Msg148, &TLanguage::Msg149};
    for (int i = 0; i < 3; ++i)
        if (TPendingStore::Trim(S(CaptionEdit(i)->text())).empty()) {
            plxui::Box(plxmsg::TKind::Warning, warnings[i]);
            return false;
        }
    return true;
}

bool TSignTaskSetForm::TaskEntryValid(const std::function<bool(const std::string& id)>& taken,
                                      const std::function<bool()>& more) const
{
    auto refuse = [](plxui::TText warning) {
        plxui::Box(plxmsg::TKind::Warning, warning);
        return false;
    };
    const std::string id = TPendingStore::Trim(S(m_edNumber->text()));
    if (id.empty())
        return refuse(&TLanguage::Msg143);
    // Asked for a new entry only: an edited task is in the store itself, so its own number would
    // count as taken.
    if (m_Open == TEntryList::NewKey() && taken(id))
        return refuse(&TLanguage::Msg144);
    if (TPendingStore::Trim(S(m_edName->text())).empty())
        return refuse(&TLanguage::Msg145);
    // A refusal by more shows no box here, so more has to tell the operator itself.
    if (more && !more())
        return false;
    return CaptionsFilled();
}

int TSignTaskSetForm::QueueSavedTask(TRecordList<TOneSign>& pending, TOneSign task, int code)
{
    const std::string id = task.F001;
    // On a failed append the entry stays open with its text, so the save can be tried again.
    if (!pending.Append(std::move(task)))
        return -1;
    // The task saved is highlighted and shown once the reload holds it.
    m_Entries->ExpectSaved(id);
    m_Open.clear();
    m_Entries->RemoveNewRow();
    // Put after the append, so that the task is already in the pending list when the request is
    // taken up.
    plxui::Put(code);
    SetBrowseMode();
    return 1;
}

QVBoxLayout* TSignTaskSetForm::BuildLeftPanel()
{
    m_LeftPanel = new QScrollArea(this);
    m_LeftPanel->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always shown, so the width left for the groups does not jump when one is rolled up or down.
    m_LeftPanel->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_LeftPanel->setWidgetResizable(true);
    auto* content = new QWidget(m_LeftPanel);
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(2, 2, 2, 2);
    stack->setSpacing(3);
    m_LeftPanel->setWidget(content);
    return stack;
}

QHBoxLayout* TSignTaskSetForm::BuildTaskGroup(QWidget* content, QVBoxLayout* stack, int listH,
                                              const std::vector<std::pair<const char*, int>>& columns)
{
    m_grpTasks = new QGroupBox(QStringLiteral("签到任务列表"), content);
    // As high as its title, the list and the buttons' row under it need in
    // the window's font and skin, and never squeezed below that when the
    // column scrolls: the buttons never sit over the list's last rows.
    m_grpTasks->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    stack->addWidget(m_grpTasks);
    auto* tv = new QVBoxLayout(m_grpTasks);
    tv->setContentsMargins(6, 16, 6, 6);
    m_lvTasks = new TFRM_MemberGupListView(m_grpTasks);
    m_lvTasks->setFixedHeight(listH);
    for (const auto& [caption, width] : columns)
        m_lvTasks->AddColumn(caption, width);
    m_lvTasks->SetImages({QIcon(plxui::LoadPicture(g_AppPath + "Images/Ico_Calendar.bmp", true))});
    // A double click opens the task it showed.
    m_lvTasks->OnDblClick = [this] {
        // With an entry open, or the new row shown, a double click does nothing.
        if (m_Open.isEmpty() && !SelectedTaskId().empty())
            EditTask();
    };
    tv->addWidget(m_lvTasks);
    auto* tb = new QHBoxLayout();
    tb->setSpacing(6);
    tv->addLayout(tb);
    auto button = [&](const char* text, const std::function<void()>& action) {
        QPushButton* b = plxui::FormButton(m_grpTasks, QString::fromUtf8(text));
        connect(b, &QPushButton::clicked, this, action);
        b->setMinimumWidth(65);
        tb->addWidget(b);
        return b;
    };
    m_btnNew = button("新建", [this] { NewTask(); });
    m_btnEdit = button("编辑", [this] { EditTask(); });
    m_btnDelete = button("删除", [this] { DeleteTask(); });
    m_btnCancel = button("取消", [this] { DropPendingEntry(); });
    m_btnNew->setObjectName(QStringLiteral("New"));
    m_btnEdit->setObjectName(QStringLiteral("Edit"));
    m_btnDelete->setObjectName(QStringLiteral("Delete"));
    m_btnCancel->setObjectName(QStringLiteral("Cancel"));
    // The stretch keeps the buttons at the left; what a window adds to the returned row lands at
    // its right end.
    tb->addStretch(1);
    return tb;
}

void TSignTaskSetForm::BuildTitleEditor()
{
    m_grpTitle = new QGroupBox(QStringLiteral("标题"), this);
    auto* ttl = new QVBoxLayout(m_grpTitle);
    ttl->setContentsMargins(6, 16, 6, 6);
    m_meTitle = new QTextEdit(m_grpTitle);
    m_meTitle->setFont(plxui::SongTi(12));
    m_meTitle->setLineWrapMode(QTextEdit::NoWrap);
    m_meTitle->setAcceptRichText(false);
    QTextOption centred(Qt::AlignHCenter);
    // A fresh QTextOption wraps at words and replaces the document's whole default option, so
    // wrapping has to be turned off here as well. The option belongs to the document, so the
    // centring survives setPlainText.
    centred.setWrapMode(QTextOption::NoWrap);
    m_meTitle->document()->setDefaultTextOption(centred);
    ttl->addWidget(m_meTitle);
}

TRollGroup* TSignTaskSetForm::AddFontGroup(QWidget* content, QVBoxLayout* stack, const char* title, QLabel*& lblFont,
                                           const char* fontText, QFontComboBox*& font, QLabel*& lblSize,
                                           const char* sizeText, QSpinBox*& size, int sizeValue, QCheckBox*& bold,
                                           bool fitFamily)
{
    auto* g = new TRollGroup(QString::fromUtf8(title), 80, content);
    stack->addWidget(g);
    auto* gl = new QGridLayout(g->Body());
    gl->setContentsMargins(0, 0, 0, 0);
    lblFont = new QLabel(QString::fromUtf8(fontText), g->Body());
    font = new QFontComboBox(g->Body());
    if (fitFamily) {
        // Its start in view when the name is longer still.
        auto fitFont = [font] {
            // Polished first, so that the name is measured in the font the style gives. A name 50
            // wide gives a box of 120, one 110 wide gives 150 and one 190 wide gives 200.
            font->ensurePolished();
            const int need = font->fontMetrics().horizontalAdvance(font->currentText()) + 40;
            font->setFixedWidth(std::clamp(need, 120, 200));
            if (font->lineEdit())
                font->lineEdit()->setCursorPosition(0);
        };
        connect(font, &QFontComboBox::currentFontChanged, font, fitFont);
        font->setCurrentFont(QFont(QStringLiteral("Arial")));
        // Called once by hand, as no change is signalled when the box already stands on Arial.
        fitFont();
    } else {
        font->setFixedWidth(140);
        font->setCurrentFont(QFont(QStringLiteral("Arial")));
    }
    lblSize = new QLabel(QString::fromUtf8(sizeText), g->Body());
    size = new QSpinBox(g->Body());
    size->setRange(1, 100);
    size->setValue(sizeValue);
    if (fitFamily)
        size->setAlignment(Qt::AlignCenter);
    bold = new QCheckBox(QStringLiteral("加粗"), g->Body());
    bold->setChecked(true);
    gl->addWidget(lblFont, 0, 0);
    gl->addWidget(font, 0, 1);
    gl->addWidget(lblSize, 1, 0);
    gl->addWidget(size, 1, 1);
    gl->addWidget(bold, 1, 2);
    gl->setColumnStretch(3, 1);
    g->SetRolledUp(true);
    return g;
}
