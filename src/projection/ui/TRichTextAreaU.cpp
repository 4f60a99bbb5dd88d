/*
 * Shows and edits rich text that is loaded and saved as RTF within fixed limits. Loading ends in
 * LoadRtf, which parses into a model, applies it to the document and lays it out again; saving to
 * a file goes through RtfThatOpens, which tests the limits before a file is chosen. A load leaves
 * m_LoadTooLarge behind for LoadFailureText, so that text has to be fetched before another load.
 * The background colour is held apart from the RTF.
 */
#include "TRichTextAreaU.h"

#include "TTabPassesOnU.h"

#include "TFileOpsU.h"
#include "TFormTextU.h"
#include "TIniFileU.h"
#include "TLanguageU.h"
#include "TRtfCodecU.h"
#include "VaruU.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QResizeEvent>
#include <QMenu>
#include <QTextCursor>

#include <fstream>
#include <sstream>

TRichTextArea::TRichTextArea(QWidget* parent) : QTextEdit(parent)
{
    setLineWrapMode(QTextEdit::NoWrap);
    setReadOnly(true);
    setAcceptRichText(false);   // pasted text keeps the area's formatting
    SetBackgroundColor(0xFFFFFF);
    // The material's text is a document of its own: Tab is typed into it.
    TTabPassesOn::KeepTab(this);
}

