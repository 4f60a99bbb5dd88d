#pragma once
// The message-box and file-dialog service. Windows ask it; the program's
// window layer installs the real boxes at start; tests install a responder
// that records each box and answers it, so that no modal box blocks a run.
#include <functional>
#include <string>
#include <vector>

namespace plxmsg {
enum class TKind { Information, Warning, Error, Confirmation };
enum TButtons { mbOK = 1, mbCancel = 2, mbYes = 4, mbNo = 8 };
enum TResult { mrNone = 0, mrOK = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

struct TBox {
    TKind Kind = TKind::Information;
    std::string Caption;
    std::string Text;
    int Buttons = mbOK;
    // The button Enter presses (one of Buttons); 0: the box's usual one.
    int DefaultButton = 0;
};

using TResponder = std::function<int(const TBox&)>;

// Shows a box and answers the button pressed.
int Show(const TBox& box);
inline int Show(TKind kind, const std::string& caption, const std::string& text, int buttons = mbOK)
{
    return Show(TBox{kind, caption, text, buttons});
}

// The one that answers boxes; returns the previous one.
TResponder SetResponder(TResponder r);

struct TFileDialog {
    bool Save = false;
    std::string Title;
    std::string Filter;        // "Excel files (*.xlsx);;All files (*)"
    std::string InitialDir;
    std::string FileName;      // proposed name
    std::string DefaultExt;
};
using TFileResponder = std::function<std::string(const TFileDialog&)>;
// The chosen path, or "" when cancelled. A dialog without an InitialDir
// of its own is given the default folder (when one is set).
std::string ChooseFile(const TFileDialog& dlg);
// The folder a file dialog opens in when its window names none; empty: the
// dialog's own choice (the current folder).
void SetDefaultFolder(const std::string& folder);
TFileResponder SetFileResponder(TFileResponder r);

// The colour and font dialogs. A colour is 0xRRGGBB. Each answers true on
// OK with the choice written back, false (nothing changed) on Cancel.
struct TFontChoice {
    std::string Name;
    double Size = 0;           // points
    unsigned Color = 0;        // 0xRRGGBB
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
};
using TColorResponder = std::function<bool(const std::string& title, unsigned& rgb)>;
using TFontResponder = std::function<bool(const std::string& title, TFontChoice& font)>;
bool ChooseColor(const std::string& title, unsigned& rgb);
bool ChooseFont(const std::string& title, TFontChoice& font);
TColorResponder SetColorResponder(TColorResponder r);
TFontResponder SetFontResponder(TFontResponder r);

// A responder for tests: records every box and answers from a queue
// (mrOK when the queue is empty, or the first button offered).
class TRecorder {
public:
    TRecorder();
    ~TRecorder();
    std::vector<TBox> Boxes;
    std::vector<int> Answers;
    std::vector<std::string> Files;    // answers for file dialogs
    std::vector<TFileDialog> Dialogs;
    // Answers of the colour and font dialogs (Cancel when none is left),
    // and what each dialog was shown with.
    std::vector<unsigned> Colors;
    std::vector<TFontChoice> Fonts;
    std::vector<unsigned> ColorsShown;
    std::vector<TFontChoice> FontsShown;
private:
    TResponder m_Old;
    TFileResponder m_OldFile;
    TColorResponder m_OldColor;
    TFontResponder m_OldFont;
};
}
