#pragma once
// Installs the real message boxes and file dialogs of the window layer as
// the answerers of the message-box service.
#include <QString>

#include <string>

class QWidget;

namespace plxmsg {
void InstallWidgetDialogs();

// The window a box or dialog opens over: the active window, or, when none
// is active (at start, before the window manager has activated it), the
// main window set here, once it is shown. Null: a box of its own.
void SetMainWindow(QWidget* w);
QWidget* BoxOwner();

// The width a window needs to show its whole title: the title in the bold
// font of a title bar, and the room of the bar's icon and buttons. A message
// box is never narrower.
constexpr int kTitleBarRoom = 120;
int TitleRoom(const QString& title);

// What the font dialog shows beside the fonts for the text colour: the
// colour button's caption and tool tip, and the title of the colour dialog
// it opens. The windows set them in the interface language; the service
// knows no language of its own.
struct TFontDialogTexts {
    std::string ColourCaption;
    std::string ColourHint;
    std::string ColourTitle;
};
void SetFontDialogTexts(const TFontDialogTexts& texts);
const TFontDialogTexts& FontDialogTexts();

// The family a font dialog starts on for a stored family name: the name
// itself when the machine has that family, else the family its Chinese text
// is drawn with (a stored "宋体" on a machine without it is drawn, and so
// chosen, in the CJK font that stands in for it), so that OK stores the
// family the dialog showed and never a generic alias such as "Sans Serif".
QString ShownFontFamily(const QString& name);
}
