/*
 * Builds a small fixed-size dialog of six spin boxes and two radio buttons, whose public fields
 * the caller reads once it has closed. The constructor creates the controls, puts the translated
 * captions on them and registers the window handle, which the destructor gives back. Both buttons
 * record their answer in m_Cancelled and raise m_MayClose before they call close(); closeEvent
 * then uses m_MayClose to tell a button's close from any other. The spin boxes and radio buttons
 * are not reset between showings.
 */
#include "TFRM_SeatFastSetU.h"

#include "TFormTextU.h"
#include "TLanguageU.h"
#include "TSkinUnitU.h"
#include "TUiUtilU.h"
#include "VaruU.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <algorithm>
#include <exception>

TFRM_SeatFastSet* FRM_SeatFastSet = nullptr;

namespace {
// Rows are kLabelH + 20 = 40 pixels apart: the four layout fields start at 30, 70, 110 and 150,
// and the radio buttons at 190 in a group 230 high.
constexpr int kLabelH = 20;

// Puts one language string on a widget, by the setter its type has. Radio and push buttons both
// match QAbstractButton; a widget that is none of the three kinds, here the dialog itself, gets
// the text as its window title. The widget must not be null.
void Caption(QWidget* w, std::string TLanguage::*key)
{
    const QString t = plxui::Q(plxui::Lang(key));
    if (auto* g = qobject_cast<QGroupBox*>(w))
        g->setTitle(t);
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(t);
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(t);
    else
        w->setWindowTitle(t);
}
}

TFRM_SeatFastSet::TFRM_SeatFastSet(QWidget* parent)
    : TPlxForm(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    // The controls must exist before SetCaptions, which uses their pointers without checking them.
    BuildControls();
    SetCaptions();
    // In the middle of the screen, also where no window manager places it.
    plxui::CentreOnScreen(this);
    plxwnd::Register(W_SeatFastSet, Handle());
}

TFRM_SeatFastSet::~TFRM_SeatFastSet()
{
    // The destructor body runs before the base class is torn down, so Handle() can still be called
    // here.
    plxwnd::Unregister(W_SeatFastSet, Handle());
}

