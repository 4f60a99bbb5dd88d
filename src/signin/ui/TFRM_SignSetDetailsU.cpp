// The seat details of the key sign-in settings window: every seat of the
// hall plan, the seats of the selected task, adding seats by dragging ticked
// rows onto the task's list, removing ticked seats, and saving the list.
#include "TFRM_SignSetU.h"

#include "TFormTextU.h"
#include "TEditRowsU.h"
#include "SigninFormsU.h"
#include "TDateTimeU.h"
#include "TFRM_MakeSeatSignDetailU.h"
#include "CoreFormsU.h"
#include "TFRM_MemberGupListViewU.h"
#include "TLanguageU.h"
#include "TMsgBoxU.h"
#include "TMsgConU.h"
#include "TPendingStoreU.h"
#include "TSeatOptU.h"
#include "TSignBySeatOptU.h"
#include "TSignCodesU.h"
#include "TUiUtilU.h"
#include "VaruU.h"

#include <QPushButton>

#include <exception>
#include <unordered_map>

using plxui::Put;
using plxui::TText;

namespace {
void Info(TText m, const char* def)
{
    plxui::Box(plxmsg::TKind::Information, plxui::LangOr(m, def));
}

}

void TFRM_SignSet::EnsureAllSeats()
{
    if (!m_AllSeatsPending)
        return;
    m_AllSeatsPending = false;
    m_AllSeatsUnmade = false;
    RefreshAllSeats();
}

