// The content pages of the projection material editor: the picture page and
// the subtitle page, the type box, loading pictures and subtitles, the
// subtitle's formatting, the full-screen preview and the output to the
// projection screen.
#include "TFRM_ProjectFileU.h"

#include "ProjectionContentU.h"
#include "ProjectionFormsU.h"
#include "TConfigU.h"
#include "TFRM_FullViewU.h"
#include "TFileOpsU.h"
#include "TFormTextU.h"
#include "TIniFileU.h"
#include "TLanguageU.h"
#include "TMsgBoxU.h"
#include "TMsgConU.h"
#include "TProjectPictureU.h"
#include "TProjectionCodesU.h"
#include "TRichTextAreaU.h"
#include "TUiUtilU.h"
#include "VaruU.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QStackedWidget>

#include <cmath>
#include <exception>
#include <filesystem>

using plxui::Lang;
using plxui::LangOr;
using plxui::Box;

namespace {
// The picture dialog's filter lists both spellings of each ending, because file name matching can
// depend on case, depending on the platform.
std::string PictureFilter()
{
    return Lang(&TLanguage::TFRM_ProjectFileU_text24) + " (*.bmp *.jpg *.BMP *.JPG)";
}

std::string SubtitleFilter()
{
    return "RTF" + Lang(&TLanguage::TFRM_ProjectFileU_text26) + " (*.rtf *.RTF)";
}

// The folder part of a chosen file, kept as the next dialog's first folder: "/a/b/c.rtf" gives
// "/a/b".
std::string FolderOf(const std::string& path)
{
    return std::filesystem::path(path).parent_path().string();
}
}

// Turns the page only and leaves the type box alone, so the page and the box can differ. PageKind
// and PageContent go by the box, PageColor by the page.
void TFRM_ProjectFile::ShowPicturePage()
{
    m_Pages->setCurrentWidget(m_Picture);
}

void TFRM_ProjectFile::ShowSubtitlePage()
{
    m_Pages->setCurrentWidget(m_RichText);
}

// Switches the pages between editing and viewing. The output button runs opposite to the rest: it
// works only while no item is being edited. Full screen and Save as are not touched here, since
// both also serve a read-only text.
void TFRM_ProjectFile::SetPagesEditable(bool on)
{
    m_RichText->setReadOnly(!on);
    m_CmbType->setEnabled(on);
    m_BtnLoad->setEnabled(on);
    m_BtnOutput->setEnabled(!on);
    for (QAction* a : {m_ActLoad, m_ActFont, m_ActBack, m_ActLeft, m_ActCenter, m_ActRight})
        a->setEnabled(on);
}

std::string TFRM_ProjectFile::PageContent() const
{
    return m_CmbType->currentIndex() == 1 ? m_Picture->Bytes() : m_RichText->SaveRtf();
}

// Gets the content for saving, previewing or output. Picture bytes pass as they are; a text must
// first be one that can be opened again. The reason for a refusal is shown here, so a caller just
// stops on false without a message of its own.
bool TFRM_ProjectFile::PageContentThatOpens(std::string& content)
{
    if (m_CmbType->currentIndex() == 1) {
        content = m_Picture->Bytes();
        return true;
    }
    std::string why;
    if (m_RichText->RtfThatOpens(content, &why))
        return true;
    Box(plxmsg::TKind::Warning, why);
    return false;
}

int TFRM_ProjectFile::PageKind() const
{
    return m_CmbType->currentIndex() == 1 ? 1 : 0;
}

// A background colour belongs to the text page; with the picture page in front the item is given
// white.
int TFRM_ProjectFile::PageColor() const
{
    return m_Pages->currentWidget() == m_RichText ? m_RichText->BackgroundColor() : TOneProjectFile::kWhite;
}

// Empty content gets a message and the default picture, and still counts as shown (1). Only an
// exception gives -1, again with the default picture in place.
int TFRM_ProjectFile::ShowPicture(const std::string& content)
{
    try {
        if (content.empty()) {
            Box(plxmsg::TKind::Error, &TLanguage::Msg84);
            ShowPicturePage();
            m_Picture->LoadDefault();
            return 1;
        }
        ShowPicturePage();
        return m_Picture->Show(content);   // bytes that are no picture: no message
    } catch (const std::exception&) {
        Box(plxmsg::TKind::Error, &TLanguage::Msg71);
        m_Picture->LoadDefault();
        return -1;
    }
}

// Empty content is reported, but the page is cleared and still takes the item's colour. When the
// RTF does not load, the method returns before the colour is set, so the background stays as it
// was.
int TFRM_ProjectFile::ShowSubtitle(const std::string& content, int color)
{
    try {
        ShowSubtitlePage();
        if (content.empty()) {
            Box(plxmsg::TKind::Error, &TLanguage::Msg85);
            m_RichText->clear();
        } else if (!m_RichText->LoadRtf(content)) {
            Box(plxmsg::TKind::Error, m_RichText->LoadFailureText());
            return -1;
        }
        m_RichText->SetBackgroundColor(color);
        return 1;
    } catch (const std::exception&) {
        Box(plxmsg::TKind::Error, &TLanguage::Msg86);
        return -1;
    }
}

