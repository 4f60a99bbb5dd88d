// The delegate filter of the seat assignment window: the kind and the typed
// text go to the delegate store, the text matched literally, and the result
// comes back as the window's own list while the shared list stays as it was.
#include "SeatAssignFixture.h"
#include "TMemberFilterU.h"
#include "TMemberVectorOptU.h"
#include "TMsgProcessThreadU.h"
#include "TRecordsCodesU.h"
#include "TRecordsHandlersU.h"
#include "TWndRegistryU.h"

#include <QCoreApplication>

#include <memory>

namespace {
class SeatAssignFilter : public SeatAssignFixture {
protected:
    void SetUp() override
    {
        SeatAssignFixture::SetUp();
        plxtest::EnsureApp();
        RegisterRecordsHandlers();
        m_Members = new TMemberVectorOpt();
        g_MemberVectorOpt = m_Members;
        plxwnd::Register(W_SeatByMem, &m_Window);
        plxwnd::Register(W_MemberGup, &m_Other);
    }
    void TearDown() override
    {
        plxwnd::Unregister(W_SeatByMem, &m_Window);
        plxwnd::Unregister(W_MemberGup, &m_Other);
        g_MemberVectorOpt = nullptr;
        delete m_Members;
        SeatAssignFixture::TearDown();
    }
    // Queues the window's filter and runs it as a worker does; the numbers
    // of the delegates the window got, or "failed".
    std::vector<std::string> Filter(TMemberFilterKind kind, const std::string& text)
    {
        m_Window.Clear();
        EXPECT_EQ(plxfilter::PutMemberFilterFor(W_SeatByMem, kind, text), 1);
        for (const tagMsgItem& m : TakeQueued())
            FindMsgHandler(m.code)(nullptr, m.code, m.data);
        QCoreApplication::processEvents();
        std::vector<std::string> out;
        for (const auto& msg : m_Window.Received()) {
            if (msg.Msg == plxrec::Failed(plxrec::kMemberQuery))
                out.push_back("failed");
            if (msg.Msg != plxrec::Done(plxrec::kMemberQuery))
                continue;
            std::unique_ptr<TMemberVector> list(reinterpret_cast<TMemberVector*>(msg.LParam));
            for (const auto& m : *list)
                out.push_back(m.D001);
        }
        return out;
    }
    TMemberVectorOpt* m_Members = nullptr;
    plxtest::TMsgSink m_Window;
    plxtest::TMsgSink m_Other;
};

TEST_F(SeatAssignFilter, TheWindowsFilterMatchesLiterallyIntoItsOwnList)
{
    AddMember("1", "100% sure");
    AddMember("2", "a_b");
    AddMember("3", "O'Neil");
    AddMember("4", "[x] y");
    AddMember("5", "plain");
    ASSERT_EQ(m_Members->LoadAll(), 1);
    using V = std::vector<std::string>;
    EXPECT_EQ(Filter(mfkName, "%"), V{"1"});
    EXPECT_EQ(Filter(mfkName, "_"), V{"2"});
    EXPECT_EQ(Filter(mfkName, "'"), V{"3"});
    EXPECT_EQ(Filter(mfkName, "' or '1'='1"), V{});
    EXPECT_EQ(Filter(mfkName, "[x"), V{"4"});
    EXPECT_EQ(Filter(mfkAll, ""), (V{"1", "2", "3", "4", "5"}));
    // The shared list and the other windows are not touched.
    EXPECT_EQ(m_Members->Items.Count(), 5u);
    EXPECT_FALSE(m_Other.Has(plxrec::Done(plxrec::kMemberQuery)));
    // A failure goes to the window alone.
    SetProjectPath(GarbageFile());
    EXPECT_EQ(Filter(mfkName, "x"), V{"failed"});
    EXPECT_EQ(m_Members->Items.Count(), 5u);
}
}
