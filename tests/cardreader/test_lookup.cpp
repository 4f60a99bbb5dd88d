// Who holds a card, on a real project file, and how the card-read handler
// tells the card-issuing window: held (with the holder), free, or a look-up
// that could not be made (never taken for a free card).
#include "CardReaderTypesU.h"
#include "CardReaderU.h"
#include "TMsgConU.h"
#include "TRFCodeUnitU.h"
#include "TRFComConOptU.h"
#include "ProjectFileFixture.h"
#include "TOneMemberU.h"
#include "TRFReaderOptU.h"
#include "VaruU.h"
#include "WindowSinks.h"

#include <fstream>
#include <memory>

namespace {
class CardLookup : public ProjectFileFixture {
protected:
    void SetUp() override
    {
        ProjectFileFixture::SetUp();
        plxtest::EnsureApp();
        g_RFReaderOpt = &m_Reader;
        RegisterCardReaderHandlers();
        Exec("insert into D04 (D001, D002, D003, D004, D018, D020) values "
             "('7', ' 张三 ', '男', 'A', '00112233AABBCCDD', '7.jpg'), "
             "('3', 'Li', '女', 'B', 'FFEEDDCCBBAA9988', ''), "
             "('5', 'Wang', '男', 'C', 'FFEEDDCCBBAA9988', '')");
    }
    void TearDown() override
    {
        m_Sinks.CloseAll();
        g_RFReaderOpt = nullptr;
        ProjectFileFixture::TearDown();
    }

    // Runs the card-read handler for a card and takes over what the window
    // was sent: the reply code, the card and the holder.
    struct TSent {
        int Code = 0;
        std::string Card;
        std::unique_ptr<TOneMember> Holder;
    };
    TSent Read(const std::string& card)
    {
        TSent sent;
        m_Sinks.Open(W_SaveCard);
        m_Sinks[W_SaveCard]->OnMsg = [&](TWinMsgEvent& e) {
            sent.Code = e.Msg;
            std::unique_ptr<tagRFCardInfo> info(reinterpret_cast<tagRFCardInfo*>(e.WParam));
            sent.Card = info ? info->CardNo : "";
            sent.Holder.reset(reinterpret_cast<TOneMember*>(e.LParam));
        };
        plxtest::RunHandler(plxrf::kCardRead, reinterpret_cast<std::uintptr_t>(new tagRFCardInfo{card, 0}));
        m_Sinks.Close(W_SaveCard);
        return sent;
    }

    TRFReaderOpt m_Reader;
    plxtest::TWindowSinks m_Sinks;
};

TEST_F(CardLookup, FindsTheHolderOfACard)
{
    struct TCase {
        const char* Name;
        std::string Card;
        int Count;
        std::string Holder;
    } cases[] = {
        {"held by one", "00112233AABBCCDD", 1, "7"},
        {"blanks around the number", "  00112233AABBCCDD ", 1, "7"},
        {"held by two: the first by number", "FFEEDDCCBBAA9988", 2, "3"},
        {"nobody holds it", "0000000000000001", 0, ""},
        {"a blank card", "   ", 0, ""},
        {"a quote in the card", "0011' or '1'='1", 0, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TOneMember holder;
        EXPECT_EQ(m_Reader.FindMemberByCard(c.Card, holder), c.Count);
        EXPECT_EQ(holder.D001, c.Holder);
    }
    TOneMember holder;
    ASSERT_EQ(m_Reader.FindMemberByCard("00112233AABBCCDD", holder), 1);
    EXPECT_EQ(holder.D002, "张三");
    EXPECT_EQ(holder.D018, "00112233AABBCCDD");
    EXPECT_EQ(holder.D020, "7.jpg");
    EXPECT_TRUE(holder.D017.empty());
}

TEST_F(CardLookup, TheWindowHearsHeldFreeOrFailed)
{
    TSent held = Read("00112233AABBCCDD");
    EXPECT_EQ(held.Code, plxrf::kCardHeld);
    EXPECT_EQ(held.Card, "00112233AABBCCDD");
    ASSERT_TRUE(held.Holder);
    EXPECT_EQ(held.Holder->D001, "7");

    TSent free = Read("0000000000000001");
    EXPECT_EQ(free.Code, plxrf::kCardFree);
    EXPECT_EQ(free.Card, "0000000000000001");
    EXPECT_FALSE(free.Holder);

    // The project file cannot be read: the card is not free, the look-up failed.
    const std::string garbage = m_Dir.File("garbage.plx");
    std::ofstream(garbage) << "this is not a database file, just some text that is long enough to be read";
    SetProjectPath(garbage);
    TSent failed = Read("00112233AABBCCDD");
    EXPECT_EQ(failed.Code, plxrf::kLookupFailed);
    EXPECT_EQ(failed.Card, "00112233AABBCCDD");
    EXPECT_FALSE(failed.Holder);
}

// A card read just before the window closed reaches nobody once it has.
TEST_F(CardLookup, ACardReadAfterTheCloseIsDropped)
{
    TMsgCon queue;
    TRFCodeUnit codec;
    TRFComConOpt link(codec, queue, nullptr, nullptr);
    g_RFComConOpt = &link;
    link.StartReader();
    EXPECT_EQ(Read("00112233AABBCCDD").Code, plxrf::kCardHeld);
    link.StopReader();
    EXPECT_EQ(Read("00112233AABBCCDD").Code, 0);
    EXPECT_EQ(Read("0000000000000001").Code, 0);
    g_RFComConOpt = nullptr;
}
}
