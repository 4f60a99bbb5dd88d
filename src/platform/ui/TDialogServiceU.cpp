#include "TDialogServiceU.h"

#include "TMsgBoxU.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace plxmsg {
namespace {
// The window the operator works in: a box or dialog opens over it and
// takes its skin.
QWidget* Owner()
{
    QWidget* w = QApplication::activeWindow();
    return w && w->isVisible() ? w : nullptr;
}

int ShowBox(const TBox& b)
{
    QMessageBox box(Owner());
    switch (b.Kind) {
    case TKind::Information: box.setIcon(QMessageBox::Information); break;
    case TKind::Warning: box.setIcon(QMessageBox::Warning); break;
    case TKind::Error: box.setIcon(QMessageBox::Critical); break;
    case TKind::Confirmation: box.setIcon(QMessageBox::Question); break;
    }
    box.setWindowTitle(QString::fromStdString(b.Caption));
    box.setText(QString::fromStdString(b.Text));
    QMessageBox::StandardButtons buttons;
    if (b.Buttons & mbOK) buttons |= QMessageBox::Ok;
    if (b.Buttons & mbYes) buttons |= QMessageBox::Yes;
    if (b.Buttons & mbNo) buttons |= QMessageBox::No;
    if (b.Buttons & mbCancel) buttons |= QMessageBox::Cancel;
    box.setStandardButtons(buttons ? buttons : QMessageBox::Ok);
    switch (box.exec()) {
    case QMessageBox::Ok: return mrOK;
    case QMessageBox::Yes: return mrYes;
    case QMessageBox::No: return mrNo;
    default: return mrCancel;
    }
}

std::string ChooseWithDialog(const TFileDialog& d)
{
    QString dir = QString::fromStdString(d.InitialDir);
    if (!d.FileName.empty())
        dir = dir.isEmpty() ? QString::fromStdString(d.FileName)
                            : dir + "/" + QString::fromStdString(d.FileName);
    // The program asks its own question before it overwrites a file.
    QString r = d.Save ? QFileDialog::getSaveFileName(Owner(), QString::fromStdString(d.Title), dir,
                                                      QString::fromStdString(d.Filter), nullptr,
                                                      QFileDialog::DontConfirmOverwrite)
                       : QFileDialog::getOpenFileName(Owner(), QString::fromStdString(d.Title), dir,
                                                      QString::fromStdString(d.Filter));
    std::string out = r.toStdString();
    if (!out.empty() && !d.DefaultExt.empty() && out.find('.', out.find_last_of('/') + 1) == std::string::npos)
        out += "." + d.DefaultExt;
    return out;
}
}

void InstallWidgetDialogs()
{
    SetResponder(ShowBox);
    SetFileResponder(ChooseWithDialog);
}
}
