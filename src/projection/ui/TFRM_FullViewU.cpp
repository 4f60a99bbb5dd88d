/*
 * Shows one piece of projection material over the whole screen, as a picture or as rich text that
 * can be edited. Both views are pages of one stack, and ShowsText answers from the page on top.
 * ShowContent picks the page by the content's kind, while LoadText keeps its RTF in m_KeptText so
 * that SetEditMode(0) can bring it back after edits. The text page's menu calls this window's
 * methods or the text area directly, and read-only mode disables the entries that would change the
 * text.
 */
#include "TFRM_FullViewU.h"

#include "ProjectionFormsU.h"
#include "TFileOpsU.h"
#include "TFormBuildU.h"
#include "TFormTextU.h"
#include "TIniFileU.h"
#include "TLanguageU.h"
#include "TMsgBoxU.h"
#include "TProjectPictureU.h"
#include "TRichTextAreaU.h"
#include "TSkinUnitU.h"
#include "TUiUtilU.h"
#include "VaruU.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <filesystem>

using plxui::Q;
using plxui::Lang;
using plxui::Cap;
using plxui::Box;

namespace {
// The folder part of a path: "/a/b/c.rtf" gives "/a/b", and a bare file name gives an empty
// string.
std::string FolderOf(const std::string& path)
{
    return std::filesystem::path(path).parent_path().string();
}
}

TFRM_FullView::TFRM_FullView(QWidget* parent) : TPlxForm(parent, Qt::Window | Qt::FramelessWindowHint)
{
    try {
        // Without this attribute Qt paints no style sheet background for a plain QWidget subclass.
        setAttribute(Qt::WA_StyledBackground, true);
        // Esc closes it, by the rule every window keeps (not with Shift or Ctrl).
        SetEscapeCloses();
        TSkinUnit::Apply(g_SkinUnit1, this);
        auto* lay = new QVBoxLayout(this);
        // No margins, so that the page reaches the edges of the screen.
        lay->setContentsMargins(0, 0, 0, 0);
        m_Pages = new QStackedWidget(this);
        lay->addWidget(m_Pages);

        m_Picture = new TProjectPicture(m_Pages);
        m_Picture->UseProgramBackground();
        connect(m_Picture, &TProjectPicture::DoubleClicked, this, [this] { close(); });
        m_Pages->addWidget(m_Picture);

        m_RichText = new TRichTextArea(m_Pages);
        m_RichText->setFrameShape(QFrame::NoFrame);
        m_Pages->addWidget(m_RichText);
        m_Pages->setCurrentWidget(m_Picture);

        m_Popup = new QMenu(this);
        m_ActLoad = m_Popup->addAction(QStringLiteral("加载字幕"), this, [this] { LoadSubtitle(); });
        m_Popup->addSeparator();
        m_ActFont = m_Popup->addAction(Cap(&TLanguage::FRM_FullView_text1, "字体设置"), this, [this] { SetTextFont(); });
        m_ActBack = m_Popup->addAction(Cap(&TLanguage::FRM_FullView_text2, "背景颜色"), this,
                                       [this] { SetBackgroundColor(); });
        m_Popup->addSeparator();
        m_ActLeft = m_Popup->addAction(Cap(&TLanguage::FRM_FullView_text3, "左对齐"), this,
                                       [this] { m_RichText->AlignSelection(Qt::AlignLeft); });
        m_ActCenter = m_Popup->addAction(Cap(&TLanguage::FRM_FullView_text4, "居中"), this,
                                         [this] { m_RichText->AlignSelection(Qt::AlignHCenter); });
        m_ActRight = m_Popup->addAction(Cap(&TLanguage::FRM_FullView_text5, "右对齐"), this,
                                        [this] { m_RichText->AlignSelection(Qt::AlignRight); });
        m_Popup->addSeparator();
        m_ActSaveAs = m_Popup->addAction(Cap(&TLanguage::FRM_FullView_text6, "另存为"), this, [this] { SaveTextAs(); });
        // Only the text area gets the menu; the picture page is given none.
        m_RichText->SetPopup(m_Popup);

        // Last in the block because current_path can throw: by then the pages and the menu are
        // complete.
        m_OpenDir = std::filesystem::current_path().string();
    } catch (const std::exception&) {
        // built as far as it went
    }
    // Outside the try, so the window is registered even when building it stopped early; the
    // destructor takes the entry out again.
    plxwnd::Register(W_FullView, this);
}

TFRM_FullView::~TFRM_FullView()
{
    plxui::UnregisterForm(W_FullView, this, FRM_FullView);
}

// The geometry is read at each show, so the window follows a changed screen resolution.
void TFRM_FullView::showEvent(QShowEvent* e)
{
    // The whole screen, from its top-left corner.
    if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        setGeometry(s->geometry());
    move(0, 0);
    TPlxForm::showEvent(e);
}

void TFRM_FullView::ShowTextPage()
{
    m_Pages->setCurrentWidget(m_RichText);
}

