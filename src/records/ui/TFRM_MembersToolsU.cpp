// The delegate editor's tools: the photo, the pick lists, the card buttons
// and the Excel buttons (template, import, export).
#include "TFRM_MembersU.h"

#include "TConfigU.h"
#include "TExcelFileU.h"
#include "TFRM_ExcelProcBaseU.h"
#include "TFRM_MembersCardLinksU.h"
#include "TFRM_MembersImageU.h"
#include "TFRM_MembersPhotoU.h"
#include "TFRM_SelectListU.h"
#include "TFileOpsU.h"
#include "TDeleteQuestionU.h"
#include "TFormTextU.h"
#include "TGbkTextU.h"
#include "TIniFileU.h"
#include "TLanguageU.h"
#include "TMemberVectorOptU.h"
#include "TMsgBoxU.h"
#include "TMsgConU.h"
#include "TRecordsCodesU.h"
#include "TReportTextU.h"
#include "TUiUtilU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"

#include <QComboBox>
#include <QTableWidget>

#include <exception>
#include <filesystem>
#include <set>

using plxui::Q;
using plxui::S;
using plxui::Lang;
using plxui::LangOr;
using plxui::Box;
using plxui::Confirmed;
using plxui::Put;

namespace {
std::string Trim(const std::string& s)
{
    return TrimStr(s);
}

// Shared by the photo and the background dialogs, so both offer the same four kinds of picture.
const char* const kPictureFilter = "Image file(*.bmp *.jpg *.jpeg *.png)";
// The longest photo file name a door terminal takes, in GBK bytes (its text field).
constexpr size_t kDoorNameBytes = 30;
}

// ---------------------------------------------------------------- photos

