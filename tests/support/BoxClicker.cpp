/*
 * Sits as an event filter on the whole application and catches the show event of each message box
 * and file dialog. The opening is noted in Seen at once, while the answer waits on a timer until
 * the event loop turns, so the dialog finishes showing first. The answer calls WhileUp, then fills
 * in and accepts a file dialog or clicks a button of the box. A QApplication must exist before the
 * object is made and until it is gone.
 */
#include "BoxClicker.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

namespace plxtest {
TBoxClicker::TBoxClicker()
{
    qApp->installEventFilter(this);
}

TBoxClicker::~TBoxClicker()
{
    qApp->removeEventFilter(this);
}

bool TBoxClicker::eventFilter(QObject* watched, QEvent* event)
{
    // A spontaneous show comes from the window system, as when a minimized window is restored, and
    // is no new opening.
    if (event->type() != QEvent::Show || event->spontaneous())
        return false;
    auto* box = qobject_cast<QMessageBox*>(watched);
    auto* file = qobject_cast<QFileDialog*>(watched);
    if (!box && !file)
        return false;
    QWidget* dialog = static_cast<QWidget*>(watched);
    QWidget* parent = dialog->parentWidget();
    Seen.push_back({box ? box->text().toStdString() : file->windowTitle().toStdString(),
                    parent ? parent->window() : nullptr,
                    bool(dialog->windowFlags() & Qt::WindowStaysOnTopHint)});
    // The dialog may be gone before the timer fires, which empties the guard; with this as
    // context, the timer is dropped along with the clicker.
    QPointer<QWidget> guard(dialog);
    QTimer::singleShot(0, this, [this, guard] {
        if (guard)
            Answer(guard);
    });
    return false;
}

void TBoxClicker::Answer(QWidget* dialog)
{
    if (!dialog->isVisible()) {
        // Not on the screen yet: once the loop turns again.
        QPointer<QWidget> guard(dialog);
        QTimer::singleShot(10, this, [this, guard] {
            if (guard)
                Answer(guard);
        });
        return;
    }
    if (WhileUp)
        WhileUp(dialog);
    if (auto* file = qobject_cast<QFileDialog*>(dialog)) {
        if (Files.empty()) {
            file->reject();
            return;
        }
        file->selectFile(QString::fromStdString(Files.front()));
        // Taken off before accept, so a dialog opened from within it gets the following path.
        Files.erase(Files.begin());
        // QFileDialog makes accept protected; through QDialog it can be called and, being virtual,
        // still runs the file dialog's own.
        static_cast<QDialog*>(file)->accept();
        return;
    }
    auto* box = static_cast<QMessageBox*>(dialog);
    QAbstractButton* b = box->defaultButton();
    if (!b && !box->buttons().isEmpty())
        b = box->buttons().constFirst();
    if (b)
        Click(b);
    else
        box->reject();
}

void Click(QWidget* w)
{
    const QPointF at = QRectF(w->rect()).center();
    const QPointF global = w->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}
}