void TFRM_FullView::ShowPicturePage()
{
    m_Pages->setCurrentWidget(m_Picture);
}

bool TFRM_FullView::ShowsText() const
{
    return m_Pages && m_Pages->currentWidget() == m_RichText;
}

// Save As is left out of the list, so read-only text can still be written to a file.
void TFRM_FullView::SetEditingGroup(bool on)
{
    for (QAction* a : {m_ActLoad, m_ActFont, m_ActBack, m_ActLeft, m_ActCenter, m_ActRight})
        a->setEnabled(on);
}

int TFRM_FullView::ShowContent(const FullViewContent& content)
{
    try {
        // Colour and mode are set before the test for empty content, so a call without content
        // still changes both and leaves the page and its text alone.
        m_RichText->SetBackgroundColor(content.Color);
        m_RichText->setReadOnly(content.ReadOnly != 0);
        SetEditingGroup(content.ReadOnly == 0);
        if (content.Content.empty())
            return 1;   // the window shows what it showed before
        if (content.Kind == 1) {
            ShowPicturePage();
            m_Picture->SetContent(content.Content);   // no message when it cannot be read
            return 1;
        }
        ShowTextPage();
        return m_RichText->ShowRtf(content.Content, content.Color);
    } catch (const std::exception&) {
        Box(plxmsg::TKind::Error, &TLanguage::Msg86);
        return -1;
    }
}

// Answers 0 for a blank name and -1 when loading fails. A missing file is reported, brings up the
// text page and answers 1. m_KeptText is not touched, so SetEditMode(0) goes back to the text of
// the last LoadText, not to this file.
int TFRM_FullView::LoadTextFile(const std::string& path)
{
    try {
        const std::string name = TrimStr(path);
        if (name.empty())
            return 0;
        if (!plxfile::FileExists(name)) {
            Box(plxmsg::TKind::Error, &TLanguage::Msg85);
            ShowTextPage();
            return 1;
        }
        ShowTextPage();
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

int TFRM_FullView::ClearText()
{
    try {
        m_RichText->clear();
        // Colours are 0x00BBGGRR, so the FF here is the blue byte. m_KeptText survives the
        // clearing.
        m_RichText->SetBackgroundColor(0xFF0000);   // blue
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_FullView::LoadText(const std::string& rtf, int color)
{
    try {
        ShowTextPage();
        // Kept before it is shown, so SetEditMode(0) has this text even if showing it fails.
        m_KeptText = rtf;
        return m_RichText->ShowRtf(m_KeptText, color);
    } catch (const std::exception&) {
        Box(plxmsg::TKind::Error, &TLanguage::Msg86);
        return -1;
    }
}

// A non-zero argument opens the window for editing with the text as it stands; 0 makes it
// read-only and restores the kept text first. Mode and text are both settled before the window is
// shown.
int TFRM_FullView::SetEditMode(int editable)
{
    try {
        if (editable) {
            m_RichText->setReadOnly(false);
            SetEditingGroup(true);
        } else {
            m_RichText->setReadOnly(true);
            SetEditingGroup(false);
            // The kept text again: edits made here since are dropped.
            if (m_KeptText.empty())
                m_RichText->clear();
            else
                m_RichText->LoadRtf(m_KeptText);
        }
        ShowTextPage();
        plxui::ShowModal(this);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

QString TFRM_FullView::PlainText() const
{
    return m_RichText->toPlainText();
}

bool TFRM_FullView::TextRtfThatOpens(std::string& rtf, std::string* why) const
{
    return m_RichText->RtfThatOpens(rtf, why);
}

std::string TFRM_FullView::TextRtf() const
{
    return m_RichText->SaveRtf();
}

int TFRM_FullView::TextBackground() const
{
    return m_RichText->BackgroundColor();
}

int TFRM_FullView::LoadSubtitle()
{
    try {
        plxmsg::TFileDialog dlg;
        // The built-in caption stands in when the language has no text for it.
        dlg.Title = Lang(&TLanguage::FRM_MainForm_Text10).empty() ? "打开文件" : Lang(&TLanguage::FRM_MainForm_Text10);
        dlg.Filter = "RTF文档 (*.rtf *.RTF)";
        dlg.InitialDir = m_OpenDir;
        const std::string name = TrimStr(plxmsg::ChooseFile(dlg));
        if (name.empty())
            return 0;
        int r = LoadTextFile(name);
        // Remembered whatever the load answered, so the next dialog opens in the folder chosen
        // last; a cancelled dialog returns earlier and keeps the old one.
        m_OpenDir = FolderOf(name);
        return r;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_FullView::SetTextFont()
{
    return m_RichText->ChooseSelectionFont("字体选择") ? 1 : 0;
}

int TFRM_FullView::SetBackgroundColor()
{
    return m_RichText->ChooseBackground("颜色选择") ? 1 : 0;
}

int TFRM_FullView::SaveTextAs()
{
    return m_RichText->SaveAsRtfFile("保存文件", "字幕文件 (*.rtf)");
}
