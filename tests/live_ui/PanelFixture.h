#pragma once
// The quick control panel in front of the live displays (LiveFixture): the
// real panel takes the counts the output screen repeats, and its requests
// are read back from the queue. The sign-in details' save window is counted
// instead of shown.
#include "LiveFixture.h"
#include "TFRM_MiniCtrlU.h"
#include "TMsgBoxU.h"

#include <QComboBox>

#include <functional>

namespace panel {
class TPanelTest : public live::TLiveTest {
protected:
    TCountMirror* MakePanel() override
    {
        m_OldSave = TFRM_MiniCtrl::RunDetailSave;
        TFRM_MiniCtrl::RunDetailSave = [this] { ++m_Saves; };
        FRM_MiniCtrl = new TFRM_MiniCtrl();
        // What the load steps post once the stores are loaded.
        for (int code : {0x812C, 0x81CD, 0x814D})
            plxwnd::Post(W_MiniCtrl, code);
        QCoreApplication::processEvents();
        return FRM_MiniCtrl;
    }
    void FreePanel() override
    {
        delete FRM_MiniCtrl;
        FRM_MiniCtrl = nullptr;
        TFRM_MiniCtrl::RunDetailSave = m_OldSave;
    }

    TFRM_MiniCtrl* P() { return FRM_MiniCtrl; }
    // The codes put on the queue since the last call (records freed).
    std::vector<int> Queued()
    {
        std::vector<int> out;
        while (g_MsgCon->Count() > 0) {
            tagMsgItem m;
            g_MsgCon->GetMsg(&m);
            out.push_back(m.code);
            m_Records.push_back(m);
        }
        return out;
    }
    void Choose(QComboBox* cb, const std::string& id)
    {
        const int i = cb->findData(QString::fromStdString(id));
        ASSERT_GE(i, 0) << id;
        cb->setCurrentIndex(i);
        emit cb->activated(i);
    }
    // Read under the list's lock: the workers write the states under it
    // while the test waits for them.
    int TaskState(const std::string& id)
    {
        const auto& tasks = g_SignBySeatOpt->m_Tasks;
        TRecordList<TOneSign>::TGuard g(tasks);
        const int pos = g.Held ? PositionOf(id) : -1;
        return pos < 0 ? -1 : tasks.Raw()[size_t(pos)].F003;
    }
    int ProposalState(const std::string& id)
    {
        const auto& items = g_ProposalOpt->Items;
        TRecordList<TOneProposal>::TGuard g(items);
        const int pos = g.Held ? ProposalPosition(id) : -1;
        return pos < 0 ? -1 : items.Raw()[size_t(pos)].E003;
    }
    int BoxCount(const std::string& text) const
    {
        int n = 0;
        for (const auto& b : m_Boxes.Boxes)
            n += b.Text == text;
        return n;
    }

    int m_Saves = 0;
    std::function<void()> m_OldSave;
    std::vector<tagMsgItem> m_Records;
};
}
