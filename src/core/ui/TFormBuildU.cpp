/*
 * Shared construction helpers that keep no state of their own: widgets are created under the given
 * parent, which then owns them, while windows and edits take their look from two separate global
 * skins.
 */
#include "TFormBuildU.h"

#include "TSkinUnitU.h"
#include "VaruU.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTextOption>

#include <exception>

namespace plxui {
void BuildForm(QWidget* w, TWndId id, const QString& title, const std::function<void()>& build)
{
    try {
        w->setWindowTitle(title);
        // Without this attribute a plain QWidget subclass does not paint a style sheet background.
        w->setAttribute(Qt::WA_StyledBackground, true);
        build();
    } catch (const std::exception&) {
        // used as far as it was built
    }
    // Outside the try, so a window whose build threw a std::exception is still registered; any
    // other exception type skips this.
    plxwnd::Register(id, w);
}

bool MayClose(QCloseEvent* e, int dropped)
{
    // Zero and negative answers both keep the window open.
    if (dropped > 0)
        return true;
    e->ignore();
    return false;
}

void SkinMaximised(QWidget* w, int designW, int designH)
{
    TSkinUnit::Apply(g_SkinUnit1, w);
    w->resize(designW, designH);
    w->setWindowState(Qt::WindowMaximized);
}

QLabel* FormLabel(QWidget* parent, const QString& text, const QFont& font, Qt::Alignment vertical)
{
    auto* l = new QLabel(text, parent);
    l->setFont(font);
    l->setAlignment(Qt::AlignRight | vertical);
    return l;
}

void FormField(QWidget* w, const QFont& font)
{
    w->setFont(font);
    TSkinUnit::Apply(g_SkinUnit2, w);
}

void FormTitleEdit(QPlainTextEdit* e, const QFont& font)
{
    FormField(e, font);
    // This is a copy, so the alignment takes effect only once it is set back on the document.
    QTextOption centred = e->document()->defaultTextOption();
    centred.setAlignment(Qt::AlignHCenter);
    e->document()->setDefaultTextOption(centred);
    // A line spacing of 20 gives 20 * 2 + 16 = 56 pixels.
    e->setFixedHeight(QFontMetrics(font).lineSpacing() * 2 + 16);
}

QGroupBox* FormGroup(QWidget* parent, const QString& title, const QFont& font)
{
    auto* g = new QGroupBox(title, parent);
    g->setFont(font);
    return g;
}

QPushButton* FormButton(QWidget* parent, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    return b;
}

QPushButton* FormButton(QWidget* parent, const QString& text, const QFont& font, int minHeight)
{
    auto* b = new QPushButton(text, parent);
    b->setFont(font);
    b->setMinimumHeight(minHeight);
    b->setAutoDefault(false);
    return b;
}
}
