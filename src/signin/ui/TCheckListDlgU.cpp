/*
 * Builds a fixed-size dialog from a definition: a list with tick boxes in a group, an action
 * button and a cancel button. The constructor makes the controls, then sets their texts, centres
 * the window and registers it under the definition's id. Clicks and the popup item lead to the
 * virtual actions of the derived window, which calls ListFilled after it has refilled the list.
 */
#include "TCheckListDlgU.h"

#include "TFormTextU.h"
#include "TFRM_MemberGupListViewU.h"
#include "TLanguageU.h"
#include "TSkinUnitU.h"
#include "TUiUtilU.h"
#include "VaruU.h"

#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace {
// The buttons start at 410 + 10 = 420 and are 30 high, so they end at 450, within the default
// client height of 476.
constexpr int kGroupHeight = 410;
constexpr int kButtonWidth = 100;
constexpr int kGap = 10;
}

std::function<void(QWidget*)> TCheckListDlg::ShowModalFn = [](QWidget* w) { plxui::ShowModal(w); };

std::string TCheckListDlg::Text(TText key, const char* def)
{
    // A null key goes straight to the default, and a null default gives empty text.
    return key ? plxui::LangOr(key, def ? def : "") : std::string(def ? def : "");
}

// The definition is copied, but its default texts are only pointers, so they must outlive the
// window, as literals do.
TCheckListDlg::TCheckListDlg(const TDef& def, QWidget* parent) : TPlxForm(parent), m_Def(def)
{
    try {
        setAttribute(Qt::WA_StyledBackground, true);
        BuildControls();
        // Needs the controls to exist. If building throws, this step is skipped, controls not yet
        // reached stay null, and the window is still registered.
        SetCaptions();
    } catch (const std::exception&) {
        // used as far as it was built
    }
    plxui::CentreOnScreen(this);
    plxwnd::Register(m_Def.Id, this);
}

TCheckListDlg::~TCheckListDlg()
{
    // Takes the same id and pointer as the registration, so the registry does not keep a window
    // that is gone.
    plxwnd::Unregister(m_Def.Id, this);
}

void TCheckListDlg::BuildControls()
{
    TSkinUnit::Apply(g_SkinUnit1, this);
    setFixedSize(m_Def.ClientWidth, m_Def.ClientHeight);

    m_Group = new QGroupBox(this);
    m_Group->setGeometry(0, 0, m_Def.ClientWidth, kGroupHeight);
    auto* lay = new QVBoxLayout(m_Group);
    lay->setContentsMargins(6, 18, 6, 6);
    m_List = new TFRM_MemberGupListView(m_Group);
    lay->addWidget(m_List);
    for (const TColumn& c : m_Def.Columns)
        m_List->AddColumn(Text(c.Caption, ""), c.Width);
    // A picture that cannot be loaded leaves its rows without an image; the
    // window is built whole all the same.
    std::vector<QIcon> icons;
    // One icon is added per file even when loading fails, so an image number keeps matching its
    // place in the definition's list.
    for (const std::string& f : m_Def.Images)
        icons.emplace_back(plxui::LoadPicture(g_AppPath + "Images/" + f, true));
    m_List->SetImages(std::move(icons));
    // Made without text; SetCaptions names it.
    m_ActSelected = m_List->PopupMenu()->addAction(QString());
    connect(m_ActSelected, &QAction::triggered, this, [this] { ActOnSelected(); });

    const int top = kGroupHeight + kGap;
    m_BtnAction = new QPushButton(this);
    m_BtnAction->setGeometry(kGap, top, kButtonWidth, 30);
    // Qt otherwise lets Enter press a dialog's push button once it has the focus.
    m_BtnAction->setAutoDefault(false);
    connect(m_BtnAction, &QPushButton::clicked, this, [this] { ActOnChecked(); });
    m_BtnCancel = new QPushButton(this);
    m_BtnCancel->setGeometry(kGap + kButtonWidth + kGap, top, kButtonWidth, 30);
    m_BtnCancel->setAutoDefault(false);
    connect(m_BtnCancel, &QPushButton::clicked, this, [this] { close(); });
    SetDialogButtons(nullptr, m_BtnCancel);
}

void TCheckListDlg::SetCaptions()
{
    using plxui::Q;
    setWindowTitle(Q(Text(m_Def.Caption, m_Def.CaptionDefault)));
    m_Group->setTitle(Q(Text(m_Def.Group, m_Def.GroupDefault)));
    m_List->SetPopupCaptions(Text(m_Def.TickAll, m_Def.TickAllDefault), Text(m_Def.UntickAll, m_Def.UntickAllDefault));
    m_ActSelected->setText(Q(Text(m_Def.ActSelected, m_Def.ActSelectedDefault)));
    const QString action = Q(Text(m_Def.Action, m_Def.ActionDefault));
    const QString cancel = Q(Text(m_Def.Cancel, m_Def.CancelDefault));
    m_BtnAction->setText(action);
    m_BtnCancel->setText(cancel);
    // A caption longer than the designed width widens its button.
    const int top = m_BtnAction->y();
    // Measured only after the new texts are set. A hint of 120 gives a width of 128 and moves the
    // cancel button to 10 + 128 + 10 = 148; a hint of 80 stays at 100.
    const int wa = std::max(kButtonWidth, m_BtnAction->sizeHint().width() + 8);
    const int wc = std::max(kButtonWidth, m_BtnCancel->sizeHint().width() + 8);
    m_BtnAction->setGeometry(kGap, top, wa, 30);
    m_BtnCancel->setGeometry(kGap + wa + kGap, top, wc, 30);
}

int TCheckListDlg::CheckAll()
{
    m_List->TickAll(true);
    return 1;
}

int TCheckListDlg::UncheckAll()
{
    m_List->TickAll(false);
    return 1;
}

void TCheckListDlg::ListFilled()
{
    // These are the designed widths in column order, not the ones the list shows at present.
    std::vector<int> widths;
    for (const TColumn& c : m_Def.Columns)
        widths.push_back(c.Width);
    plxui::FitColumns(m_List, widths);
}
