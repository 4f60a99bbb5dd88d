// The proposal editor from the keyboard on a desktop (Xvfb with openbox,
// real keys by XTest), in both languages: after New, the number
// and the name typed, Tab goes on through the progress title to Save and
// types nothing into the title, and Shift+Tab comes back into it.
#include "VotingUiFixture.h"

#include "TTabPassesOnU.h"
#include "XInput.h"
#include "XSession.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

namespace voteui {
namespace {
namespace xi = plxtest::xinput;

template <typename Base>
class ProposalKeys : public Base {
protected:
    // As the program installs it at start, before the windows are made.
    void SetUp() override
    {
        plxtest::EnsureApp();
        TTabPassesOn::Install();
        Base::SetUp();
    }

    void Run() { plxtest::RunOnDesktop([this] { TabThroughTheEditor(); }); }

    void TabThroughTheEditor()
    {
        ASSERT_TRUE(xi::Available());
        TFRM_Proposal* p = this->P();
        p->setWindowState(Qt::WindowNoState);
        p->setGeometry(0, 0, 1024, 740);
        p->show();
        p->raise();
        p->activateWindow();
        ASSERT_TRUE(xi::WaitUntil([p] { return p->isActiveWindow(); }));
        ASSERT_EQ(p->NewProposal(), 1);
        p->m_edNumber->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(xi::WaitUntil([p] { return p->m_edNumber->hasFocus(); }));
        xi::Type("P2");
        p->m_edName->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(xi::WaitUntil([p] { return p->m_edName->hasFocus(); }));
        xi::Type("N2");
        ASSERT_TRUE(xi::WaitUntil([p] { return p->m_edName->text() == "N2"; }));

        bool passedTitle = false;
        for (int i = 0; i < 80 && !p->m_btnSave->hasFocus(); ++i) {
            passedTitle = passedTitle || p->m_meProcTitle->hasFocus();
            xi::Key("Tab");
        }
        EXPECT_TRUE(passedTitle) << "Tab never reached the progress title";
        EXPECT_TRUE(p->m_btnSave->hasFocus()) << "Tab stopped in "
                                              << QApplication::focusWidget()->metaObject()->className();
        EXPECT_FALSE(p->m_meProcTitle->toPlainText().contains('\t'));
        // And back with Shift+Tab into the title.
        for (int i = 0; i < 80 && !p->m_meProcTitle->hasFocus(); ++i)
            xi::Key("Tab", {"Shift_L"});
        EXPECT_TRUE(p->m_meProcTitle->hasFocus());
        EXPECT_EQ(p->m_edNumber->text(), "P2");
        ASSERT_EQ(p->CancelEditing(), 1);
        p->hide();
    }
};

using ProposalKeysChinese = ProposalKeys<TVotingUiTest>;
using ProposalKeysEnglish = ProposalKeys<TVotingUiEnglish>;

TEST_F(ProposalKeysChinese, OnADesktopTabGoesThroughTheProgressTitleToSave)
{
    Run();
}

TEST_F(ProposalKeysEnglish, OnADesktopTabGoesThroughTheProgressTitleToSave)
{
    Run();
}
}
}
