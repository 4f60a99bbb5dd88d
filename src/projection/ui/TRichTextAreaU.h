#pragma once
// The rich-text area of the subtitle pages (projection material editor and
// full view): no word wrap, read-only until an entry opens it, a background
// colour of its own, its document read and written as RTF, and the
// formatting commands both windows offer in their popup menus.
//
// A subtitle holds at most kMaxParagraphs paragraphs and kMaxChars
// characters: more would keep the window busy laying it out for seconds to
// minutes. Larger text is refused when loaded, and a text is saved only
// when it can be loaded again (within those limits and within what the RTF
// reader takes); the language texts TRichTextArea_Text1 and _Text2 state
// these numbers.
//
// Colours here are the program's stored colours, 0x00BBGGRR.
#include "TMsgBoxU.h"

#include <QTextEdit>

#include <cstddef>
#include <string>

class QMenu;

class TRichTextArea : public QTextEdit {
    Q_OBJECT
public:
    explicit TRichTextArea(QWidget* parent = nullptr);

    static constexpr std::size_t kMaxParagraphs = 10000;
    static constexpr std::size_t kMaxChars = 500000;

    static QColor ToQColor(int color);
    static int FromQColor(const QColor& c);

    // Replaces the text with an RTF document; false (text unchanged) when it
    // is not RTF, broken, or more text than a subtitle holds.
    bool LoadRtf(const std::string& rtf, std::string* error = nullptr);
    // Shows an RTF document on the background colour: 1; when it is not
    // RTF, broken or more text than a subtitle holds, the text stays, an
    // error box says why, and the answer is -1.
    int ShowRtf(const std::string& rtf, int color);
    // Reads an RTF file; false (text unchanged) when it cannot be read, is
    // not RTF, or is more text than a subtitle holds.
    bool LoadRtfFile(const std::string& path);
    // What to tell the operator after a load failed: the load failure text
    // (Msg86), and why when the text was too large.
    std::string LoadFailureText() const;
    std::string SaveRtf() const;
    // The text as RTF when it can be loaded again; false (rtf empty) with
    // the reason for the operator when it holds more than a subtitle holds.
    bool RtfThatOpens(std::string& rtf, std::string* why = nullptr) const;

    int BackgroundColor() const { return m_Back; }
    void SetBackgroundColor(int color);

    // The font of the selection, and applying one to it.
    plxmsg::TFontChoice SelectionFont() const;
    void ApplyFont(const plxmsg::TFontChoice& font);
    // Alignment of the paragraphs of the selection.
    void AlignSelection(Qt::Alignment a);

    // The font dialog for the selection; true when a font was applied.
    bool ChooseSelectionFont(const std::string& title);
    // The colour dialog for the background; true when it changed.
    bool ChooseBackground(const std::string& title);
    // Asks for a file name and writes the text as RTF: ".rtf" is appended
    // to a name that does not hold it; an existing file is replaced only
    // after the operator agreed. 1 written, 0 nothing done, -1 the file
    // could not be written.
    int SaveAsRtfFile(const std::string& title, const std::string& filter, const std::string& initialDir = {});

    // The menu shown on a right click (owned by the caller).
    void SetPopup(QMenu* menu) { m_Popup = menu; }

    // Lays the text out again over the area's width (after a new text or
    // alignment).
    void Relayout();

    // A file name as the save command completes it.
    static std::string RtfFileName(const std::string& chosen);

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    int m_Back = 0xFFFFFF;
    bool m_LoadTooLarge = false;
    QMenu* m_Popup = nullptr;
};