// Creates the controls with literal texts, which SetCaptions replaces right after in the
// constructor. Returns 1, or -1 when a standard exception stopped the work.
int TFRM_SeatFastSet::BuildControls()
{
    try {
        setWindowTitle(QStringLiteral("会议室配置"));
        setFixedSize(320, 500);
        setAttribute(Qt::WA_StyledBackground, true);
        TSkinUnit::Apply(g_SkinUnit1, this);

        // A label with its spin edit 30 pixels to its right, 2 pixels higher.
        auto row = [this](QWidget* parent, int index, int top, const char* text, int max) {
            auto* l = new QLabel(QString::fromUtf8(text), parent);
            l->setGeometry(10, top, 100, kLabelH);
            l->setAttribute(Qt::WA_TranslucentBackground);
            // The index ties the label to its caption and its field: SetCaptions lists both in
            // this same order, so a new or moved row has to be changed in all three places.
            m_Labels[index] = l;
            auto* e = new QSpinBox(parent);
            // The lower limit is 0 in every row, so 0 is a possible answer for the units per row
            // as well.
            e->setRange(0, max);
            // The field spans 140 to 240 in a group 260 wide; being 4 pixels taller and 2 higher
            // than the label keeps the two centred on each other.
            e->setGeometry(l->x() + l->width() + 30, top - 2, 100, kLabelH + 4);
            TSkinUnit::Apply(g_SkinUnit2, e);
            return e;
        };
        m_gbHallSize = new QGroupBox(QStringLiteral("会议室大小"), this);
        m_gbHallSize->setGeometry(20, 20, 260, 100);
        m_seHallWidth = row(m_gbHallSize, 0, 30, "背景宽度：", 10000);
        m_seHallHeight = row(m_gbHallSize, 1, 30 + kLabelH + 20, "背景高度：", 10000);

        m_gbLayout = new QGroupBox(QStringLiteral("参数设置"), this);
        m_gbLayout->setGeometry(20, m_gbHallSize->y() + m_gbHallSize->height() + 20, 260, 230);
        int top = 30;
        m_seSeatCount = row(m_gbLayout, 2, top, "话筒数量：", 10000);
        top += kLabelH + 20;
        m_sePerRow = row(m_gbLayout, 3, top, "每排数量：", 100);
        top += kLabelH + 20;
        m_seHorzGap = row(m_gbLayout, 4, top, "水平间距：", 100);
        top += kLabelH + 20;
        m_seVertGap = row(m_gbLayout, 5, top, "垂直间距：", 100);
        m_seSeatCount->setValue(0);
        m_sePerRow->setValue(10);
        m_seHorzGap->setValue(1);
        m_seVertGap->setValue(1);

        const QFont songTi = plxui::SongTi(11);
        top += kLabelH + 20;
        m_rbChairman = new QRadioButton(QStringLiteral("主席机"), m_gbLayout);
        m_rbChairman->setGeometry(10, top, 70, kLabelH + 4);
        m_rbDelegate = new QRadioButton(QStringLiteral("代表机"), m_gbLayout);
        m_rbDelegate->setGeometry(m_rbChairman->x() + m_rbChairman->width() + 60, top, 70, kLabelH + 4);
        // A button group is exclusive by default, so checking one kind unchecks the other; with
        // the chairman checked below, one kind is always chosen.
        auto* group = new QButtonGroup(this);
        for (auto* rb : {m_rbChairman, m_rbDelegate}) {
            rb->setFont(songTi);
            TSkinUnit::Apply(g_SkinUnit2, rb);
            group->addButton(rb);
        }
        m_rbChairman->setChecked(true);

        m_btnOk = new QPushButton(QStringLiteral("确定"), this);
        // The layout group runs from 140 to 370, which puts the buttons at 400 to 435 in the 500
        // pixel window.
        m_btnOk->setGeometry(m_gbLayout->x() + 10, m_gbLayout->y() + m_gbLayout->height() + 30, 100, 35);
        m_btnCancel = new QPushButton(QStringLiteral("取消"), this);
        m_btnCancel->setGeometry(m_btnOk->x() + m_btnOk->width() + 40, m_btnOk->y(), 100, 35);
        SetDialogButtons(m_btnOk, m_btnCancel);
        connect(m_btnOk, &QPushButton::clicked, this, [this] { OkClick(); });
        connect(m_btnCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_SeatFastSet::SetCaptions()
{
    try {
        using L = TLanguage;
        Caption(this, &L::FRM_SeatFastSet_text1);
        Caption(m_gbHallSize, &L::FRM_SeatFastSet_text2);
        Caption(m_gbLayout, &L::FRM_SeatFastSet_text3);
        std::string L::*labels[] = {&L::FRM_SeatFastSet_text4, &L::FRM_SeatFastSet_text5, &L::FRM_SeatFastSet_text6,
                                    &L::FRM_SeatFastSet_text7, &L::FRM_SeatFastSet_text8, &L::FRM_SeatFastSet_text9};
        for (int i = 0; i < 6; ++i)
            Caption(m_Labels[i], labels[i]);
        Caption(m_rbChairman, &L::FRM_SeatFastSet_text10);
        Caption(m_rbDelegate, &L::FRM_SeatFastSet_text11);
        Caption(m_btnOk, &L::FRM_SeatFastSet_text12);
        Caption(m_btnCancel, &L::FRM_SeatFastSet_text13);
        // Longer translations: labels take the gap before their field, and
        // only what still does not fit is shown in a smaller font; the two
        // kinds as wide as their texts need (70 pixels, 60 apart, when they
        // fit).
        QSpinBox* fields[6] = {m_seHallWidth, m_seHallHeight, m_seSeatCount, m_sePerRow, m_seHorzGap, m_seVertGap};
        for (int i = 0; i < 6; ++i) {
            QLabel* l = m_Labels[i];
            // The style must be applied before measuring, or the width would be taken with the
            // wrong font.
            l->ensurePolished();
            // Room is 140 - 4 - 10 = 126 pixels. A text needing 115 widens the label to 115; one
            // needing 150 stops at 126 and is left to FitText.
            const int room = fields[i]->x() - 4 - l->x();
            const int need = l->fontMetrics().horizontalAdvance(l->text());
            if (need > l->width())
                l->setFixedWidth(std::min(room, std::max(l->width(), need)));
            plxui::FitText(l, l->text(), l->width());
        }
        // Both kinds get the width of the wider one, at least 70.
        int radio = 70;
        for (QRadioButton* rb : {m_rbChairman, m_rbDelegate})
            radio = std::max(radio, rb->sizeHint().width());
        m_rbChairman->setFixedWidth(radio);
        m_rbDelegate->setFixedWidth(radio);
        // At 70 wide, 260 - 10 - 140 - 5 leaves 105, so the gap stays 60. At 100 wide only 45 is
        // left, and the second button ends at 255, 5 pixels inside the group. The gap never falls
        // below 5.
        const int gap = std::min(60, m_gbLayout->width() - 10 - 2 * radio - 5);
        m_rbDelegate->move(m_rbChairman->x() + radio + std::max(gap, 5), m_rbChairman->y());
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

void TFRM_SeatFastSet::OkClick()
{
    // Both flags are set before close(), because closeEvent runs inside that call and reads
    // m_MayClose.
    m_Cancelled = false;
    m_MayClose = true;
    close();
}

void TFRM_SeatFastSet::CancelClick()
{
    m_Cancelled = true;
    m_MayClose = true;
    close();
}

void TFRM_SeatFastSet::ShowModal()
{
    // Starts each showing with no button pressed, so a close from elsewhere counts as a cancel.
    // The caller reads m_Cancelled after this returns.
    m_MayClose = false;
    plxui::ShowModal(this);
}

void TFRM_SeatFastSet::closeEvent(QCloseEvent* e)
{
    // Closed by the window manager rather than by a button: a cancel.
    if (!m_MayClose)
        m_Cancelled = true;
    // Used up by this close, so the next one needs a button again.
    m_MayClose = false;
    // A value still being typed counts: a spin box takes its text only
    // when it loses the focus.
    for (auto* s : {m_seHallWidth, m_seHallHeight, m_seSeatCount, m_sePerRow, m_seHorzGap, m_seVertGap})
        if (s)
            s->interpretText();
    TPlxForm::closeEvent(e);
}
