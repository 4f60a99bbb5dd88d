#include "TDialogServiceU.h"

#include "TAskingWindowU.h"
#include "TMsgBoxU.h"
#include "TPlxFormU.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRawFont>
#include <QVBoxLayout>

#include <algorithm>

namespace plxmsg {
namespace {
TFontDialogTexts g_FontDialogTexts;

QPointer<QWidget> g_MainWindow;

// The window a box or dialog opens over and takes its skin from: the window
// whose action raised it; else the active window; else the main window.
QWidget* Owner()
{
    if (QWidget* w = TAskingWindow::Current())
        return w;
    QWidget* w = QApplication::activeWindow();
    if (w && w->isVisible())
        return w;
    return g_MainWindow && g_MainWindow->isVisible() ? g_MainWindow.data() : nullptr;
}

// A window that stays above the others (the status window) never hides a
// box or dialog: while one is up, the box or dialog stays above too.
void KeepAboveStayingWindows(QWidget* dlg)
{
    TPlxForm::KeepAboveStayingWindows(dlg);
}

// After a box or dialog: the window that asked is in front again, with the
// focus, unless another modal window stands above it.
void GiveBackTo(QWidget* owner)
{
    if (!owner || !owner->isVisible())
        return;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != owner)
        return;
    owner->raise();
    owner->activateWindow();
}

int ShowBox(const TBox& b)
{
    QPointer<QWidget> owner = Owner();
    QMessageBox box(owner);
    switch (b.Kind) {
    case TKind::Information: box.setIcon(QMessageBox::Information); break;
    case TKind::Warning: box.setIcon(QMessageBox::Warning); break;
    case TKind::Error: box.setIcon(QMessageBox::Critical); break;
    case TKind::Confirmation: box.setIcon(QMessageBox::Question); break;
    }
    box.setWindowTitle(QString::fromStdString(b.Caption));
    box.setText(QString::fromStdString(b.Text));
    // A short text would make the box narrower than its own title, which
    // the title bar then cuts: the box is as wide as the title needs.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(TitleRoom(box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    QMessageBox::StandardButtons buttons;
    if (b.Buttons & mbOK) buttons |= QMessageBox::Ok;
    if (b.Buttons & mbYes) buttons |= QMessageBox::Yes;
    if (b.Buttons & mbNo) buttons |= QMessageBox::No;
    if (b.Buttons & mbCancel) buttons |= QMessageBox::Cancel;
    box.setStandardButtons(buttons ? buttons : QMessageBox::Ok);
    if (b.DefaultButton & b.Buttons & mbCancel)
        box.setDefaultButton(QMessageBox::Cancel);
    KeepAboveStayingWindows(&box);
    const int answer = box.exec();
    GiveBackTo(owner);
    switch (answer) {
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
    QPointer<QWidget> owner = Owner();
    QFileDialog dlg(owner, QString::fromStdString(d.Title), QString(), QString::fromStdString(d.Filter));
    // The proposed name in its folder, as the dialog's own static forms take it.
    const QFileInfo proposed(dir);
    if (!dir.isEmpty() && !proposed.isDir()) {
        dlg.setDirectory(proposed.absolutePath());
        dlg.selectFile(proposed.fileName());
    } else if (!dir.isEmpty()) {
        dlg.setDirectory(dir);
    }
    if (d.Save) {
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
        // The program asks its own question before it overwrites a file.
        dlg.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setFileMode(QFileDialog::ExistingFile);
    }
    KeepAboveStayingWindows(&dlg);
    const bool chosen = dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty();
    GiveBackTo(owner);
    std::string out = chosen ? dlg.selectedFiles().constFirst().toStdString() : std::string();
    if (!out.empty() && !d.DefaultExt.empty() && out.find('.', out.find_last_of('/') + 1) == std::string::npos)
        out += "." + d.DefaultExt;
    return out;
}

bool ChooseColorWithDialog(const std::string& title, unsigned& rgb)
{
    QPointer<QWidget> owner = Owner();
    QColorDialog dlg(QColor::fromRgb(QRgb(rgb & 0xFFFFFF)), owner);
    dlg.setWindowTitle(QString::fromStdString(title));
    KeepAboveStayingWindows(&dlg);
    const bool chosen = dlg.exec() == QDialog::Accepted;
    GiveBackTo(owner);
    const QColor c = dlg.selectedColor();
    if (!chosen || !c.isValid())
        return false;
    rgb = unsigned(c.rgb() & 0xFFFFFF);
    return true;
}

// The font dialog with the text colour beside it, as one dialog.
bool ChooseFontWithDialog(const std::string& title, TFontChoice& choice)
{
    QPointer<QWidget> owner = Owner();
    QDialog dlg(owner);
    dlg.setWindowTitle(QString::fromStdString(title));
    auto* fonts = new QFontDialog(&dlg);
    fonts->setWindowFlags(Qt::Widget);
    fonts->setOptions(QFontDialog::NoButtons);
    QFont f(ShownFontFamily(QString::fromStdString(choice.Name)));
    if (choice.Size > 0)
        f.setPointSizeF(choice.Size);
    f.setBold(choice.Bold);
    f.setItalic(choice.Italic);
    f.setUnderline(choice.Underline);
    f.setStrikeOut(choice.StrikeOut);
    fonts->setCurrentFont(f);
    unsigned color = choice.Color;
    // The text colour: a button with its caption and a swatch of the
    // colour, which opens the colour dialog under its own title.
    const TFontDialogTexts& texts = g_FontDialogTexts;
    auto* colorBtn = new QPushButton(QString::fromStdString(texts.ColourCaption), &dlg);
    colorBtn->setObjectName(QStringLiteral("plxFontColour"));
    colorBtn->setToolTip(QString::fromStdString(texts.ColourHint));
    colorBtn->setAutoDefault(false);
    colorBtn->setIconSize(QSize(32, 14));
    auto paint = [&] {
        QPixmap swatch(colorBtn->iconSize());
        swatch.fill(QColor::fromRgb(QRgb(color & 0xFFFFFF)));
        QPainter p(&swatch);
        p.setPen(Qt::black);
        p.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
        p.end();
        colorBtn->setIcon(QIcon(swatch));
    };
    paint();
    QObject::connect(colorBtn, &QPushButton::clicked, &dlg, [&] {
        if (ChooseColor(texts.ColourTitle.empty() ? title : texts.ColourTitle, color))
            paint();
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    auto* lay = new QVBoxLayout(&dlg);
    lay->addWidget(fonts);
    auto* row = new QHBoxLayout();
    row->addWidget(colorBtn);
    row->addStretch(1);
    row->addWidget(buttons);
    lay->addLayout(row);
    KeepAboveStayingWindows(&dlg);
    const bool accepted = dlg.exec() == QDialog::Accepted;
    GiveBackTo(owner);
    if (!accepted)
        return false;
    const QFont chosen = fonts->currentFont();
    choice.Name = chosen.family().toStdString();
    choice.Size = chosen.pointSizeF();
    choice.Bold = chosen.bold();
    choice.Italic = chosen.italic();
    choice.Underline = chosen.underline();
    choice.StrikeOut = chosen.strikeOut();
    choice.Color = color;
    return true;
}
}

int TitleRoom(const QString& title)
{
    QFont f = QApplication::font();
    f.setBold(true);
    return QFontMetrics(f).horizontalAdvance(title) + kTitleBarRoom;
}

void SetFontDialogTexts(const TFontDialogTexts& texts)
{
    g_FontDialogTexts = texts;
}

const TFontDialogTexts& FontDialogTexts()
{
    return g_FontDialogTexts;
}

QString ShownFontFamily(const QString& name)
{
    if (name.trimmed().isEmpty())
        return name;
    const QStringList families = QFontDatabase::families();
    for (const QString& f : families)
        if (f.compare(name, Qt::CaseInsensitive) == 0)
            return f;
    const QFont wanted(name);
    const QString chinese = QRawFont::fromFont(wanted, QFontDatabase::SimplifiedChinese).familyName();
    if (!chinese.isEmpty() && families.contains(chinese))
        return chinese;
    const QString drawn = QFontInfo(wanted).family();
    return drawn.isEmpty() ? name : drawn;
}

void SetMainWindow(QWidget* w)
{
    g_MainWindow = w;
}

QWidget* BoxOwner()
{
    return Owner();
}

void InstallWidgetDialogs()
{
    TAskingWindow::Install();
    SetResponder(ShowBox);
    SetFileResponder(ChooseWithDialog);
    SetColorResponder(ChooseColorWithDialog);
    SetFontResponder(ChooseFontWithDialog);
}
}
