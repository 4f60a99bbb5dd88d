/*
 * Moves three comma-ended setting texts from g_Config into text boxes and back. Each show made by
 * the program refills the boxes through SplitItems and SetMemoLines; OkClick reads them with
 * MemoLines and JoinItems, then updates the settings in memory and calls the config's write
 * methods. The boxes overlap in one panel, and the current row of the list box decides which is
 * seen. The controls must be built before skin and captions are applied, since both work on them.
 */
#include "TFRM_SelectListU.h"

#include "TConfigU.h"
#include "TFormTextU.h"
#include "TLanguageU.h"
#include "TSkinUnitU.h"
#include "TUiUtilU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>

#include <exception>

using plxui::Q;
using plxui::Cap;

namespace {
constexpr int kClientW = 332;
constexpr int kClientH = 342;
}

TFRM_SelectList::TFRM_SelectList(QWidget* parent)
    : TPlxForm(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QString::fromUtf8("列表编辑器"));
    setFixedSize(kClientW, kClientH);
    BuildControls();
    ApplySkin();
    ApplyCaptions();
    plxwnd::Register(W_SelectList, Handle());
}

TFRM_SelectList::~TFRM_SelectList()
{
    plxwnd::Unregister(W_SelectList, Handle());
}

int TFRM_SelectList::BuildControls()
{
    try {
        bsSkinGroupBox1 = new QGroupBox(this);
        bsSkinGroupBox1->setGeometry(0, 0, kClientW, kClientH);

        bsSkinStdLabel1 = new QLabel(QString::fromUtf8("列表项目"), bsSkinGroupBox1);
        bsSkinStdLabel1->setGeometry(12, 14, 100, 18);
        bsSkinListBox1 = new QListWidget(bsSkinGroupBox1);
        bsSkinListBox1->setGeometry(12, 34, 100, 250);
        bsSkinListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
        connect(bsSkinListBox1, &QListWidget::itemClicked, this, [this] { ListBoxClick(); });
        // Arrow keys change the row without a click, so this signal is needed too. A mouse click
        // may run ListBoxClick twice, which only shows the same box again.
        connect(bsSkinListBox1, &QListWidget::currentRowChanged, this, [this] { ListBoxClick(); });

        bsSkinStdLabel2 = new QLabel(QString::fromUtf8("列表内容"), bsSkinGroupBox1);
        bsSkinStdLabel2->setGeometry(122, 14, 198, 18);
        bsSkinPanel1 = new QWidget(bsSkinGroupBox1);
        bsSkinPanel1->setGeometry(122, 34, 198, 250);
        // Every box made here fills the whole panel and starts hidden, so the boxes overlap and
        // one appears only once it is shown.
        auto memo = [this](bool enabled) {
            auto* m = new QPlainTextEdit(bsSkinPanel1);
            m->setGeometry(0, 0, bsSkinPanel1->width(), bsSkinPanel1->height());
            m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            // Without wrapping, one line on screen is exactly one item.
            m->setLineWrapMode(QPlainTextEdit::NoWrap);
            m->setEnabled(enabled);
            m->hide();
            return m;
        };
        Memo1 = memo(true);
        Memo2 = memo(true);
        Memo3 = memo(true);
        Memo0 = memo(false);

        m_btnOk = new QPushButton(QString::fromUtf8("确认"), bsSkinGroupBox1);
        m_btnOk->setGeometry(150, 298, 80, 28);
        connect(m_btnOk, &QPushButton::clicked, this, [this] { OkClick(); });
        m_btnCancel = new QPushButton(QString::fromUtf8("取消"), bsSkinGroupBox1);
        m_btnCancel->setGeometry(240, 298, 80, 28);
        connect(m_btnCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
        SetDialogButtons(m_btnOk, m_btnCancel);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_SelectList::ApplySkin()
{
    try {
        TSkinUnit::Apply(g_SkinUnit1, this);
        plxui::CentreOnScreen(this);
        // BuildControls leaves every box hidden; this disabled, blank one fills the panel until a
        // list is picked.
        if (Memo0) {
            Memo0->show();
            Memo0->raise();
        }
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_SelectList::ApplyCaptions()
{
    try {
        setWindowTitle(Cap(&TLanguage::FRM_SelectList_text1, "列表编辑器"));
        bsSkinStdLabel1->setText(Cap(&TLanguage::FRM_SelectList_text2, "列表项目"));
        bsSkinStdLabel2->setText(Cap(&TLanguage::FRM_SelectList_text3, "列表内容"));
        m_btnOk->setText(Cap(&TLanguage::FRM_SelectList_text4, "确认"));
        m_btnCancel->setText(Cap(&TLanguage::FRM_SelectList_text5, "取消"));
        // Clearing lets this method run again without doubling the rows. The order of the three
        // captions must match the row tests in ListBoxClick.
        bsSkinListBox1->clear();
        for (auto member : {&TLanguage::FRM_SelectList_text6, &TLanguage::FRM_SelectList_text7,
                            &TLanguage::FRM_SelectList_text8})
            bsSkinListBox1->addItem(Q(g_Language ? g_Language->*member : std::string()));
        bsSkinListBox1->setCurrentRow(-1);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

std::vector<std::string> TFRM_SelectList::SplitItems(const std::string& text)
{
    std::vector<std::string> items;
    std::string rest = text;
    // Each pass takes the text before the first comma and drops it with the comma: "A,,B," gives
    // "A", "" and "B", then nothing is left. A last item without a comma, as in "A,B", is still
    // taken.
    while (!rest.empty()) {
        const size_t comma = rest.find(',');
        if (comma == std::string::npos) {
            items.push_back(rest);
            rest.clear();
        } else {
            items.push_back(rest.substr(0, comma));
            rest.erase(0, comma + 1);
        }
    }
    return items;
}

std::string TFRM_SelectList::JoinItems(const std::vector<std::string>& items)
{
    std::string text;
    // The comma is the only separator, so a line typed as "A,B" comes back as two items when the
    // text is next split.
    for (const auto& item : items)
        text += item + ",";
    return text;
}

std::vector<std::string> TFRM_SelectList::MemoLines(const QPlainTextEdit* memo)
{
    std::vector<std::string> lines;
    if (!memo)
        return lines;
    const QString text = memo->toPlainText();
    // Splitting an empty string would yield one empty part, which JoinItems would turn into a lone
    // comma.
    if (text.isEmpty())
        return lines;
    QStringList parts = text.split(QChar('\n'));
    // A box holding A, B and a final line break splits into "A", "B" and ""; that last part is
    // dropped. Blank lines further up stay as empty items.
    if (text.endsWith(QChar('\n')))
        parts.removeLast();
    for (const QString& p : parts) {
        QString line = p;
        if (line.endsWith(QChar('\r')))
            line.chop(1);
        lines.push_back(line.toStdString());
    }
    return lines;
}

void TFRM_SelectList::SetMemoLines(QPlainTextEdit* memo, const std::vector<std::string>& lines)
{
    if (!memo)
        return;
    QStringList parts;
    for (const auto& l : lines)
        parts << Q(l);
    memo->setPlainText(parts.join(QChar('\n')));
}

int TFRM_SelectList::FillMemo(QPlainTextEdit* memo, const std::string& text)
{
    try {
        if (!memo)
            return -1;
        memo->clear();
        SetMemoLines(memo, SplitItems(text));
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

void TFRM_SelectList::showEvent(QShowEvent* e)
{
    TPlxForm::showEvent(e);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window; refilling then would overwrite unsaved typing.
    if (!e->spontaneous())
        FormShow();
}

void TFRM_SelectList::FormShow()
{
    if (!g_Config)
        return;
    FillMemo(Memo1, g_Config->DeputationPath);
    FillMemo(Memo2, g_Config->NationPath);
    FillMemo(Memo3, g_Config->LanguagePath);
}

void TFRM_SelectList::ListBoxClick()
{
    try {
        const int row = bsSkinListBox1->currentRow();
        // Rows 0, 1 and 2 stand for delegations, ethnic groups and languages. Row -1, which means
        // no current row, leaves the visible box alone.
        QPlainTextEdit* shown = row == 0 ? Memo1 : row == 1 ? Memo2 : row == 2 ? Memo3 : nullptr;
        if (!shown)
            return;
        for (QPlainTextEdit* m : {Memo0, Memo1, Memo2, Memo3})
            m->hide();
        shown->show();
        shown->raise();
    } catch (const std::exception&) {
    }
}

void TFRM_SelectList::OkClick()
{
    try {
        // All three boxes are read before any setting changes, so an exception while reading
        // leaves the configuration as it was.
        const std::string deputation = JoinItems(MemoLines(Memo1));
        const std::string nation = JoinItems(MemoLines(Memo2));
        const std::string language = JoinItems(MemoLines(Memo3));
        if (g_Config) {
            g_Config->NationPath = nation;
            g_Config->DeputationPath = deputation;
            g_Config->LanguagePath = language;
            // A setting that cannot be written stays in memory for the run.
            TConfig::TUpdate once(*g_Config);
            g_Config->WriteDeputationPath(deputation);
            g_Config->WriteNationPath(nation);
            g_Config->WriteLanguagePath(language);
        }
    } catch (const std::exception&) {
    }
    Cancelled = 0;
    close();
}

// Touches no setting; FormShow replaces the abandoned typing from the configuration at the next
// opening.
void TFRM_SelectList::CancelClick()
{
    Cancelled = 1;
    close();
}

void TFRM_SelectList::ShowModal()
{
    plxui::ShowModal(this);
}
