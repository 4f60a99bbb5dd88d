// Screenshots of the microphone desk at 1024 x 768 in both languages with a
// full hall of 4,000 seats: the control window during a NORMAL session with
// its lists and a tea-service request, the seat card of each pair, and the
// switch list. Saved where PLENVOX_SHOTS points; each also checks that every
// text fits its control.
#include "MicUiFixture.h"

#include "TextFit.h"

#include <QPushButton>

namespace micui {
namespace {
template <class TBase>
class Shots : public TBase {
protected:
    std::string Tag() const { return this->Language() == "English" ? "_en" : "_zh"; }

    void TakeShots()
    {
        this->AddAgenda("AG1", this->Language() == "English" ? "Plenary session of the congress" : "全体会议");
        this->AddSeats(4000, "AG1", true, 80);
        this->Exec(this->Language() == "English" ? "update D04 set D012 = 'Member', D004 = 'Delegation ' || D001"
                                                 : "update D04 set D012 = '委员', D004 = '代表团' || D001");
        this->Exec("insert into B02 (B001) values ('" +
                   std::string(this->Language() == "English" ? "The 4th Plenary Session" : "第四次全体会议") + "')");
        this->Reopen();
        this->ChooseAgenda(0);
        TFRM_MicControl* w = this->W();
        w->setWindowState(Qt::WindowNoState);
        w->resize(1024, 768);
        w->show();
        this->Settle();
        // Before the unit has reported: the notice shows.
        plxtest::ExpectTextsFit(w, "mic control before the report" + Tag());
        plxtest::Shot(w, "mic_control_unknown" + Tag());

        this->ModeReport(plxmic::kNormal, 3);
        for (int u : {1, 2, 3, 85, 1999, 3998, 3999})
            this->Report(plxmic::kReportOpened, u);
        for (int u : {4, 5, 170, 2500, 3000, 3500})
            this->Report(plxmic::kReportWaiting, u);
        g_MsgCon->PutMsg(plxmic::kServiceRequested, 12);
        this->Settle();
        plxtest::ExpectTextsFit(w, "mic control" + Tag());
        plxtest::Shot(w, "mic_control" + Tag());
        // The request list of APPLY mode.
        this->ModeReport(plxmic::kApply, 2);
        for (int u : {7, 8, 9})
            this->Report(plxmic::kReportWaiting, u);
        plxtest::ExpectTextsFit(w, "mic control, APPLY" + Tag());
        plxtest::Shot(w, "mic_control_apply" + Tag());

        // The card of each pair.
        TFRM_ShowSeatMic* card = this->Card();
        const std::pair<int, const char*> seats[] = {{1, "chair"}, {7, "allow"}, {20, "open"}};
        for (auto [unit, name] : seats) {
            ASSERT_EQ(w->MapMouseDown((unit - 1) % 80 * 70 + 40, (unit - 1) / 80 * 70 + 40), 1);
            plxtest::ExpectTextsFit(card, std::string("card ") + name + Tag());
            plxtest::ExpectButtonsOnOneLine(card, std::string("card ") + name + Tag());
            plxtest::Shot(card, std::string("mic_card_") + name + Tag());
        }
        card->ShowPair(plxmic::kPairWait);
        plxtest::ExpectTextsFit(card, "card wait" + Tag());
        plxtest::ExpectButtonsOnOneLine(card, "card wait" + Tag());
        EXPECT_LE(card->width(), 1024 - 40) << "the card keeps room on a screen of 1024 x 768";
        plxtest::Shot(card, "mic_card_wait" + Tag());
        card->hide();

        // The switch list of the whole hall.
        ASSERT_EQ(w->ListButtonClick(), 1);
        TFRM_CtrlMic* list = this->List();
        this->Settle();
        EXPECT_EQ(list->m_List->RowCount(), 4000);
        plxtest::ExpectTextsFit(list, "switch list" + Tag());
        plxtest::Shot(list, "mic_switch_list" + Tag());
        list->hide();
        w->hide();
    }
};

using ShotsChinese = Shots<TMicUiTest>;
using ShotsEnglish = Shots<TMicUiEnglish>;

TEST_F(ShotsChinese, TheDeskAt1024x768WithAFullHall)
{
    TakeShots();
}

TEST_F(ShotsEnglish, TheDeskAt1024x768WithAFullHall)
{
    TakeShots();
}
}
}
