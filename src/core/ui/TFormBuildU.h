#pragma once
// The steps every window takes alike while it builds its controls: the
// window skin at its design size, maximized; labels, edits, group boxes and
// push buttons in the window's fonts; and leaving the window order when it
// closes. A window keeps only what differs (its fonts, its button height)
// as the arguments.
#include "TWndRegistryU.h"

#include <QFont>
#include <QString>

#include <functional>

class QCloseEvent;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace plxui {
// Takes a closing window out of the window order and clears the program's
// pointer to it (FRM_...) while that pointer still names it.
template <class TForm>
void UnregisterForm(TWndId id, TForm* self, TForm*& global)
{
    plxwnd::Unregister(id, self);
    if (global == self)
        global = nullptr;
}

// Builds a window as every window is built: its first title and a styled
// background, then build (controls, first mode, captions); an exception
// ends build and the window is used as far as it was built. Then the
// window is registered as id.
void BuildForm(QWidget* w, TWndId id, const QString& title, const std::function<void()>& build);

// Whether a window with a pending entry may close: dropped is what asking
// the operator to drop the entry answered (1 dropped or none pending). A
// close the entry keeps is ignored.
bool MayClose(QCloseEvent* e, int dropped);

// Puts the window skin (g_SkinUnit1) on w, gives it its design size and
// marks it maximized, as the main working windows open.
void SkinMaximised(QWidget* w, int designW, int designH);

// A label in font, aligned to the right (by default vertically centred),
// as the captions beside a window's edits.
QLabel* FormLabel(QWidget* parent, const QString& text, const QFont& font,
                  Qt::Alignment vertical = Qt::AlignVCenter);
// An edit in font with the edit skin (g_SkinUnit2).
void FormField(QWidget* w, const QFont& font);
// A title editor: an edit in font (as FormField), every line centred, two
// lines high, as the title the projection page shows.
void FormTitleEdit(QPlainTextEdit* e, const QFont& font);
// A group box with its title in font.
QGroupBox* FormGroup(QWidget* parent, const QString& title, const QFont& font);
// A push button that does not act as the default button on Return; with
// a font, in that font and at least minHeight pixels high.
QPushButton* FormButton(QWidget* parent, const QString& text);
QPushButton* FormButton(QWidget* parent, const QString& text, const QFont& font, int minHeight);
}
