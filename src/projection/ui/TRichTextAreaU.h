#pragma once
// The rich-text area of the subtitle pages (projection material editor and
// full view): no word wrap, read-only until an entry opens it, a background
// colour of its own, its document read and written as RTF, and the
// formatting commands both windows offer in their popup menus.
//
// Colours here are the program's stored colours, 0x00BBGGRR.
#include "TMsgBoxU.h"

#include <QTextEdit>

#include <string>

class QMenu;

class TRichTextArea : public QTextEdit {
    Q_OBJECT
public:
    explicit TRichTextArea(QWidget* parent = nullptr);

    static QColor ToQColor(int color);
    static int FromQColor(const QColor& c);

    // Replaces the text with an RTF document; false (text unchanged) when it
    // is not RTF or broken.
    bool LoadRtf(const std::string& rtf, std::string* error = nullptr);
    // Shows an RTF document on the background colour: 1; when it is not
    // RTF or broken the text stays, the error box Msg86 says so, and the
    // answer is -1.
    int ShowRtf(const std::string& rtf, int color);
    // Reads an RTF file; false (text unchanged) when it cannot be read or is
    // not RTF.
    bool LoadRtfFile(const std::string& path);
    std::string SaveRtf() const;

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
    QMenu* m_Popup = nullptr;
};