// The type box decides both the filter and the loader. The loaders report their own failures and
// their results are not passed on: 1 means that a file was chosen, 0 that the dialog gave no name.
int TFRM_ProjectFile::LoadFile()
{
    try {
        const bool subtitle = m_CmbType->currentIndex() == 0;
        plxmsg::TFileDialog dlg;
        dlg.Title = LangOr(&TLanguage::FRM_MainForm_Text10, "打开文件");
        dlg.Filter = subtitle ? SubtitleFilter() : PictureFilter();
        dlg.InitialDir = m_OpenDir;
        const std::string name = TrimStr(plxmsg::ChooseFile(dlg));
        if (name.empty())
            return 0;
        if (subtitle)
            LoadSubtitleFile(name);
        else
            LoadPictureFile(name);
        m_OpenDir = FolderOf(name);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_ProjectFile::LoadPictureFile(const std::string& name)
{
    try {
        if (TrimStr(name).empty())
            return 0;
        // The page is turned before the file is checked, so that the default picture put in after
        // a failure is what the operator sees.
        ShowPicturePage();
        if (!plxfile::FileExists(name)) {
            Box(plxmsg::TKind::Error, &TLanguage::Msg84);
            m_Picture->LoadDefault();
            return 0;
        }
        if (!m_Picture->LoadFile(name)) {
            Box(plxmsg::TKind::Error, &TLanguage::Msg71);
            m_Picture->LoadDefault();
            return -1;
        }
        return 1;
    } catch (const std::exception&) {
        Box(plxmsg::TKind::Error, &TLanguage::Msg71);
        m_Picture->LoadDefault();
        return -1;
    }
}

int TFRM_ProjectFile::LoadSubtitleFile(const std::string& name)
{
    try {
        if (TrimStr(name).empty())
            return 0;
        // Checked before the page is turned: a missing file leaves both the page in front and the
        // present text as they are.
        if (!plxfile::FileExists(name)) {
            Box(plxmsg::TKind::Error, &TLanguage::Msg85);
            return 0;
        }
        ShowSubtitlePage();
        if (!m_RichText->LoadRtfFile(name)) {
            Box(plxmsg::TKind::Error, m_RichText->LoadFailureText());
            return -1;
        }
        return 1;
    } catch (const std::exception&) {
        Box(plxmsg::TKind::Error, &TLanguage::Msg86);
        return -1;
    }
}

// The popup's way to a subtitle: always the RTF filter, whatever the type box says. It shares
// m_OpenDir with LoadFile, so both dialogs start in the folder last used.
int TFRM_ProjectFile::LoadSubtitle()
{
    try {
        plxmsg::TFileDialog dlg;
        dlg.Title = LangOr(&TLanguage::FRM_MainForm_Text10, "打开文件");
        dlg.Filter = SubtitleFilter();
        dlg.InitialDir = m_OpenDir;
        const std::string name = TrimStr(plxmsg::ChooseFile(dlg));
        if (name.empty())
            return 0;
        LoadSubtitleFile(name);
        m_OpenDir = FolderOf(name);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_ProjectFile::SetTextFont()
{
    try {
        // An empty m_OpenKey means that no item is open for editing, and then the font must not
        // change.
        if (m_OpenKey.isEmpty())
            return 0;
        if (!m_RichText->ChooseSelectionFont(LangOr(&TLanguage::FRM_FieldArrangeNew_Text2, "选择字体")))
            return 0;
        const plxmsg::TFontChoice f = m_RichText->SelectionFont();
        // The display and the configuration take whole sizes: 10.5 becomes 11, as lround rounds
        // halves away from zero. The selection itself is not changed by this rounding.
        const int size = int(std::lround(f.Size));
        if (s_SetDisplayFont)
            s_SetDisplayFont(f.Name, size);
        if (g_Config) {
            g_Config->FontNamePath = f.Name;
            g_Config->FontSizePath = size;
            g_Config->WriteFontName(f.Name);
            g_Config->WriteFontSize(size);
        }
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_ProjectFile::SetBackgroundColor()
{
    if (m_OpenKey.isEmpty())
        return 0;
    return m_RichText->ChooseBackground(LangOr(&TLanguage::FRM_FieldArrangeNew_Text3, "选择颜色")) ? 1 : 0;
}

int TFRM_ProjectFile::SaveTextAs()
{
    return m_RichText->SaveAsRtfFile(LangOr(&TLanguage::FRM_FieldArrangeNew_Text6, "保存文件"),
                                     "字幕文件 (*.rtf)");
}

// Hands the page to the shared full-screen form and waits in ShowModal until it is closed. A text
// comes back even after a read-only view; a picture never does, as it cannot be edited there.
int TFRM_ProjectFile::PreviewFullScreen()
{
    try {
        if (!FRM_FullView)
            return 0;
        FullViewContent c;
        if (!PageContentThatOpens(c.Content))
            return 0;
        c.Color = m_RichText->BackgroundColor();
        c.Kind = PageKind();
        c.ReadOnly = m_RichText->isReadOnly() ? 1 : 0;
        // A view that could not show the page would give its previous text
        // back into the page.
        if (FRM_FullView->ShowContent(c) < 0)
            return -1;
        plxui::ShowModal(FRM_FullView);
        // The full view's text and background come back into the page.
        if (FRM_FullView->ShowsText()) {
            std::string back, why;
            // Checked before the page is touched: if the text cannot be opened again, the page
            // keeps the text it had before the preview.
            if (!FRM_FullView->TextRtfThatOpens(back, &why)) {
                Box(plxmsg::TKind::Warning, why);
                return 0;
            }
            m_RichText->LoadRtf(back);
            m_RichText->SetBackgroundColor(FRM_FullView->TextBackground());
        }
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Sends what the page holds now, not the stored item. Its result is that of PutContent, or 0 when
// the text was refused with a message.
int TFRM_ProjectFile::OutputProjection()
{
    try {
        std::string content;
        if (!PageContentThatOpens(content))
            return 0;
        return plxproj::PutContent(std::move(content), m_RichText->BackgroundColor(), PageKind(), 0);
    } catch (const std::exception&) {
        return -1;
    }
}
