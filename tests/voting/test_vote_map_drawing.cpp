// The vote map on the shared painter: a voted seat shows its kind's active
// picture, interpreter seats are opaque whatever L007 says, and captions
// that show a name take the delegate of the current proposal's agenda item.
#include "VaruU.h"
#include "VotingFixture.h"

#include <QImage>

#include <memory>

namespace {
// The map with its caption text open to the test.
class TProbeMap : public TVoteCtrlArrange {
public:
    using TVoteCtrlArrange::TVoteCtrlArrange;
    using TVoteCtrlArrange::CaptionText;
};

class VoteMapDrawing : public VotingFixture {
protected:
    void SetUp() override
    {
        VotingFixture::SetUp();
        plxtest::EnsureApp();
        m_Probe = std::make_unique<TProbeMap>(plxtest::AssetsDir() + "Images/");
        g_VoteCtrlArrange = m_Probe.get();
    }
    void TearDown() override
    {
        g_VoteCtrlArrange = nullptr;
        m_Probe.reset();
        VotingFixture::TearDown();
    }
    void Seat(const std::string& no, const std::string& unit, int kind, int left, int transparent, int byName = 0,
              const std::string& title = "")
    {
        Exec("insert into L12 (L001, L002, L003, L004, L005, L006, L007, L008, L013, L014, L015, L016) "
             "values (:no, :unit, :kind, :title, :name, 0, :tr, 2, 0, :left, 60, 60)",
             {{"no", no}, {"unit", unit}, {"kind", std::to_string(kind)}, {"left", std::to_string(left)},
              {"tr", std::to_string(transparent)}, {"name", std::to_string(byName)}, {"title", title}});
    }
    // The same seat painted alone by the plain painter.
    QImage Reference(int kind, int state, int transparent)
    {
        TEditArrange ref(plxtest::AssetsDir() + "Images/");
        auto s = std::make_unique<TOneSeat>(kind);
        s->L013 = 0;
        s->L014 = 0;
        s->L015 = 60;
        s->L016 = 60;
        s->L008 = state;
        s->L007 = transparent;
        s->L006 = 0;
        s->L004 = "";
        ref.Seats().push_back(std::move(s));
        ref.GrowToExtent();
        ref.Redraw();
        return ref.Bitmap().copy(0, 0, 60, 60).convertToFormat(QImage::Format_RGB32);
    }
    QImage Region(int left)
    {
        TEditArrange::TScopedLock lock(*m_Probe);
        return m_Probe->Bitmap().copy(left, 0, 60, 60).convertToFormat(QImage::Format_RGB32);
    }
    std::unique_ptr<TProbeMap> m_Probe;
};

TEST_F(VoteMapDrawing, VotedSeatsShowTheActivePictureAndInterpretersAreOpaque)
{
    Seat("0001", "1", 1, 0, 0);
    Seat("0002", "2", 2, 100, 1);
    ASSERT_EQ(m_Probe->LoadHallPlan(), 1);
    ASSERT_EQ(m_Probe->LoadSeats(), 1);
    ASSERT_EQ(m_Probe->GrowToExtent(), 1);
    ASSERT_EQ(m_Probe->Redraw(), 1);
    // Loaded as not voted, whatever the table holds.
    EXPECT_EQ(Region(0), Reference(1, 1, 0));
    const QImage opaque = Reference(2, 1, 0);
    EXPECT_EQ(Region(100), opaque);
    TOneSeat interpreter;
    ASSERT_EQ(m_Probe->HitTestSeat(130, 30, interpreter), 1);
    EXPECT_EQ(interpreter.L007, 0);   // the map's copy is drawn without transparency

    unsigned index = 99;
    ASSERT_EQ(m_Probe->SetSeatVote(1, index), 1);
    ASSERT_EQ(index, 0u);
    ASSERT_EQ(m_Probe->RedrawSeat(index), 1);
    EXPECT_EQ(Region(0), Reference(1, 2, 0));
    EXPECT_EQ(m_Probe->RedrawSeat(7), 1);   // beyond the list: nothing drawn

    ASSERT_EQ(m_Probe->ResetSeatStates(), 1);
    ASSERT_EQ(m_Probe->DrawAllSeats(), 1);
    EXPECT_EQ(Region(0), Reference(1, 1, 0));
}

TEST_F(VoteMapDrawing, CaptionsShowTheTitleOrTheSeatedDelegatesName)
{
    AddSeats(0);
    Seat("0001", "1", 1, 0, 0, 1, "title 0001");
    Seat("0002", "2", 1, 100, 0, 0, "title 0002");
    Seat("0003", "3", 1, 200, 0, 1, "title 0003");
    Exec("insert into D04 (D001, D002) values ('D1', 'Alice')");
    Exec("insert into P15 (P001, P002, P003) values ('AG', '0001', 'D1')");
    ASSERT_EQ(m_Assign->LoadAll(), 1);
    TOneProposal p = Proposal("A1");
    p.E004 = "AG";
    AddProposals({p});
    ASSERT_EQ(m_Probe->LoadSeats(), 1);
    ASSERT_EQ(m_Store->SetProposalState(0, 2), 1);
    ASSERT_EQ(m_Probe->LoadProposalMembers(), 1);
    TEditArrange::TScopedLock lock(*m_Probe);
    ASSERT_EQ(m_Probe->Seats().size(), 3u);
    EXPECT_EQ(m_Probe->CaptionText(*m_Probe->Seats()[0]), "Alice");
    EXPECT_EQ(m_Probe->CaptionText(*m_Probe->Seats()[1]), "title 0002");
    EXPECT_EQ(m_Probe->CaptionText(*m_Probe->Seats()[2]), "");   // nobody assigned
}
}