int TFRM_Members::LoadPhotoFile(const std::string& path)
{
    // Gives 1 when the picture is shown, 0 when the path is blank, names no file or yields no
    // picture, and -1 on an exception. ChoosePhoto counts only a result above 0 as loaded.
    try {
        const std::string p = Trim(path);
        if (p.empty() || !plxfile::FileExists(p))
            return 0;
        return ShowPhoto(TFRM_MembersPhoto::LoadPicture(p));
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_Members::ShowPhoto(const QImage& img)
{
    // A null picture leaves both views as they were; putting up the default photo instead is up to
    // the caller.
    if (img.isNull())
        return 0;
    // The editor's photo and the one on the card preview are set together, so that the two do not
    // drift apart.
    m_ImgPhoto->SetImage(img);
    m_ImgCardPhoto->SetImage(img);
    return 1;
}

int TFRM_Members::ShowDefaultPhoto(const std::string& sex)
{
    // Changes the pictures only: m_PhotoFile and m_PhotoSource stay, so a caller that means to
    // drop the photo must clear them itself, as ClearPhoto does. Unlike ShowPhoto, it reports a
    // null picture as -1.
    try {
        QImage img = TFRM_MembersPhoto::LoadPicture(TFRM_MembersPhoto::DefaultPhotoPath(g_AppPath, sex));
        if (img.isNull())
            return -1;
        m_ImgPhoto->SetImage(img);
        m_ImgCardPhoto->SetImage(img);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_Members::ChoosePhoto()
{
    try {
        plxmsg::TFileDialog dlg;
        dlg.Title = LangOr(&TLanguage::FRM_Members_text50, "打开图片");
        dlg.Filter = kPictureFilter;
        if (g_Config)
            dlg.InitialDir = g_Config->PhotoPicPath;
        const std::string chosen = Trim(plxmsg::ChooseFile(dlg));
        // Nothing has been changed yet at this point: without a usable file the shown photo, its
        // names and the remembered folder all stay.
        if (chosen.empty() || !plxfile::FileExists(chosen))
            return 0;
        if (g_Config) {
            // The folder of the chosen picture: where the next choice starts.
            g_Config->PhotoPicPath = std::filesystem::path(chosen).parent_path().string() + "/";
            // The folder is kept both in memory, for the next dialog, and through the config's own
            // write call. For "/data/pics/a.jpg" it is "/data/pics/". This comes before the
            // picture is loaded, so a file that proves unreadable still moves the starting folder.
            g_Config->WritePhotoPicPath(g_Config->PhotoPicPath);
        }
        if (LoadPhotoFile(chosen) > 0) {
            // The names are taken over only once the picture has loaded: the full path as the
            // source, the bare file name as the photo's name.
            m_PhotoSource = chosen;
            // The missing-character test goes first, because the byte count means little for a
            // name already altered by '?'. The limit itself still fits: 13 Chinese characters and
            // ".jpg" make 26 + 4 = 30 bytes and pass, while 14 make 32 and bring the warning.
            m_PhotoFile = std::filesystem::path(chosen).filename().string();
            // The doors are not sent a photo whose name does not fit their
            // 30-byte text field (GBK), nor one with a character GBK lacks
            // (it would reach them as '?'): the photo is kept, and the user told.
            if (!plxgbk::Holds(m_PhotoFile))
                Box(plxmsg::TKind::Warning,
                    LangOr(&TLanguage::FRM_Members_text56,
                           "相片文件名含有门禁终端无法显示的字符,门禁终端将收不到此相片。"));
            else if (plxgbk::FromUtf8(m_PhotoFile).size() > kDoorNameBytes)
                Box(plxmsg::TKind::Warning,
                    LangOr(&TLanguage::FRM_Members_text55,
                           "相片文件名超过30个字节(一个汉字占2个字节),门禁终端将收不到此相片。"));
            // A warned name is still a successful choice, so the result is 1 with or without a
            // message.
            return 1;
        }
        Box(plxmsg::TKind::Warning, &TLanguage::Msg71);
        // The view falls back to the default photo of the sex now selected in the combo, not of a
        // stored record.
        ShowDefaultPhoto(S(m_bsCBSex->currentText()));
        return 0;
    } catch (const std::exception&) {
        Box(plxmsg::TKind::Warning, &TLanguage::Msg71);
        ShowDefaultPhoto(S(m_bsCBSex->currentText()));
        return -1;
    }
}

int TFRM_Members::ClearPhoto()
{
    // The result of ShowDefaultPhoto is not looked at, so the names are cleared even when no
    // default picture can be loaded.
    try {
        ShowDefaultPhoto(S(m_bsCBSex->currentText()));
        m_PhotoFile.clear();
        m_PhotoSource.clear();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_Members::ChooseBackground()
{
    try {
        plxmsg::TFileDialog dlg;
        dlg.Title = LangOr(&TLanguage::FRM_Members_text50, "打开图片");
        dlg.Filter = kPictureFilter;
        const std::string chosen = Trim(plxmsg::ChooseFile(dlg));
        if (chosen.empty() || !plxfile::FileExists(chosen))
            return 0;
        if (g_Config) {
            // BuildControls reads this setting when the form is next made, which is how the chosen
            // background comes back.
            g_Config->BgpicPath = chosen;
            g_Config->WriteBgpicPath(chosen);
        }
        QImage img = TFRM_MembersPhoto::LoadPicture(chosen);
        // The old background stays on the preview when the new file gives no picture.
        if (img.isNull())
            return -1;
        m_ImgCardBack->SetImage(img);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// ---------------------------------------------------------------- pick lists

int TFRM_Members::FillPickListCombo(QComboBox* combo, const std::string& setting)
{
    try {
        if (!combo)
            return -1;
        // The shown value stays shown (it is the delegate's, whatever the
        // list now holds).
        const std::string shown = combo->currentIndex() >= 0 ? S(combo->currentText()) : std::string();
        // Clearing also drops the current entry, which is why its text was read beforehand. With
        // nothing selected that text is empty.
        combo->clear();
        for (const std::string& item : TFRM_SelectList::SplitItems(setting))
            combo->addItem(Q(item));
        SelectPickValue(combo, shown);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_Members::FillPickListCombos()
{
    // The three settings are passed on as the list text that SplitItems cuts into entries, not
    // opened as files here, whatever their names suggest. Without a config the combos keep what
    // they hold and the result is 0.
    if (!g_Config)
        return 0;
    const int a = FillPickListCombo(m_bsCBNation, g_Config->NationPath);
    const int b = FillPickListCombo(m_bsCBDeputation, g_Config->DeputationPath);
    const int c = FillPickListCombo(m_bsCBLanguage, g_Config->LanguagePath);
    // The results are compared only after the three calls, so one combo that fails does not keep
    // the others from being refilled.
    return a < 0 || b < 0 || c < 0 ? -1 : 1;
}

int TFRM_Members::EditPickLists()
{
    try {
        // The cast gives null for a window of another class as well as for none, and both end with
        // 0.
        auto* dlg = qobject_cast<TFRM_SelectList*>(plxui::FormOf(W_SelectList));
        if (!dlg)
            return 0;
        dlg->ShowModal();
        // The combos are read anew from the config only when the dialog was not cancelled.
        if (dlg->Cancelled != 0)
            return 0;
        return FillPickListCombos();
    } catch (const std::exception&) {
        return -1;
    }
}

// ---------------------------------------------------------------- card issuing

int TFRM_Members::CardCurrentMember()
{
    // m_CardIndex is a position in m_Members and may be -1 or past the end after the list has
    // changed, so it is checked before each use.
    if (m_CardIndex < 0 || m_CardIndex >= int(m_Members.size()))
        return 0;
    // The link is optional: when it is not set the result is still 1, which says that the index is
    // valid, not that somebody took the delegate.
    if (g_MembersCardLinks.SetMember)
        g_MembersCardLinks.SetMember(m_Members[size_t(m_CardIndex)]);
    return 1;
}

int TFRM_Members::CardNextMember()
{
    try {
        // The size is made an int before 1 is taken off, so an empty list gives -1 and not a huge
        // unsigned number. With three delegates, index 2 stops here; from -1 the step leads to 0,
        // the first one.
        if (m_CardIndex >= int(m_Members.size()) - 1)
            return 0;
        ++m_CardIndex;
        if (m_CardIndex < 0)
            m_CardIndex = 0;
        CardCurrentMember();
        HighlightMember(m_CardIndex);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_Members::CardPreviousMember()
{
    try {
        if (m_CardIndex <= 0)
            return 0;
        --m_CardIndex;
        // A list that has become shorter pulls the index back to its last row: index 9 with four
        // delegates left goes to 8 and then to 3.
        if (m_CardIndex >= int(m_Members.size()))
            m_CardIndex = int(m_Members.size()) - 1;
        CardCurrentMember();
        HighlightMember(m_CardIndex);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

void TFRM_Members::IssueCard(unsigned char mode)
{
    try {
        // The delegate shown, or the first one when none is.
        const TOneMember* m = MemberOf(m_Entries->ShownKey());
        // The pointer difference is the row number, which holds only because MemberOf points into
        // m_Members itself. With no delegate shown the index becomes -1.
        const int k = m ? int(m - m_Members.data()) : -1;
        m_CardIndex = k;
        // From -1 CardNextMember moves to the first delegate and highlights him. With an empty
        // list it does nothing, and the card window still opens.
        if (k < 0)
            CardNextMember();
        else
            CardCurrentMember();
        // Delegate, mode and layout are handed over before the window is shown, so that it appears
        // already set up.
        if (g_MembersCardLinks.SetStartMode)
            g_MembersCardLinks.SetStartMode(mode);
        if (g_MembersCardLinks.ShowIssueLayout)
            g_MembersCardLinks.ShowIssueLayout();
        plxui::ShowFormModal(W_SaveCard);
    } catch (const std::exception&) {
    }
}

void TFRM_Members::CheckCard()
{
    try {
        // This uses the same window as IssueCard, so the lookup mode and layout have to be set
        // before each showing. No delegate is handed over.
        if (g_MembersCardLinks.SetLookupMode)
            g_MembersCardLinks.SetLookupMode(1);
        if (g_MembersCardLinks.ShowLookupLayout)
            g_MembersCardLinks.ShowLookupLayout();
        plxui::ShowFormModal(W_SaveCard);
    } catch (const std::exception&) {
    }
}

void TFRM_Members::LoseCard()
{
    try {
        // The cards go for good: the operator is asked first, told whose.
        // Only the ticked delegates who hold a card are named and cleared.
        FillPendingRows();
        // The ticks are taken as keys, not as rows or pointers, so that they can be looked up
        // again after the question.
        const QStringList ticked = m_Entries->TickedKeys();
        if (ticked.isEmpty())
            return;
        std::vector<std::string> entries;
        std::set<QString> named;
        for (const QString& key : ticked) {
            const TOneMember* m = MemberOf(key);
            // A card number of blanks alone counts as no card.
            if (!m || Trim(m->D018).empty())
                continue;
            named.insert(key);
            entries.push_back(m->D002.empty() ? m->D001 : m->D001 + " " + m->D002);
        }
        // Ticks without one card among them get a message, whereas no ticks at all end silently
        // above.
        if (entries.empty()) {
            Box(plxmsg::TKind::Information,
                LangOr(&TLanguage::FRM_DeleteAsk_Text21, "所勾选的代表都没有卡，没有可挂失的卡。"));
            return;
        }
        if (!Confirmed(plxui::EntriesQuestion(&TLanguage::FRM_DeleteAsk_Text20, plxui::noun::Delegates, entries),
                       plxmsg::TKind::Warning, plxmsg::mbCancel))
            return;
        // The delegates by their numbers once the question is answered: a
        // reload while it was open (an import finishing) moved the rows and
        // the copies under them. Cleared are the delegates the question
        // named that are still ticked, listed and holding a card.
        std::vector<TOneMember> holders;
        // If 3, 5 and 8 were named and, by the time of the answer, 5 has lost its tick and 9 has
        // gained one, only 3 and 8 are cleared.
        for (const QString& key : m_Entries->TickedKeys())
            if (const TOneMember* m = MemberOf(key); m && named.count(key) && !Trim(m->D018).empty())
                holders.push_back(*m);
        // The loop runs over copies, so it does not depend on m_Members staying in place while
        // cards are being cleared.
        for (const TOneMember& m : holders) {
            if (g_MembersCardLinks.ClearMemberCard) {
                g_MembersCardLinks.ClearMemberCard(m);
                continue;
            }
            // Without the link, an entry with only the delegate's number goes into the card list,
            // its card number left unset. It is appended before the message is put, so that the
            // entry is there when the message is handled.
            TOneMember pair;
            pair.D001 = m.D001;
            if (g_MemberVectorOpt)
                g_MemberVectorOpt->CardList.Append(std::move(pair));
            Put(plxrec::kMemberSaveCards);
        }
    } catch (const std::exception&) {
    }
}

int TFRM_Members::ShowCardSaveFailure()
{
    try {
        std::vector<TCardResult> results;
        if (!g_MemberVectorOpt || !g_MemberVectorOpt->CardResults.CopyAll(results))
            return 0;
        // The results are sorted into one flag and two lists, so that many results still make a
        // single message box.
        bool failed = false;
        std::string taken, missing;
        auto add = [](std::string& list, const std::string& item) {
            list += (list.empty() ? "" : ", ") + item;
        };
        for (const TCardResult& c : results) {
            if (c.Outcome == coFailed)
                failed = true;
            else if (c.Outcome == coCardTaken)
                add(taken, c.D018 + " (" + c.D001 + ")");
            else if (c.Outcome == coNoDelegate || c.Outcome == coNoNumber)
                add(missing, c.D001.empty() ? "-" : c.D001);
        }
        // A card that the delegate already held is no failure to report.
        std::string text;
        // The parts are added in the order failed, taken, missing, and a line break goes in only
        // when an earlier part is there. A lone "taken" part therefore starts without an empty
        // line.
        if (failed)
            text = LangOr(&TLanguage::FRM_SaveCard_New_Text1, "保存卡号失败！");
        if (!taken.empty())
            text += (text.empty() ? "" : "\n") + LangOr(&TLanguage::FRM_SaveCard_New_Text2, "以下卡号已分配给其他代表，未再次发卡：") + "\n" + taken;
        if (!missing.empty())
            text += (text.empty() ? "" : "\n") + LangOr(&TLanguage::FRM_SaveCard_New_Text3, "以下代表已不存在，卡号未保存：") + "\n" + missing;
        if (text.empty())
            return 0;
        // One failed save makes the whole box an error; taken cards and missing delegates alone
        // make it a warning.
        Box(failed ? plxmsg::TKind::Error : plxmsg::TKind::Warning, text);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// ---------------------------------------------------------------- Excel

int TFRM_Members::ExportMembers()
{
    try {
        // The export itself runs in the other form, and its result is passed on unchanged. No such
        // form gives 0.
        auto* proc = qobject_cast<TFRM_ExcelProcBase*>(plxui::FormOf(W_ExcelSaveProc));
        if (!proc)
            return 0;
        return proc->RunExport(LangOr(&TLanguage::FRM_MembersNew_Text3, "导出人员数据"),
                               LangOr(&TLanguage::FRM_MembersNew_Text4, "Excel文件"));
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_Members::OpenTemplate()
{
    try {
        // The blank workbook of the interface language: its headers are the
        // ones the import looks for.
        std::string source = g_AppPath + "Delegate Info Template.xlsx";
        if (plxreports::EnglishInUse())
            source = g_AppPath + "Delegate Info Template (English).xlsx";
        // Checked before the dialog, so that nobody picks a file name for a template that cannot
        // be copied.
        if (!plxfile::FileExists(source))
            return 0;
        plxmsg::TFileDialog dlg;
        dlg.Save = true;
        dlg.Title = LangOr(&TLanguage::FRM_MembersNew_Text1, "新建模板");
        dlg.Filter = Lang(&TLanguage::FRM_MainForm_Text1) + "(*.xlsx)";
        dlg.DefaultExt = "xlsx";
        const std::string name = TExcelFile::CompleteFileName(plxmsg::ChooseFile(dlg));
        if (name.empty())
            return 0;
        if (plxfile::FileExists(name)) {
            const int a = plxmsg::Show(plxmsg::TKind::Error, LangOr(&TLanguage::FRM_MembersNew_Text2, "提示"),
                                       LangOr(&TLanguage::FRM_MembersNew_Msg1, "文件已存在,是否覆盖?"),
                                       plxmsg::mbYes | plxmsg::mbNo);
            if (a == plxmsg::mrNo)
                return 0;
        }
        std::string why;
        if (!plxfile::CopyFileOverwrite(source, name, &why)) {
            // Opening whatever the chosen file held before would pass for
            // the blank template.
            Box(plxmsg::TKind::Error, plxreports::UiText("无法保存模板文件：", "The template could not be saved: ") + why);
            return -1;
        }
        // Reached only after a successful copy, so what opens is the fresh template.
        plxfile::ShellOpen(name);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_Members::ShowImport()
{
    // Opened with ShowForm rather than ShowFormModal, so this editor can be in use when an import
    // finishes; LoseCard allows for that.
    return plxui::ShowForm(W_Import) ? 1 : 0;
}

int TFRM_Members::ShowGroups()
{
    return plxui::ShowForm(W_MemberGup) ? 1 : 0;
}
