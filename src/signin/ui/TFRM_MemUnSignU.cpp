/*
 * Shows a two-column table of unit IDs and names taken from the shared seat map. Showing the
 * window or pressing the button runs FillList, which empties the table, copies the wanted entries
 * as strings and then builds the table items from them. The table is a snapshot: a later change in
 * the map does not show until the next fill.
 */
#include "TFRM_MemUnSignU.h"

#include "TFormBuildU.h"
#include "SigninFormsU.h"
#include "TCheckListDlgU.h"
#include "TLanguageU.h"
#include "TOneMemberU.h"
#include "TSignCtrlArrangeU.h"
#include "TSkinUnitU.h"
#include "TUiUtilU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"

#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>

#include <exception>

using plxui::Q;

TFRM_MemUnSign::TFRM_MemUnSign(QWidget* parent) : TPlxForm(parent, Qt::Dialog)
{
    try {
        BuildControls();
    } catch (const std::exception&) {
    }
    plxui::CentreOnScreen(this);
    plxwnd::Register(W_MemUnSign, this);
}

TFRM_MemUnSign::~TFRM_MemUnSign()
{
    plxui::UnregisterForm(W_MemUnSign, this, FRM_MemUnSign);
}

int TFRM_MemUnSign::BuildControls()
{
    TSkinUnit::Apply(g_SkinUnit1, this);
    setAttribute(Qt::WA_StyledBackground, true);
    setFixedSize(292, 453);
    setWindowTitle(Q(TCheckListDlg::Text(&TLanguage::TFRM_MemUnSign_Text1, "")));
    m_List = new QTableWidget(0, 2, this);
    m_List->setGeometry(0, 0, 292, 453 - 40);
    m_List->setHorizontalHeaderLabels({Q(TCheckListDlg::Text(&TLanguage::TFRM_MemUnSign_Text2, "")),
                                       Q(TCheckListDlg::Text(&TLanguage::TFRM_MemUnSign_Text3, ""))});
    m_List->setColumnWidth(0, 100);
    m_List->setColumnWidth(1, 200);
    m_List->verticalHeader()->hide();
    m_List->setShowGrid(true);
    m_List->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_List->setSelectionMode(QAbstractItemView::SingleSelection);
    m_List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_List->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_BtnRefresh = new QPushButton(Q(TCheckListDlg::Text(&TLanguage::TFRM_MemUnSign_Text4, "")), this);
    m_BtnRefresh->setGeometry(150, 453 - 40 + 5, 100, 28);
    m_BtnRefresh->setAutoDefault(false);
    connect(m_BtnRefresh, &QPushButton::clicked, this, [this] { FillList(); });
    return 1;
}

void TFRM_MemUnSign::showEvent(QShowEvent* e)
{
    TPlxForm::showEvent(e);
    FillList();
}

// Returns 0 with the table left empty when there is no seat map or its lock is not obtained,
// otherwise 1.
int TFRM_MemUnSign::FillList()
{
    m_List->setRowCount(0);
    if (!g_SignCtrlArrange || g_SignCtrlArrange->Lock() != 0)
        return 0;
    // Rows are gathered under the map's lock and shown after it is released.
    std::vector<std::pair<std::string, std::string>> rows;
    try {
        // Member is reached through a pointer, so its name is copied while the lock is held and
        // not looked up later.
        for (const TOneSeatWithMem& m : g_SignCtrlArrange->SeatMembers())
            if (m.State == 1)
                rows.emplace_back(m.UnitId, m.Member->D002);
    } catch (const std::exception&) {
    }
    // The catch above lets control come here after an exception too, so the map is unlocked and
    // the rows gathered so far are shown.
    g_SignCtrlArrange->Unlock();
    // The rows must exist before setItem, which places nothing in a row outside the table; the
    // table then owns each item.
    m_List->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        m_List->setItem(i, 0, new QTableWidgetItem(Q(rows[i].first)));
        m_List->setItem(i, 1, new QTableWidgetItem(Q(rows[i].second)));
    }
    plxui::FitColumns(m_List, {100, 200});
    return 1;
}
