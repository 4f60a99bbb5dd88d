#pragma once
// Small helpers shared by the windows of the application core: texts from the
// language table by key, text conversion at the window boundary, showing the
// program's other windows through their registered handles, a modal show for
// any window, and the pictures of the Images folder.
#include "TWndRegistryU.h"

#include <QPixmap>
#include <QString>

#include <string>

class QWidget;

namespace plxui {
// The language text of a key ("FRM_Login_Text22"); empty when the table does
// not exist or has no such key.
std::string LangText(const char* key);

inline QString Q(const std::string& s) { return QString::fromStdString(s); }
inline std::string S(const QString& s) { return s.toStdString(); }

// Shows a registered window modelessly and brings it to the front; false
// when that window does not exist in this build.
bool ShowForm(TWndId id);
// Shows a registered window modally; false when it does not exist.
bool ShowFormModal(TWndId id);
// Moves the operator from one window to another: shows the target and
// closes `from` (which may refuse to close). When the target does not exist
// in this build nothing happens and the answer is false.
bool MoveToForm(QWidget* from, TWndId id);
// Shows a window modally: returns when the window has been hidden or closed.
void ShowModal(QWidget* w);
// The registered window as a widget, or null.
QWidget* FormOf(TWndId id);
// True when the registered window is the application's active window.
bool IsActiveForm(TWndId id);
// Moves a window to the centre of its screen.
void CentreOnScreen(QWidget* w);

// Shows a control's text in a smaller font (down to 7 points) when it is
// wider than room pixels in the control's own font, so that a longer
// translation still shows whole. A control skinned by a style sheet gets the
// smaller size through its style sheet.
void FitText(QWidget* w, const QString& text, int room);

// Loads a picture file (BMP, or any format the image reader knows); a null
// pixmap when the file is missing or unreadable. With transparent set, the
// colour of the picture's lower-left pixel is left out, as the program's
// pictures expect.
QPixmap LoadPicture(const std::string& path, bool transparent = false);
}
