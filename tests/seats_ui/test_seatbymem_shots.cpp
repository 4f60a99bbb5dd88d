// The seat assignment window as its user sees it, in both languages, at
// 1024 x 768 with a long delegate list and a hall of hundreds of seats, every
// seat captioned with a delegate's name (PLENVOX_SHOTS names the folder).
#include "SeatByMemFixture.h"
#include "TextFit.h"

#include <QComboBox>
#include <QPushButton>

namespace {
class SeatByMemShots : public SeatByMemWindow, public ::testing::WithParamInterface<std::string> {
protected:
    std::string Language() const override { return GetParam(); }
};

TEST_P(SeatByMemShots, CrowdedHallAndLongLists)
{
    Hall(400, 20);
    Delegates(3000, 1);
    Exec("update D04 set D002 = '欧阳司马长名字' where D001 = 'M0002'");
    Exec("update D04 set D002 = 'Alexandra Montgomery' where D001 = 'M0003'");
    AgendaItems(12);
    Load(3000, 12);
    ChooseAgenda(0);
    Modal([&] { W()->m_BtnByNumber->click(); });
    EXPECT_EQ(Pairs("01").size(), 400u);
    EXPECT_EQ(MapCaptions().size(), 400u);
    // Every control of the side panel lies inside the window.
    for (QWidget* w : std::initializer_list<QWidget*>{W()->m_BtnBack, W()->m_BtnHallSetup, W()->m_BtnSave,
                                                      W()->m_BtnByNumber, W()->m_BtnFilter}) {
        const QRect r(w->mapTo(W(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(W()->rect().contains(r)) << w->objectName().toStdString();
        // Captions fit their buttons.
        auto* b = qobject_cast<QPushButton*>(w);
        EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()) + 8, b->width()) << b->text().toStdString();
    }
    plxtest::ExpectTextsFit(W(), "seatbymem_" + GetParam());
    plxtest::Shot(W(), "seatbymem_" + GetParam());
    W()->m_CmbFilterKind->showPopup();
    plxtest::Shot(W(), "seatbymem_kinds_" + GetParam());
    W()->m_CmbFilterKind->hidePopup();
    W()->ToggleSidePanel();
    QCoreApplication::processEvents();
    plxtest::ExpectTextsFit(W(), "seatbymem_hidden_" + GetParam());
    plxtest::Shot(W(), "seatbymem_hidden_" + GetParam());
    EXPECT_FALSE(W()->m_SidePanel->isVisible());
    // The plan takes the panel's room.
    EXPECT_GT(W()->m_MapArea->width(), W()->width() - TFRM_SeatByMem::kSideWidth);
    W()->ToggleSidePanel();
    EXPECT_TRUE(W()->m_SidePanel->isVisible());
    // A large screen.
    W()->resize(1600, 1000);
    QCoreApplication::processEvents();
    plxtest::ExpectTextsFit(W(), "seatbymem_large_" + GetParam());
    plxtest::Shot(W(), "seatbymem_large_" + GetParam());
}

INSTANTIATE_TEST_SUITE_P(Languages, SeatByMemShots, ::testing::Values("Chinese", "English"),
                         [](const auto& info) { return info.param; });
}
