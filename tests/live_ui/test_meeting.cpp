// A whole meeting as the hall sees it, through the simulated central unit on
// a pseudo-terminal and a pool of real workers: material and a subtitle
// projected from the quick control panel, a key sign-in started and ended
// there with the units' presses counted on the output screen, the status
// window and the panel, then a vote whose key counts move and whose result,
// as stored, ends on all three, and the status window's pass panel.
#include "PanelFixture.h"
#include "TFRM_MemberGupListViewU.h"
#include "TProjectionCodesU.h"
#include "TProjectPictureU.h"
#include "TRichTextAreaU.h"

#include <QBuffer>
#include <QComboBox>
#include <QImage>

#include <chrono>

namespace {
using namespace panel;
using V = std::vector<std::string>;

class Meeting : public TPanelTest {
protected:
    bool WithLink() const override { return true; }

    // Waits, writing the link's queued commands as its send timer does
    // (one a tick, so each echo comes back before the next write).
    bool Until(const std::function<bool()>& pred)
    {
        auto last = std::chrono::steady_clock::now() - std::chrono::seconds(1);
        return plxtest::WaitUntil(
            [&] {
                const auto now = std::chrono::steady_clock::now();
                if (now - last >= std::chrono::milliseconds(100)) {
                    m_Rig->Link->SendQueueHead();
                    last = now;
                }
                return pred();
            },
            std::chrono::seconds(60));
    }
};

std::string Bitmap()
{
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "BMP");
    return bytes.toStdString();
}

TEST_F(Meeting, AWholeMeetingSeenFromTheHall)
{
    // Material: a picture and a subtitle, projected from the panel.
    TProjectFileVector items = {{0, "会标", Bitmap(), 0xFFFFFF, 1, 0},
                                {0, "字幕", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard \\u27426?\\u36814?\\par}", 0x0000FF, 0, 0}};
    ASSERT_TRUE(g_ProjectFileOpt->AddList.AppendAll(items));
    ASSERT_EQ(g_ProjectFileOpt->Insert(), 1);
    g_MsgCon->PutMsg(plxproj::kLoad);
    ASSERT_TRUE(Until([&] { return P()->m_lvProject->RowCount() == 2; }));
    P()->m_lvProject->Select(0);
    ASSERT_EQ(P()->OutputProjectFile(), 1);
    ASSERT_TRUE(Until([&] { return Out()->isVisible() && Out()->CurrentPage() == Out()->m_Picture; }));
    EXPECT_EQ(Out()->m_Picture->Image().pixelColor(2, 2), QColor(Qt::blue));
    P()->m_lvProject->Select(1);
    ASSERT_EQ(P()->OutputProjectFile(), 1);
    ASSERT_TRUE(Until([&] { return Out()->CurrentPage() == Out()->m_RichText; }));
    EXPECT_EQ(Out()->m_RichText->toPlainText().toStdString(), "欢迎");
    EXPECT_EQ(Out()->m_RichText->BackgroundColor(), 0x0000FF);

    // Key sign-in from the panel; five units press.
    Choose(P()->m_cbTask, "T1");
    ASSERT_EQ(P()->StartKeySign(), 1);
    ASSERT_TRUE(Until([&] { return Values(Out()->m_BySeat) == V{"8", "0", "8"} && m_Rig->Link->QueuedCells().empty(); }));
    for (int u = 1; u <= 5; ++u)
        ASSERT_TRUE(m_Rig->Sim.SendSignKey(u));
    ASSERT_TRUE(Until([&] { return Values(Out()->m_BySeat) == V{"8", "5", "3"}; }));
    ASSERT_TRUE(Until([&] { return Texts(P()->m_SignValues) == V{"8", "5", "3"}; }));
    EXPECT_EQ(Texts(Led()->m_SignValues), (V{"8", "5", "3"}));
    EXPECT_TRUE(Until([&] { return Led()->m_Line->text().toStdString().find("已到62%") != std::string::npos; }))
        << Led()->m_Line->text().toStdString();
    ASSERT_EQ(P()->EndKeySign(), 1);
    ASSERT_TRUE(Until([&] { return TaskState("T1") == 3 && m_Rig->Link->QueuedCells().empty(); }));

    // A vote: the key counts move, the end shows the stored result.
    P()->m_Pages->setCurrentIndex(2);
    Choose(P()->m_cbProposal, "P1");
    ASSERT_EQ(P()->StartVote(), 1);
    ASSERT_TRUE(Until([&] {
        return Out()->CurrentPage() == Out()->m_KeyCount && Values(Out()->m_KeyCount) == V{"40", "0", "40"} &&
               m_Rig->Link->QueuedCells().empty();
    }));
    for (int u = 1; u <= 30; ++u)
        ASSERT_TRUE(m_Rig->Sim.SendVoteKey(u, u <= 25 ? 1 : 2));
    ASSERT_TRUE(Until([&] { return Values(Out()->m_KeyCount) == V{"40", "30", "10"}; }));
    ASSERT_TRUE(Until([&] { return Values(Out()->m_VoteResult) == V{"25", "5", "0", "10"}; }));
    EXPECT_EQ(Texts(P()->m_KeyValues), (V{"40", "30", "10"}));
    EXPECT_EQ(Texts(Led()->m_VotePercents), (V{"62%", "12%", "0%", "25%"}));
    ASSERT_EQ(P()->EndVote(), 1);
    ASSERT_TRUE(Until([&] { return ProposalState("P1") == 3 && Out()->CurrentPage() == Out()->m_VoteResult; }));
    auto rows = plxtest::QueryRows(m_ProjectFile, "select E049, E050, E051 from E05 where E001 = 'P1'");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ((V{rows[0]["E049"], rows[0]["E050"], rows[0]["E051"]}), (V{"25", "5", "0"}));
    EXPECT_EQ(Values(Out()->m_VoteResult), (V{"25", "5", "0", "10"}));
    EXPECT_EQ(Out()->m_VoteResult->PieValue(0), 25);
    EXPECT_EQ(Out()->m_VoteResult->BarValue(1), 5);
    EXPECT_FALSE(P()->m_VotePanel->isHidden());
    EXPECT_EQ(Texts(P()->m_VoteValues), (V{"25", "5", "0", "10"}));
    // 25 of 40 passes: the status window says so five seconds later.
    ASSERT_TRUE(Until([&] { return Led()->m_PassedTimer.isActive(); }));
    EXPECT_EQ(Led()->CurrentPanel(), Led()->m_VotePanel);
    Led()->PassedTimer();
    EXPECT_EQ(Led()->CurrentPanel(), Led()->m_PassedPanel);
}
}
