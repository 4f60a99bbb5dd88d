// New in every window with a list of entries, in the running program: what
// names the entry (its number and name, a door's address, the material's
// title, a delegate's ID) is typed anew, so that typing into it never makes
// a record under the last one's name; the other settings start from the
// entry shown.
#include "AppWindowsU.h"
#include "CoreFormsU.h"
#include "DoorsFormsU.h"
#include "ProjectionFormsU.h"
#include "RecordsFormsU.h"
#include "SigninFormsU.h"
#include "TFRM_CalendarU.h"
#include "TFRM_DoorInfoU.h"
#include "TFRM_LoginU.h"
#include "TFRM_MainFormU.h"
#include "TFRM_MemberGupU.h"
#include "TFRM_MembersU.h"
#include "TFRM_ProjectFileU.h"
#include "TFRM_SignByMemSetU.h"
#include "TFRM_SignSetU.h"
#include "TMsgBoxU.h"
#include "VaruInitU.h"
#include "ProgramStart.h"

#include "TestSupport.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>

TEST(StartUp, NewEmptiesWhatNamesTheEntryAndKeepsTheOtherSettings)
{
    plxtest::TTempDir dir;
    plxtest::StartProgram(dir);
    plxmsg::TRecorder boxes;
    ASSERT_TRUE(plxtest::LogIn());
    ShowMainWindow();

    // A setting the new entry keeps: a text field or a tick.
    struct TKept {
        QLineEdit* Edit = nullptr;
        QAbstractButton* Tick = nullptr;
        void Set() const
        {
            if (Edit)
                Edit->setText("kept");
            else
                Tick->setChecked(!Tick->isChecked());
        }
        bool Same(bool ticked) const { return Edit ? Edit->text() == "kept" : Tick->isChecked() == ticked; }
    };
    const struct {
        const char* Window;
        std::function<int()> New;
        std::vector<QLineEdit*> Anew;   // the number and name first
        TKept Kept;
    } cases[] = {
        {"key sign-in settings", [] { return FRM_SignSet->NewTask(); },
         {FRM_SignSet->m_edNumber, FRM_SignSet->m_edName}, {nullptr, FRM_SignSet->m_ckTitleBold}},
        {"remote sign-in settings", [] { return FRM_SignByMemSet->NewTask(); },
         {FRM_SignByMemSet->m_edNumber, FRM_SignByMemSet->m_edName}, {nullptr, FRM_SignByMemSet->m_ckTextBold}},
        {"agenda", [] { return FRM_Calendar->NewEntry(); },
         {FRM_Calendar->m_EdtNumber, FRM_Calendar->m_EdtName}, {FRM_Calendar->m_EdtPlace, nullptr}},
        {"delegate groups", [] { return FRM_MemberGup->NewGroup(); },
         {FRM_MemberGup->m_EdtNumber, FRM_MemberGup->m_EdtName}, {FRM_MemberGup->m_EdtFilter, nullptr}},
        {"door terminals", [] { return FRM_DoorInfo->NewDoor(); },
         {FRM_DoorInfo->m_EdtNumber, FRM_DoorInfo->m_EdtName, FRM_DoorInfo->m_EdtAddress},
         {FRM_DoorInfo->m_EdtWaiting, nullptr}},
        {"projection material", [] { return FRM_ProjectFile->NewItem(); },
         {FRM_ProjectFile->m_EdtTitle}, {nullptr, FRM_ProjectFile->m_ChkPlay}},
        {"delegates", [] { return FRM_Members->BeginNew(); },
         {FRM_Members->m_bsEdtID, FRM_Members->m_bsEdtName, FRM_Members->m_bsEdtPhone, FRM_Members->m_bsEdtEMail},
         {FRM_Members->m_bsEdtUnit, nullptr}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Window);
        // What an entry shown before shows, as after its save.
        for (QLineEdit* e : c.Anew)
            e->setText("1");
        c.Kept.Set();
        const bool ticked = c.Kept.Tick && c.Kept.Tick->isChecked();
        ASSERT_EQ(c.New(), 1);
        for (QLineEdit* e : c.Anew)
            EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString() << " " << e->text().toStdString();
        EXPECT_TRUE(c.Kept.Same(ticked));
    }

    FRM_MainForm->hide();
    EXPECT_EQ(ReleaseThreads(), 1);
    DestroyAppWindows();
}
