// The projection material in the running program: its windows created in
// the window order, its store loaded by the login's third step, the menu
// entry that opens the editor and the F5 key that sends the editor's page to
// the output screen.
#include "AppWindowsU.h"
#include "CoreFormsU.h"
#include "ProjectionContentU.h"
#include "ProjectionFormsU.h"
#include "TFRM_FullViewU.h"
#include "TFRM_LoginU.h"
#include "TFRM_MainFormU.h"
#include "TFRM_MemberGupListViewU.h"
#include "TFRM_ProjectFileU.h"
#include "TMsgBoxU.h"
#include "TMsgConU.h"
#include "TProjectFileOptU.h"
#include "TProjectionCodesU.h"
#include "TRichTextAreaU.h"
#include "TSqlQueryU.h"
#include "TWndRegistryU.h"
#include "VaruInitU.h"
#include "VaruU.h"
#include "ProgramStart.h"

#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

TEST(StartUp, ProjectionMaterialIsLoadedAtLoginAndF5SendsTheEditorsPage)
{
    plxtest::TTempDir dir;
    plxtest::StartProgram(dir);
    ASSERT_NE(g_ProjectFileOpt, nullptr);
    // After the windows: they install the real boxes.
    plxmsg::TRecorder boxes;
    ASSERT_NE(FRM_ProjectFile, nullptr);
    ASSERT_NE(FRM_FullView, nullptr);
    EXPECT_TRUE(plxwnd::Exists(W_ProjectFile));
    EXPECT_TRUE(plxwnd::Exists(W_FullView));
    ASSERT_TRUE(plxtest::LogIn());
    // The login's load steps included the projection material (an empty table).
    EXPECT_EQ(FRM_ProjectFile->m_LstItems->RowCount(), 0);
    ASSERT_TRUE(g_ProjectFileOpt->AddList.Append(TOneProjectFile(0, "Welcome", "", 0xFFFFFF, 0, 1)));
    g_MsgCon->PutMsg(plxproj::kInsert);
    ASSERT_TRUE(plxtest::WaitUntil([] { return FRM_ProjectFile->m_LstItems->RowCount() == 1; }));

    ShowMainWindow();
    FRM_MainForm->N39->trigger();
    EXPECT_TRUE(FRM_ProjectFile->isVisible());
    QApplication::setActiveWindow(FRM_ProjectFile);
    ASSERT_TRUE(plxtest::WaitUntil([] { return QApplication::activeWindow() == FRM_ProjectFile; }));

    plxtest::TMsgSink output;
    plxwnd::Register(W_OnlyOutPut, &output);
    FRM_ProjectFile->m_RichText->setPlainText("on the screen");
    FRM_MainForm->HotKey(Qt::Key_F5);
    ASSERT_TRUE(output.WaitFor(plxproj::kContent));
    auto* sent = reinterpret_cast<ProjectionContent*>(output.Received().back().WParam);
    EXPECT_NE(sent->Content.find("on the screen"), std::string::npos);
    delete sent;
    plxwnd::Unregister(W_OnlyOutPut, &output);

    FRM_ProjectFile->close();
    FRM_MainForm->hide();
    EXPECT_EQ(ReleaseThreads(), 1);
    DestroyAppWindows();
}
