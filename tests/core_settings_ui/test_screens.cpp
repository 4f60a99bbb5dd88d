// Every window of this group in both languages: each caption, header and
// list cell fits the space it gets and each control lies inside its window;
// a picture of each is saved where PLENVOX_SHOTS points.
#include "SettingsFixture.h"
#include "TFRM_AboutU.h"
#include "TFRM_ComSetU.h"
#include "TFRM_ConnHostU.h"
#include "TFRM_LoginConfigU.h"
#include "TFRM_RFComSetU.h"
#include "TFRM_RevDataU.h"
#include "TFRM_SaveDialogU.h"
#include "TFRM_SystermSetU.h"
#include "TFRM_UserU.h"
#include "TWndRegistryU.h"
#include "TextFit.h"

#include <QLineEdit>
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <functional>

namespace {
using settingsui::TSettingsTest;

// Takes the language from the test parameter. The accounts are needed for the user window, but
// there are no workers, so no account handlers run in the background during the checks.
class Screens : public TSettingsTest, public ::testing::WithParamInterface<const char*> {
protected:
    std::string Language() const override { return GetParam(); }
    bool UsesAccounts() const override { return true; }

    // Pending events are handled first so that texts and positions are up to date when measured.
    // The language prefix, as in "Chinese-user", keeps the pictures of the two runs apart.
    void Check(QWidget* w, const std::string& name)
    {
        QApplication::processEvents();
        plxtest::ExpectTextsFit(w, name);
        plxtest::Shot(w, std::string(GetParam()) + "-" + name);
    }
};

TEST_P(Screens, EveryWindowFitsItsTexts)
{
    // Each window is stored in its global pointer and collected here for deletion at the end.
    TPlxForm* windows[] = {
        FRM_User = new TFRM_User(),         FRM_About = new TFRM_About(),
        FRM_ComSet = new TFRM_ComSet(),     FRM_RevData = new TFRM_RevData(),
        FRM_RFComSet = new TFRM_RFComSet(), FRM_SaveDialog = new TFRM_SaveDialog(),
        FRM_ConnHost = new TFRM_ConnHost(), FRM_SystermSet = new TFRM_SystermSet(),
        FRM_LoginConfig = new TFRM_LoginConfig(),
    };

    // The row is written straight to the project file, so the store must load again before the
    // list is filled.
    AddAccount("chair", "x");
    ASSERT_EQ(g_LoginVectorOperator->LoadAll(), 1);
    FRM_User->show();
    FRM_User->FillList();
    Check(FRM_User, "user");
    FRM_User->m_LvwUser->selectRow(1);
    Check(FRM_User, "user-shown");
    FRM_User->m_LvwUser->item(0, 0)->setCheckState(Qt::Checked);
    FRM_User->NewClick();
    FRM_User->m_EdtName->setText("secretary");
    FRM_User->m_EdtPassword->setText("pass");
    Check(FRM_User, "user-new");

    FRM_ComSet->show();
    Check(FRM_ComSet, "comset");
    FRM_RFComSet->show();
    Check(FRM_RFComSet, "rfcomset");
    FRM_SystermSet->show();
    Check(FRM_SystermSet, "systermset");
    FRM_ConnHost->show();
    Check(FRM_ConnHost, "connhost");
    FRM_LoginConfig->show();
    Check(FRM_LoginConfig, "loginconfig");
    FRM_About->show();
    Check(FRM_About, "about");
    FRM_SaveDialog->show();
    // Begin is posted before the step, and events are processed before the check, so the window is
    // measured with its progress showing.
    plxwnd::Post(W_SaveDialog, TFRM_SaveDialog::kBeginCode, 4);
    plxwnd::Post(W_SaveDialog, TFRM_SaveDialog::kStepCode);
    QApplication::processEvents();
    Check(FRM_SaveDialog, "savedialog");
    FRM_RevData->show();
    Check(FRM_RevData, "revdata");

    for (TPlxForm* w : windows)
        delete w;
    // The globals still hold the deleted addresses and are cleared before TearDown and the next
    // language's run.
    FRM_User = nullptr;
    FRM_About = nullptr;
    FRM_ComSet = nullptr;
    FRM_RevData = nullptr;
    FRM_RFComSet = nullptr;
    FRM_SaveDialog = nullptr;
    FRM_ConnHost = nullptr;
    FRM_SystermSet = nullptr;
    FRM_LoginConfig = nullptr;
}

// Each name runs as a test of its own with a fresh program folder.
INSTANTIATE_TEST_SUITE_P(BothLanguages, Screens, ::testing::Values("Chinese", "English"));
}
