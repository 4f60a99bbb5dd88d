#pragma once
// Small helpers shared by the windows of the application core: texts from the
// language table by key, text conversion at the window boundary, showing the
// program's other windows through their registered handles, a modal show for
// any window, and the pictures of the Images folder.
#include "TWndRegistryU.h"

#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QString>

#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QTableView;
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
// Moves a window to the centre of its screen, now and each time it shows.
void CentreOnScreen(QWidget* w);

// Shows a control's text in a smaller font (down to 7 points) when it is
// wider than room pixels in the control's own font, so that a longer
// translation still shows whole. A control skinned by a style sheet gets the
// smaller size through its style sheet.
void FitText(QWidget* w, const QString& text, int room);
// The same for a combo box: its entries are shown in a smaller font when
// the widest is wider than the box's text field (beside its arrow).
void FitComboEntries(QComboBox* c);
// Sizes the columns of a list so that every header and every cell shown
// fits (check box and icon included), none narrower than its design width
// in minWidths (when given) unless the design widths would push columns
// out of the list where the texts alone fit; room left over is shared out
// evenly so that
// the columns still fill the list. Columns that cannot all fit get their
// room all the same, and the list scrolls sideways; the room left over then
// goes to the columns that show whole, so that none is cut by the list's
// edge. With an elastic column (>= 0), a list too narrow for the design
// widths gives the other columns what their texts need and the elastic
// column the rest (at least its header), so that every column shows
// instead of the list scrolling; where the others' texts leave too little
// for that, the widest of them give up room, none below its header. Call
// it after the list was filled; calling it again with the same contents
// changes nothing.
void FitColumns(QTableView* v, const std::vector<int>& minWidths = {}, int elastic = -1);
// FitColumns once the events waiting now have run, so that the changes of
// one step give one fit. pending is the list's own flag (false while no fit
// waits); minWidths, the list's own, is read when the fit runs.
void FitColumnsSoon(QTableView* v, const std::vector<int>& minWidths, bool& pending, int elastic = -1);
// Sets a label's text in the font base, made smaller (down to 7 points)
// when its widest line is wider than the label, so that a longer text or
// number still shows whole.
void SetFittedText(QLabel* l, const QString& text, const QFont& base);
// Sets a one-line label's text, cut with an ellipsis at its end when it
// is wider than the label; the whole text becomes the label's tool tip.
void SetElidedText(QLabel* l, const QString& text);
// Sets a one-line label's text in the given point size, smaller (down to
// minPoints) for a text that is wider than the label, and cut with an
// ellipsis only when that is not enough (as SetElidedText).
void SetFittedText(QLabel* l, const QString& text, int points, int minPoints);

// Puts Qt's own widgets (message-box buttons, file dialogs, calendars) in
// the interface language that config.ini names ("Chinese" or "English"):
// that language's locale becomes the default and Qt's translations for it
// are installed (English takes them away again). Call before the windows
// are made. True when Qt's translations were found (English needs none).
bool UseInterfaceLanguage(const std::string& languageFile);

// Installs the program's real message boxes and dialogs as the answerers of
// the dialog service, with the font dialog's colour button (caption, tool
// tip, the colour dialog's title) in the interface language. Call once the
// language table is read.
void InstallDialogs();

// Where a window's controls are on the screen: the part in sight of each
// visible button, box, edit, list, slider, tab bar and progress bar, and of
// each entry of its menu bar, in screen pixels.
std::vector<QRect> ControlPlaces(QWidget* window);

// Loads a picture file (BMP, or any format the image reader knows); a null
// pixmap when the file is missing or unreadable. With transparent set, the
// colour of the picture's lower-left pixel is left out, as the program's
// pictures expect.
QPixmap LoadPicture(const std::string& path, bool transparent = false);

// Shows a picture in a label as large as the label allows without changing
// its proportions, centred, and again whenever the label is resized.
void ShowPictureInProportion(QLabel* l, const QPixmap& picture);
}