int TFRM_SignSet::RefreshAllSeats()
{
    try {
        // Nothing has shown or read the rows yet: they wait (and a load that
        // comes while they wait costs nothing).
        if (m_AllSeatsUnmade && !isVisible()) {
            m_AllSeatsPending = true;
            return 1;
        }
        m_AllSeatsUnmade = false;
        m_AllSeatsPending = false;
        if (!g_SeatOpt || g_SeatOpt->LockItems() != 0)
            return 0;
        try {
            const auto& seats = g_SeatOpt->Items.Raw();
            // A seat is known by its number.
            plxui::FollowRows(m_lvAllSeats, int(seats.size()), [&seats](int i) {
                const TOneSeat& s = seats[size_t(i)];
                return plxui::TRowText{s.L001, {s.L002, s.L004, s.L009}, s.L001};
            });
        } catch (...) {
            g_SeatOpt->UnlockItems();
            throw;
        }
        g_SeatOpt->UnlockItems();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_SignSet::ShowTaskSeats()
{
    try {
        // The seats of the task the form shows; none for a new task or none.
        const std::string id = SelectedTaskId();
        if (id.empty()) {
            m_lvDetails->ClearRows();
            return 0;
        }
        TOneSignBySeat copy;
        if (g_SignBySeatOpt && g_SignBySeatOpt->LockTaskSeats() == 0) {
            try {
                const int k = TSignBySeatOpt::FindTaskSeats(g_SignBySeatOpt->m_TaskSeats.Raw(), id);
                if (k >= 0)
                    copy.Assign(g_SignBySeatOpt->m_TaskSeats[size_t(k)]);
            } catch (...) {
                g_SignBySeatOpt->UnlockTaskSeats();
                throw;
            }
            g_SignBySeatOpt->UnlockTaskSeats();
        }
        m_lvDetails->ClearRows();
        for (const TOneSeatTime& st : copy.Seats)
            m_lvDetails->AddRow(st.Seat.L001, {st.Seat.L002, st.Seat.L004, st.Seat.L009});
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_SignSet::OnDetailDragDrop()
{
    try {
        const std::string id = SelectedTaskId();
        if (id.empty()) {
            Info(&TLanguage::TFRM_SignSetU_New_Text1, "请选择要分配明细的签到任务.");
            return 0;
        }
        // The ticked rows name their seats by number; a row the seat store no
        // longer holds (a list a refresh has not caught up with) adds nothing.
        EnsureAllSeats();
        std::vector<std::string> ticked;
        for (const QString& key : plxui::TKeyedRows::TickedKeys(m_lvAllSeats))
            ticked.push_back(key.toStdString());
        TSeatVector copies;
        if (!ticked.empty() && g_SeatOpt && g_SeatOpt->LockItems() == 0) {
            try {
                const auto& seats = g_SeatOpt->Items.Raw();
                std::unordered_map<std::string, size_t> byNumber;
                for (size_t k = 0; k < seats.size(); ++k)
                    byNumber.emplace(seats[k].L001, k);
                for (const std::string& no : ticked) {
                    auto it = byNumber.find(no);
                    if (it == byNumber.end())
                        continue;
                    TOneSeat c;
                    c.CopyFrom(&seats[it->second]);
                    copies.push_back(std::move(c));
                }
            } catch (...) {
                g_SeatOpt->UnlockItems();
                throw;
            }
            g_SeatOpt->UnlockItems();
        }
        if (g_SignBySeatOpt)
            for (const TOneSeat& s : copies)
                g_SignBySeatOpt->AddTaskSeat(id, &s, plxdt::kNotSignedIso);
        ShowTaskSeats();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_SignSet::SaveDetailsClick()
{
    try {
        const std::string id = SelectedTaskId();
        if (id.empty()) {
            Info(&TLanguage::TFRM_SignSetU_New_Text2, "请选择要保存明细的签到任务");
            return 0;
        }
        // The progress window queues the save with the id when it is shown.
        if (FRM_MakeSeatSignDetail) {
            FRM_MakeSeatSignDetail->m_Param = id;
            FRM_MakeSeatSignDetail->ShowModal();
        } else if (g_MsgCon) {
            g_MsgCon->PutMsg(plxsign::kSeatsSave, reinterpret_cast<std::uintptr_t>(TProcForm::MakeTextBuffer(id)));
        }
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// The removal job runs on a worker: the window hands it the task id and the
// ticked seat numbers as they stand now, through the store's removal list,
// and refills its list when the job's done code comes back.
namespace {
int QueueRemoval(const std::string& id, const std::vector<std::string>& seatNos)
{
    if (!g_SignBySeatOpt)
        return -1;
    TOneSignBySeat gone(id);
    for (const std::string& no : seatNos) {
        TOneSeat s;
        s.L001 = no;
        gone.Seats.emplace_back(&s, "");
    }
    if (!g_SignBySeatOpt->m_PendingSeatRemovals.Append(std::move(gone)))
        return -1;
    if (!plxui::ShowFormModal(W_DelSeatSignDetailProc))
        Put(plxsign::kDetailsRemove);
    return 1;
}
}

int TFRM_SignSet::DeleteDetailsClick()
{
    try {
        const std::string id = SelectedTaskId();
        if (id.empty() || m_lvDetails->Selected() < 0 || m_lvDetails->CheckedCount() == 0) {
            Info(&TLanguage::TFRM_SignSetU_New_Text3, "请选择要删除的明细列表");
            return 0;
        }
        return OnDetailKeyDown();
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_SignSet::OnDetailKeyDown()
{
    try {
        const std::string id = SelectedTaskId();
        if (id.empty() || m_lvDetails->Selected() < 0) {
            Info(&TLanguage::TFRM_SignSetU_New_Text3, "请选择要删除的明细列表");
            return 0;
        }
        std::vector<std::string> seatNos;
        for (int r = 0; r < m_lvDetails->RowCount(); ++r)
            if (m_lvDetails->Checked(r))
                seatNos.push_back(m_lvDetails->Caption(r));
        return QueueRemoval(id, seatNos);
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_SignSet::ClearTaskSeats()
{
    try {
        const std::string id = SelectedTaskId();
        if (id.empty() || !g_SignBySeatOpt)
            return -1;
        for (int r = 0; r < m_lvDetails->RowCount(); ++r)
            g_SignBySeatOpt->RemoveTaskSeat(id, m_lvDetails->Caption(r));
        ShowTaskSeats();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}
