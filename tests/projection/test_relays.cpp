// The display relays of the output screen and the quick control panel, and
// the projection record that must be freed by whoever fails to deliver it.
#include "ProjectionContentU.h"
#include "TMsgConU.h"
#include "TMsgProcessThreadU.h"
#include "TProjectionCodesU.h"
#include "TProjectionHandlersU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"
#include "WindowSinks.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>

namespace {
std::atomic<int> g_Freed{0};
void CountingFree(int code, std::uintptr_t data)
{
    ++g_Freed;
    plxproj::FreeProjectionContent(code, data);
}

class Relays : public ::testing::Test {
protected:
    void SetUp() override
    {
        plxtest::EnsureApp();
        g_MsgCon = &m_Queue;
        RegisterProjectionHandlers();
        g_Freed = 0;
    }
    void TearDown() override
    {
        m_Sinks.CloseAll();
        g_MsgCon = nullptr;
        RegisterProjectionHandlers();   // the program's own deleters again
    }
    TMsgCon m_Queue;
    plxtest::TWindowSinks m_Sinks;
};

TEST_F(Relays, ShowHideCountAndPanelCodesReachTheirWindows)
{
    m_Sinks.Open({W_OnlyOutPut, W_MiniCtrl});
    struct TCase {
        int Request, Posted;
        TWndId To;
    };
    for (const TCase& c : {TCase{plxproj::kShowOutput, 0x8248, W_OnlyOutPut}, TCase{plxproj::kHideOutput, 0x8249, W_OnlyOutPut},
                           TCase{plxproj::kPanelKeyCounts, 0x825F, W_MiniCtrl}, TCase{plxproj::kPanelResult, 0x8260, W_MiniCtrl},
                           TCase{plxproj::kCountOneSign, 0x8219, W_OnlyOutPut}}) {
        m_Sinks.Clear();
        plxtest::RunHandler(c.Request);
        EXPECT_EQ(m_Sinks.Receivers(c.Posted), std::set<TWndId>{c.To}) << std::hex << c.Request;
    }
}

TEST_F(Relays, AProjectionRecordIsFreedWhoeverFailsToDeliverIt)
{
    TMsgCon::SetPayloadDeleter(plxproj::kContent, CountingFree);
    auto put = [] { return std::uintptr_t(new ProjectionContent{"bytes", 0, 1, 0}); };

    // No output screen: the relay frees it.
    plxtest::RunHandler(plxproj::kContent, put());
    EXPECT_EQ(g_Freed, 1);

    // An output screen that goes before it handles the message: the message
    // frees it.
    {
        auto gone = std::make_unique<plxtest::TMsgSink>();
        plxwnd::Register(W_OnlyOutPut, gone.get());
        FindMsgHandler(plxproj::kContent)(nullptr, plxproj::kContent, put());
        plxwnd::Unregister(W_OnlyOutPut, gone.get());
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(g_Freed, 2);

    // A window that does not take it (it handles nothing): freed with the message.
    QObject plain;
    plxwnd::Register(W_OnlyOutPut, &plain);
    plxtest::RunHandler(plxproj::kContent, put());
    plxwnd::Unregister(W_OnlyOutPut, &plain);
    EXPECT_EQ(g_Freed, 3);

    // An output screen that takes it owns it: not freed by the message.
    m_Sinks.Open(W_OnlyOutPut);
    auto* rec = new ProjectionContent{"kept", 0, 1, 0};
    plxtest::RunHandler(plxproj::kContent, std::uintptr_t(rec));
    ASSERT_TRUE(m_Sinks[W_OnlyOutPut]->Has(plxproj::kContent));
    EXPECT_EQ(g_Freed, 3);
    EXPECT_EQ(reinterpret_cast<ProjectionContent*>(m_Sinks[W_OnlyOutPut]->Received().back().WParam)->Content, "kept");
    delete rec;
}
}
