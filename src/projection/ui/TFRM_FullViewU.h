#pragma once
// The full-screen view: a borderless window over the whole screen showing
// one piece of content at full size, either a picture stretched over the
// window or a rich text on its background colour. It is always shown
// modally and closed with Esc, as the window base closes a window that has
// no Close button (Esc with Shift or Ctrl closes nothing), or with a double
// click on the picture.
//
// Its users:
//  - the projection material editor previews an item with ShowContent, shows
//    the window modally and, once it is closed, takes back the text
//    (TextRtf) and its background colour (TextBackground);
//  - the proposal editor shows and edits a proposal's text page:
//        ClearText();                     // empty area, blue background
//        LoadText(rtf, colour);           // the page's text, kept as well
//        SetEditMode(1);                  // modal; editable
//        ... PlainText() / TextRtf() after it returns
//    SetEditMode(0) shows the kept text read-only, dropping edits made in
//    the window since LoadText.
//
// The text page's popup menu loads a subtitle file, sets the selection's
// font, the background colour and the paragraphs' alignment (the editing
// group, enabled only when the text is editable) and saves the text as RTF.
#include "TPlxFormU.h"

#include <QString>

#include <string>

class QAction;
class QMenu;
class QStackedWidget;
class TProjectPicture;
class TRichTextArea;

// What ShowContent shows; owned by the caller.
struct FullViewContent {
    std::string Content;        // picture bytes or an RTF document
    int Color = 0;              // background colour of the text (0x00BBGGRR)
    int Kind = 0;               // 1 picture, anything else rich text
    unsigned char ReadOnly = 1; // non-zero: the text cannot be edited
};

class TFRM_FullView : public TPlxForm {
    Q_OBJECT
public:
    explicit TFRM_FullView(QWidget* parent = nullptr);
    ~TFRM_FullView() override;

    // The operations: 1 done, 0 nothing done, -1 failed (after its message).
    int ShowContent(const FullViewContent& content);
    int LoadTextFile(const std::string& path);
    int ClearText();
    int LoadText(const std::string& rtf, int color);
    int SetEditMode(int editable);

    // The rich text as the callers read it back.
    QString PlainText() const;
    std::string TextRtf() const;
    // The text as RTF when it can be opened again; false (rtf empty) with
    // the reason for the operator when it is too long.
    bool TextRtfThatOpens(std::string& rtf, std::string* why) const;
    int TextBackground() const;
    bool ShowsText() const;

    // The popup commands.
    int LoadSubtitle();
    int SetTextFont();
    int SetBackgroundColor();
    int SaveTextAs();

    QStackedWidget* m_Pages = nullptr;
    TProjectPicture* m_Picture = nullptr;
    TRichTextArea* m_RichText = nullptr;
    QMenu* m_Popup = nullptr;
    QAction* m_ActLoad = nullptr;
    QAction* m_ActFont = nullptr;
    QAction* m_ActBack = nullptr;
    QAction* m_ActLeft = nullptr;
    QAction* m_ActCenter = nullptr;
    QAction* m_ActRight = nullptr;
    QAction* m_ActSaveAs = nullptr;
    std::string m_OpenDir;       // first folder of the open dialog
    std::string m_KeptText;      // the last text given to LoadText

protected:
    void showEvent(QShowEvent* e) override;

private:
    void ShowTextPage();
    void ShowPicturePage();
    void SetEditingGroup(bool on);
};
