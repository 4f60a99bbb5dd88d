/*
 * Copies the store's proposals into list rows and brings the vote control's list in line with
 * them. FillProposalRows gets its copy from ProposalRows, which holds the store's lock only while
 * copying, so the widget is touched after the lock is released. The number column is fitted last
 * because it measures the texts just written.
 */
#include "TProposalRowsU.h"

#include "TFRM_MemberGupListViewU.h"
#include "TFormTextU.h"
#include "TLanguageU.h"
#include "TProposalOptU.h"
#include "TUiUtilU.h"
#include "VaruU.h"

#include <QFontMetrics>

#include <algorithm>
#include <exception>

namespace plxvoteui {
using plxui::Lang;

std::string StateText(int state)
{
    switch (state) {
    case 0: return Lang(&TLanguage::FRM_ProposalNew_Text1);
    case 1: return Lang(&TLanguage::FRM_ProposalNew_Text2);
    case 2: return Lang(&TLanguage::FRM_ProposalNew_Text3);
    case 3: return Lang(&TLanguage::FRM_ProposalNew_Text4);
    default: return {};
    }
}

int StateImage(int state)
{
    return state == 2 ? 1 : state == 3 ? 2 : 0;
}

std::vector<QIcon> StateIcons()
{
    std::vector<QIcon> icons;
    // The order must match StateImage: state 2 gives index 1, the Ico_UsedCard.bmp picture.
    for (const char* name : {"Ico_NoCard.bmp", "Ico_UsedCard.bmp", "Ico_SuperCard.bmp"})
        icons.emplace_back(plxui::LoadPicture(g_AppPath + "Images/" + name, true));
    return icons;
}

bool ProposalRows(std::vector<plxui::TRowText>& rows)
{
    rows.clear();
    if (!g_ProposalOpt || g_ProposalOpt->LockItems() != 0)
        return false;
    try {
        for (const TOneProposal& p : g_ProposalOpt->Items.Raw())
            rows.push_back({p.E001, {p.E002, StateText(p.E003)}, p.E001, StateImage(p.E003)});
    } catch (...) {
        // A throw while copying must not leave the store locked.
        g_ProposalOpt->UnlockItems();
        throw;
    }
    g_ProposalOpt->UnlockItems();
    return true;
}

void FitNumberColumn(TFRM_MemberGupListView* list)
{
    const QFontMetrics fm(list->font());
    int need = 0;
    bool ticks = false;
    for (int r = 0; r < list->RowCount(); ++r) {
        const QTableWidgetItem* it = list->item(r, 0);
        if (!it)
            continue;
        need = std::max(need, fm.horizontalAdvance(it->text()));
        ticks = ticks || (it->flags() & Qt::ItemIsUserCheckable);
    }
    // With a widest text of 20 and a tickable row, need is 72: a column of 60 grows, one of 80
    // stays.
    need += ticks ? 52 : 32;
    if (list->RowCount() > 0 && list->columnWidth(0) < need)
        list->setColumnWidth(0, need);
}

int FillProposalRows(TFRM_MemberGupListView* list)
{
    if (!list || !g_ProposalOpt)
        return -1;
    try {
        std::vector<plxui::TRowText> rows;
        // An unobtained lock still answers 1; going on with the empty rows would clear the list.
        if (!ProposalRows(rows))
            return 1;
        plxui::FollowRows(list, int(rows.size()), [&rows](int i) { return rows[size_t(i)]; });
        FitNumberColumn(list);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}
}
