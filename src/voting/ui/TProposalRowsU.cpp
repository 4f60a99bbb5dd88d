#include "TProposalRowsU.h"

#include "TFRM_MemberGupListViewU.h"
#include "TFormTextU.h"
#include "TEditRowsU.h"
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
    for (const char* name : {"Ico_NoCard.bmp", "Ico_UsedCard.bmp", "Ico_SuperCard.bmp"})
        icons.emplace_back(plxui::LoadPicture(g_AppPath + "Images/" + name, true));
    return icons;
}

int FillProposalRows(TFRM_MemberGupListView* list)
{
    if (!list || !g_ProposalOpt)
        return -1;
    if (g_ProposalOpt->LockItems() != 0)
        return 1;
    try {
        const TProposalVector& items = g_ProposalOpt->Items.Raw();
        const int n = int(items.size());
        // A proposal is known by its number: the store's key, which an edit
        // does not change (the number is not editable once stored).
        plxui::FollowRows(list, n, [&items](int i) {
            const TOneProposal& p = items[size_t(i)];
            return plxui::TRowText{p.E001, {p.E002, StateText(p.E003)}, p.E001, StateImage(p.E003)};
        });
        // The number column shows whole numbers (tick box and picture beside them).
        const QFontMetrics fm(list->font());
        int need = 0;
        for (int i = 0; i < n; ++i)
            need = std::max(need, fm.horizontalAdvance(QString::fromStdString(items[size_t(i)].E001)));
        need += list->RowCount() > 0 && (list->item(0, 0)->flags() & Qt::ItemIsUserCheckable) ? 52 : 32;
        if (list->columnWidth(0) < need)
            list->setColumnWidth(0, need);
    } catch (const std::exception&) {
        g_ProposalOpt->UnlockItems();
        return -1;
    }
    g_ProposalOpt->UnlockItems();
    return 1;
}
}
