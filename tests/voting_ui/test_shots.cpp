// Screenshots of the voting windows at 1024 x 768 in both languages, with a
// long proposal list, a hall of 500 seats during a vote and a long list of
// units that have not voted. Saved where PLENVOX_SHOTS points; each test
// also checks that the captions fit their controls.
#include "VotingUiFixture.h"

#include "TRollGroupU.h"
#include "TSeatMapBoxU.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace voteui {
namespace {
template <class TBase>
class Shots : public TBase {
protected:
    std::string Tag() const { return this->Language() == "English" ? "_en" : "_zh"; }

    void Fill()
    {
        this->AddAgenda("AG1", this->Language() == "English" ? "Plenary session" : "全体会议");
        this->AddKeyTask("K1", this->Language() == "English" ? "Morning sign-in" : "上午签到");
        this->AddSeats(500, "AG1");
        this->Reopen();
        std::vector<TOneProposal> ps;
        for (int i = 1; i <= 2000; ++i) {
            char n[16];
            std::snprintf(n, sizeof n, "P%04d", i);
            TOneProposal p = this->Proposal(n, i % 3);
            p.E004 = "AG1";
            // The display settings a new proposal gets in the editor.
            p.E011 = p.E030 = 0xDEB421;
            p.E012 = p.E013 = p.E031 = p.E032 = 0xFFFFFF;
            p.E015 = p.E040 = 0x00FFFF;
            p.E017 = p.E034 = 0x00FF00;
            p.E019 = p.E038 = 0x0000FF;
            p.E036 = 0xC0C0C0;
            p.E042 = 0xFF0000;
            p.E044 = 0x0080FF;
            p.E020 = p.E022 = p.E045 = p.E047 = p.E055 = "Arial";
            p.E021 = p.E048 = p.E056 = 50;
            p.E023 = p.E046 = 40;
            p.E058 = p.E059 = 30;
            p.E025 = 500;
            ps.push_back(p);
        }
        this->AddProposals(ps);
    }

    // Every button, radio button and label shows its whole caption.
    void ExpectCaptionsFit(QWidget* w)
    {
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
            if (!b->isVisibleTo(w) || b->text().isEmpty())
                continue;
            EXPECT_GE(b->width() + 2, qobject_cast<QPushButton*>(b) ? b->fontMetrics().horizontalAdvance(b->text()) + 4
                                                                      : b->sizeHint().width() - 2)
                << b->text().toStdString();
        }
        for (QLabel* l : w->findChildren<QLabel*>())
            if (l->isVisibleTo(w) && !l->text().isEmpty() && l->pixmap().isNull())
                EXPECT_GE(l->width() + 2, l->sizeHint().width()) << l->text().toStdString();
    }

    void TakeShots()
    {
        Fill();
        TFRM_VoteControl* v = this->V();
        TFRM_Proposal* p = this->P();

        // The proposal editor, a rating shown, then a new election entry.
        p->setWindowState(Qt::WindowNoState);
        p->resize(1024, 768);
        p->show();
        this->PList()->Select(2);
        p->OnListClick();
        this->Settle();
        plxtest::Shot(p, "proposal_browse" + Tag());
        ExpectCaptionsFit(p);
        ASSERT_EQ(p->NewProposal(), 1);
        p->m_rbType[1]->setChecked(true);
        for (auto* g : p->findChildren<QGroupBox*>())
            if (auto* r = dynamic_cast<TRollGroup*>(g))
                r->SetRolledUp(false);
        this->Settle();
        plxtest::Shot(p, "proposal_new_election" + Tag());
        ExpectCaptionsFit(p);
        this->m_Boxes.Answers = {plxmsg::mrOK};
        p->CancelEditing();
        p->hide();

        // The vote control window during a vote on 500 seats, 300 voted.
        v->setWindowState(Qt::WindowNoState);
        v->resize(1024, 768);
        v->show();
        v->ReloadSeatMap();
        this->VList()->Select(0);
        v->m_btnStart->setEnabled(true);
        ASSERT_EQ(v->StartVote(), 1);
        ASSERT_TRUE(plxtest::WaitUntil([&] { return g_VoteCtrlArrange->CopySeatMembers().size() == 500; }));
        this->Settle();
        for (unsigned u = 1; u <= 300; ++u) {
            unsigned index = 0;
            g_VoteCtrlArrange->SetSeatVote(u, index);
            plxwnd::Post(W_VoteControl, plxvote::kSeatVoted, WPARAM(index), 0);
        }
        this->Settle();
        plxtest::Shot(v, "vote_control" + Tag());
        ExpectCaptionsFit(v);
        v->ToggleSidePanel();
        this->Settle();
        plxtest::Shot(v, "vote_control_panel_hidden" + Tag());
        v->ToggleSidePanel();

        v->ShowNotVoted();
        ASSERT_EQ(FRM_MemUnVote->m_List->RowCount(), 200);
        this->Settle();
        plxtest::Shot(FRM_MemUnVote, "not_voted" + Tag());
        ExpectCaptionsFit(FRM_MemUnVote);
        FRM_MemUnVote->hide();
        v->hide();
    }
};

using ShotsChinese = Shots<TVotingUiTest>;
using ShotsEnglish = Shots<TVotingUiEnglish>;

TEST_F(ShotsChinese, VotingWindows)
{
    TakeShots();
}

TEST_F(ShotsEnglish, VotingWindows)
{
    TakeShots();
}
}
}
