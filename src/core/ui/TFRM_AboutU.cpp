/*
 * Lays out a fixed-size window by pixel coordinates and fills it in steps: the constructor builds
 * the controls with built-in texts, skins them, then lets SetCaptions replace some texts from the
 * loaded language. That order matters, since SetCaptions writes through pointers that
 * BuildControls sets. The icon is fetched later, when the program shows the window. The two link
 * labels are plain labels, so eventFilter turns mouse releases on them into clicks.
 */
#include "TFRM_AboutU.h"

#include "TFRM_MainFormU.h"
#include "TFileOpsU.h"
#include "TLanguageU.h"
#include "TSkinUnitU.h"
#include "TUiUtilU.h"
#include "VaruU.h"

#include <QApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>
#include <exception>

using plxui::Q;

namespace {
// The banner across the top of the window, drawn once.
QPixmap MakeBanner(int w, int h)
{
    QPixmap pm(w, h);
    QPainter p(&pm);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, QColor(0x1a, 0x32, 0x54));
    g.setColorAt(1, QColor(0x3f, 0x65, 0x96));
    p.fillRect(0, 0, w, h, g);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(255, 255, 255, 40));
    // Four rings around one centre, with radii 18, 34, 50 and 66. In the 393 by 66 banner the
    // centre is (353, 33), so the larger rings are cut off by the pixmap's edges.
    for (int i = 0; i < 4; ++i)
        p.drawEllipse(QPoint(w - 40, h / 2), 18 + i * 16, 18 + i * 16);
    QFont f("Arial");
    f.setPixelSize(28);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(20, 0, w - 40, h), Qt::AlignLeft | Qt::AlignVCenter, "Plenvox");
    return pm;
}

// The program's icon, or a plain badge when the program has none.
QPixmap IconPicture(const QSize& size)
{
    QIcon icon = QApplication::windowIcon();
    if (!icon.isNull())
        return icon.pixmap(size);
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The badge is a centred square as wide as the shorter side: for the 49 by 41 icon label, side
    // is 41, the square starts at (4, 0) and the letter's font is 27 pixels.
    const int side = std::min(size.width(), size.height());
    QRect r((size.width() - side) / 2, (size.height() - side) / 2, side, side);
    p.setBrush(QColor(0x2b, 0x4d, 0x7a));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 6, 6);
    QFont f("Arial");
    f.setPixelSize(side * 2 / 3);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, "P");
    return pm;
}
}

TFRM_About::TFRM_About(QWidget* parent)
    : TPlxForm(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    try {
        setAttribute(Qt::WA_StyledBackground, true);
        setWindowTitle("关于");
        setFixedSize(kClientW, kClientH);
        BuildControls();
        ApplySkin();
        SetCaptions();
    } catch (const std::exception&) {
        // used as far as it was built
    }
    // Outside the try, so that a window built only in part is registered too, as the destructor
    // unregisters it in either case.
    plxwnd::Register(W_About, this);
}

TFRM_About::~TFRM_About()
{
    plxwnd::Unregister(W_About, this);
}