// Red sits in the low byte, the reverse of QRgb: 0xFF8000 gives red 0, green 128, blue 255. Bits
// above the low 24 are ignored.
QColor TRichTextArea::ToQColor(int color)
{
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

int TRichTextArea::FromQColor(const QColor& c)
{
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

bool TRichTextArea::LoadRtf(const std::string& rtf, std::string* error)
{
    TRtfCodec::TLimits limits;
    limits.Paragraphs = kMaxParagraphs;
    limits.Chars = kMaxChars;
    TRtfCodec::TDocument model;
    m_LoadTooLarge = rtf.size() > TRtfCodec::kMaxBytes;
    if (!TRtfCodec::Parse(rtf, model, error, limits, &m_LoadTooLarge)) {
        // Parse is handed the same flag, so the size is tested again: RTF over the byte limit is
        // reported as too large whatever Parse left in it.
        m_LoadTooLarge = m_LoadTooLarge || rtf.size() > TRtfCodec::kMaxBytes;
        return false;
    }
    // The document is touched only once the whole model has been parsed, so a failed parse leaves
    // the text on display as it was.
    TRtfCodec::Apply(model, *document());
    Relayout();
    return true;
}

std::string TRichTextArea::LoadFailureText() const
{
    std::string text = g_Language ? g_Language->Msg86 : std::string();
    if (m_LoadTooLarge && g_Language && !g_Language->TRichTextArea_Text1.empty())
        text += (text.empty() ? "" : "\n") + g_Language->TRichTextArea_Text1;
    return text;
}

bool TRichTextArea::RtfThatOpens(std::string& rtf, std::string* why) const
{
    rtf.clear();
    // Counted as the reader counts: paragraphs, and the characters of their
    // texts (each paragraph's end is in the document's count).
    const QTextDocument* doc = document();
    const std::size_t paragraphs = std::size_t(doc->blockCount());
    // characterCount includes one separator per paragraph: "ab" and "c" count 5 with 2 paragraphs,
    // which leaves 3 characters.
    const std::size_t chars = std::size_t(doc->characterCount()) - paragraphs;
    std::string written;
    if (paragraphs <= kMaxParagraphs && chars <= kMaxChars) {
        written = SaveRtf();
        // The byte size is known only once the RTF is written, so the cheap counts go first and
        // spare writing a document that is too long anyway.
        if (TRtfCodec::Opens(written.size())) {
            rtf = std::move(written);
            return true;
        }
    }
    if (why)
        *why = g_Language ? g_Language->TRichTextArea_Text2 : std::string();
    return false;
}

void TRichTextArea::Relayout()
{
    // Without word wrap the area lays its text out over its width only when
    // the layout has seen aligned paragraphs, and over no width at all
    // otherwise, where centred and right-aligned paragraphs show on the
    // left; it looks again only when its width changes. After a new text or
    // alignment (which the layout has just seen): the layout of a resize.
    QResizeEvent e(viewport()->size(), QSize(-1, -1));
    // The old width of -1 never equals the real one, so the layout sees a change. sendEvent works
    // at once, so the text is laid out before this returns.
    QCoreApplication::sendEvent(viewport(), &e);
}

int TRichTextArea::ShowRtf(const std::string& rtf, int color)
{
    try {
        if (!LoadRtf(rtf)) {
            plxui::Box(plxmsg::TKind::Error, LoadFailureText());
            return -1;
        }
        // The colour changes only after the text has loaded, so RTF that fails to load does not
        // leave the old text on the new background.
        SetBackgroundColor(color);
        return 1;
    } catch (const std::exception&) {
        plxui::Box(plxmsg::TKind::Error, &TLanguage::Msg86);
        return -1;
    }
}

bool TRichTextArea::LoadRtfFile(const std::string& path)
{
    // Cleared first because the early returns below never reach LoadRtf; a missing file would
    // otherwise be reported with the answer of an earlier load.
    m_LoadTooLarge = false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0)
        return false;
    if (std::uint64_t(size) > TRtfCodec::kMaxBytes) {
        m_LoadTooLarge = true;
        return false;
    }
    in.seekg(0);
    std::string bytes(size_t(size), '\0');
    if (size > 0 && !in.read(bytes.data(), size))
        return false;
    return LoadRtf(bytes);
}

std::string TRichTextArea::SaveRtf() const
{
    return TRtfCodec::Write(*document());
}

void TRichTextArea::SetBackgroundColor(int color)
{
    m_Back = color & 0xFFFFFF;
    const QColor c = ToQColor(m_Back);
    // Our own sheet: the window's skin does not override it.
    setStyleSheet(QString("QTextEdit { background-color: %1; }").arg(c.name()));
    QPalette p = palette();
    p.setColor(QPalette::Base, c);
    setPalette(p);
}

plxmsg::TFontChoice TRichTextArea::SelectionFont() const
{
    const QTextCharFormat f = currentCharFormat();
    const QFont def = document()->defaultFont();
    plxmsg::TFontChoice c;
    // The format holds only what was set on the text; resolve fills the rest, such as a missing
    // family, from the document's default font.
    const QFont font = f.font().resolve(def);
    c.Name = (font.families().isEmpty() ? font.family() : font.families().first()).toStdString();
    c.Size = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : def.pointSizeF();
    // The choice knows only bold or not, so demi-bold counts as bold, and ApplyFont then writes it
    // back as full bold.
    c.Bold = f.hasProperty(QTextFormat::FontWeight) ? f.fontWeight() >= QFont::DemiBold : def.bold();
    c.Italic = f.fontItalic();
    c.Underline = f.fontUnderline();
    c.StrikeOut = f.fontStrikeOut();
    const QColor col = f.foreground().style() != Qt::NoBrush ? f.foreground().color() : palette().color(QPalette::Text);
    // This colour has red in the high byte, as QRgb does, unlike the background colour in m_Back.
    c.Color = unsigned(col.rgb() & 0xFFFFFF);
    return c;
}

void TRichTextArea::ApplyFont(const plxmsg::TFontChoice& c)
{
    QTextCharFormat f;
    f.setFontFamilies({QString::fromStdString(c.Name)});
    // A size of 0 is left out of the format, so the merge keeps the sizes the text already has.
    if (c.Size > 0)
        f.setFontPointSize(c.Size);
    f.setFontWeight(c.Bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(c.Italic);
    f.setFontUnderline(c.Underline);
    f.setFontStrikeOut(c.StrikeOut);
    f.setForeground(QColor::fromRgb(QRgb(c.Color & 0xFFFFFF)));
    // Merging changes the selected text, or without a selection what is typed next, and keeps
    // properties not set above.
    mergeCurrentCharFormat(f);
}

void TRichTextArea::AlignSelection(Qt::Alignment a)
{
    // Absolute keeps left and right from being mirrored in right-to-left paragraphs; centring
    // needs no such flag.
    setAlignment(a | (a & (Qt::AlignLeft | Qt::AlignRight) ? Qt::AlignAbsolute : Qt::Alignment()));
    Relayout();
}

bool TRichTextArea::ChooseSelectionFont(const std::string& title)
{
    plxmsg::TFontChoice c = SelectionFont();
    if (!plxmsg::ChooseFont(title, c))
        return false;
    ApplyFont(c);
    return true;
}

bool TRichTextArea::ChooseBackground(const std::string& title)
{
    const QColor cur = ToQColor(m_Back);
    // The dialog takes red in the high byte, so the colour is converted both ways: red is 0x0000FF
    // in m_Back and 0xFF0000 here.
    unsigned rgb = unsigned(cur.rgb() & 0xFFFFFF);
    if (!plxmsg::ChooseColor(title, rgb))
        return false;
    SetBackgroundColor(FromQColor(QColor::fromRgb(QRgb(rgb))));
    return true;
}

std::string TRichTextArea::RtfFileName(const std::string& chosen)
{
    std::string name = TrimStr(chosen);
    // An empty name stays empty instead of becoming ".rtf", so SaveAsRtfFile can take it as no
    // file chosen.
    if (!name.empty() && name.find(".rtf") == std::string::npos)
        name += ".rtf";
    return name;
}

// Answers 1 when saved, 0 when nothing was written because the text is too long, no name was
// chosen or overwriting was declined, and -1 when writing failed or something threw.
int TRichTextArea::SaveAsRtfFile(const std::string& title, const std::string& filter, const std::string& initialDir)
{
    try {
        // Only what can be opened again is saved.
        std::string rtf, why;
        if (!RtfThatOpens(rtf, &why)) {
            const std::string caption = g_Language ? g_Language->Msg0 : std::string();
            plxmsg::Show(plxmsg::TKind::Warning, caption, why, plxmsg::mbOK);
            return 0;
        }
        plxmsg::TFileDialog dlg;
        dlg.Save = true;
        dlg.Title = title;
        dlg.Filter = filter;
        dlg.InitialDir = initialDir;
        const std::string name = RtfFileName(plxmsg::ChooseFile(dlg));
        if (name.empty())
            return 0;
        if (plxfile::FileExists(name)) {
            const std::string caption = g_Language ? g_Language->Msg0 : std::string();
            const std::string text = g_Language ? g_Language->Msg96 : std::string();
            if (plxmsg::Show(plxmsg::TKind::Warning, caption, text, plxmsg::mbYes | plxmsg::mbNo) != plxmsg::mrYes)
                return 0;
        }
        // A failed save leaves the file that was there as it was.
        return plxfile::WriteFileReplacing(name, rtf) ? 1 : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

void TRichTextArea::contextMenuEvent(QContextMenuEvent* e)
{
    // Without a menu of its own the area falls back on the standard edit menu.
    if (!m_Popup) {
        QTextEdit::contextMenuEvent(e);
        return;
    }
    m_Popup->popup(e->globalPos());
    e->accept();
}
