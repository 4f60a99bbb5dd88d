#include "TSigninUiLinksU.h"

#include "SigninFormsU.h"
#include "TCoreUiLinksU.h"
#include "TFRM_SignControlU.h"
#include "TFormTextU.h"
#include "TLanguageU.h"
#include "TSignBySeatOptU.h"
#include "TSignHandlersU.h"
#include "TUiUtilU.h"
#include "VaruU.h"

#include <QRadioButton>
#include <QStringList>

#include <string>

namespace plxsignui {
std::string DetailSaveOutcome(bool asked, bool& warning)
{
    if (!g_SignBySeatOpt)
        return {};
    const TSignBySeatOpt::TDetailSaveReport report = g_SignBySeatOpt->LastDetailSave();
    if (!report.Unwritten.empty()) {
        // Each task names the units whose sign-ins found no seat to sign.
        warning = true;
        QStringList lines;
        if (report.Written > 0)
            lines << plxui::Cap(&TLanguage::Msg139, "签到明细保存成功!");
        const QString line = plxui::Cap(&TLanguage::TFRM_SignSetU_New_Text8,
                                        "签到任务“%1”中单元 %2 的签到无法写入：该任务的座位中没有这些单元号。");
        for (const auto& task : report.Unwritten) {
            QStringList units;
            for (const std::string& u : task.Units)
                units << plxui::Q(u);
            lines << line.arg(plxui::Q(task.TaskName.empty() ? task.TaskId : task.TaskName), units.join(", "));
        }
        return plxui::S(lines.join("\n"));
    }
    if (report.Nothing && asked) {
        // Remote sign-ins are written as they come: asked in remote mode,
        // the save speaks of them rather than of key sign-in.
        if (FRM_SignControl && FRM_SignControl->m_rbRemote && FRM_SignControl->m_rbRemote->isChecked())
            return plxui::LangOr(&TLanguage::TFRM_SignSetU_New_Text9,
                                 "远程签到在代表签到时即已保存，没有需要保存的远程签到明细。");
        return plxui::LangOr(&TLanguage::TFRM_SignSetU_New_Text7, "没有需要保存的按键签到明细。");
    }
    return {};
}

void LinkCoreUi()
{
    g_CoreUiLinks.FindRunningSignTask = [] {
        std::string id;
        return g_SignBySeatOpt && g_SignBySeatOpt->FindRunningTask(id) >= 0;
    };
    // On the UI thread, as the end request does: the unit leaves sign-in
    // mode, the task ends with its accepted presses kept as unsaved details
    // and the windows are told.
    g_CoreUiLinks.EndRunningSignTask = [] { plxsign::EndKeySign(); };
    g_CoreUiLinks.ForgetProject.push_back(plxsign::ForgetProject);
    g_CoreUiLinks.FindSignTaskWithDetails = [] {
        std::string id;
        return g_SignBySeatOpt && g_SignBySeatOpt->FindTaskWithDetails(id) >= 0;
    };
    g_CoreUiLinks.SignDetailsOutcome = DetailSaveOutcome;
}
}