void TFRM_About::BuildControls()
{
    // Font sizes are in pixels, like the rectangles, so the texts keep their proportion to the
    // fixed layout.
    auto label = [this](const QRect& r, const QString& text, bool bold) {
        auto* l = new QLabel(text, this);
        l->setGeometry(r);
        l->setAttribute(Qt::WA_TranslucentBackground);
        QFont f = l->font();
        f.setPixelSize(bold ? 13 : 11);
        f.setBold(bold);
        l->setFont(f);
        return l;
    };
    Image1 = new QLabel(this);
    Image1->setGeometry(0, 0, kClientW, 66);
    Image1->setPixmap(MakeBanner(kClientW, 66));
    m_ImgIcon = new QLabel(this);
    m_ImgIcon->setGeometry(24, 82, 49, 41);
    m_ImgIcon->setAlignment(Qt::AlignCenter);
    m_VerNumCap = label(QRect(104, 80, 49, 17), "版本：", true);
    m_lbVerNum = label(QRect(152, 80, 137, 17), kVersion, true);
    m_CompanyName = label(QRect(104, 104, 73, 13), kCompany, false);
    m_CompanyName->adjustSize();
    m_lbURL = label(QRect(104, 128, 169, 13), kWebText, false);
    m_lbURL->setObjectName("m_lbURL");
    m_lbURL->setCursor(Qt::PointingHandCursor);
    m_lbURL->setStyleSheet("color: #1f4f9a; text-decoration: underline;");
    m_lbURL->installEventFilter(this);
    Label4 = label(QRect(104, 151, 10, 13), QString::fromUtf8(kNotice), false);
    // The width of 10 given above is only a start; this widens the label to the whole notice.
    Label4->adjustSize();
    m_lbSeparetor = label(QRect(104, 163, 264, 13), QString(44, QChar('_')), false);
    m_lbSeparetor->setStyleSheet("color: #9aa8ba;");
    m_Date = label(QRect(104, 187, 65, 13), kDate, false);
    bsSkinSpeedBtnOK = new QPushButton("确定", this);
    bsSkinSpeedBtnOK->setGeometry(296, 208, 73, 25);
    bsSkinSpeedBtnOK->setAutoDefault(false);
    connect(bsSkinSpeedBtnOK, &QPushButton::clicked, this, [this] { bsSkinSpeedBtnOKClick(); });
    SetDialogButtons(nullptr, bsSkinSpeedBtnOK);
    // Below the button, across the window: the user manual.
    m_lbManual = label(QRect(24, 240, kClientW - 48, 14), QString(), false);
    m_lbManual->setObjectName("m_lbManual");
    m_lbManual->setCursor(Qt::PointingHandCursor);
    m_lbManual->setStyleSheet("color: #1f4f9a;");
    m_lbManual->installEventFilter(this);
}

void TFRM_About::ApplySkin()
{
    // Comes first, because the rule below is appended to the style sheet found after it, and of
    // equally specific rules the later one wins.
    TSkinUnit::Apply(g_SkinUnit1, this);
    // A white window whatever the skin's background.
    setStyleSheet(styleSheet() + "\nTFRM_About { background: #ffffff; }");
    plxui::CentreOnScreen(this);
}

void TFRM_About::SetCaptions()
{
    // With no language loaded the built-in captions stay, the version number is not moved and the
    // manual's line remains empty.
    if (!g_Language)
        return;
    const TLanguage& l = *g_Language;
    setWindowTitle(Q(l.FRM_About_text1));
    bsSkinSpeedBtnOK->setText(Q(l.FRM_About_text3));
    m_VerNumCap->setText(Q(l.FRM_About_text2));
    PlaceVersion();
    // The manual's file as the program folder holds it; its whole path in
    // the tool tip.
    m_lbManual->setText(Q(l.FRM_About_New_Text1 + " " + TFRM_MainForm::ManualFile()));
    m_lbManual->setToolTip(Q(TFRM_MainForm::ManualPath()));
}

void TFRM_About::PlaceVersion()
{
    // The caption keeps its width unless its text needs more; the number follows it.
    const int w = std::max(49, m_VerNumCap->fontMetrics().horizontalAdvance(m_VerNumCap->text()) + 6);
    // With the caption at x 104, a text 40 pixels wide gives w = 49 and puts the number at 153;
    // one 60 wide gives 66 and 170.
    m_VerNumCap->setFixedWidth(w);
    m_lbVerNum->move(std::max(152, m_VerNumCap->x() + w), m_lbVerNum->y());
}

void TFRM_About::showEvent(QShowEvent* e)
{
    TPlxForm::showEvent(e);
    // Spontaneous shows come from the window system, such as a restore after minimising; only a
    // show by the program fetches the icon again.
    if (!e->spontaneous())
        FormShow();
}

void TFRM_About::FormShow()
{
    m_ImgIcon->setPixmap(IconPicture(m_ImgIcon->size()));
}

void TFRM_About::bsSkinSpeedBtnOKClick()
{
    close();
}

void TFRM_About::m_lbURLClick()
{
    plxfile::ShellOpen(kWebUrl);   // the outcome is not examined
}

void TFRM_About::m_lbManualClick()
{
    TFRM_MainForm::OpenManual();   // as F1 opens it
}

bool TFRM_About::eventFilter(QObject* o, QEvent* e)
{
    // A left release on either link is consumed here; other events, and other buttons, go on to
    // the base class.
    if ((o == m_lbURL || o == m_lbManual) && e->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        if (o == m_lbURL)
            m_lbURLClick();
        else
            m_lbManualClick();
        return true;
    }
    return TPlxForm::eventFilter(o, e);
}
