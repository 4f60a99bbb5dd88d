#include "TFormBuildU.h"

#include "TSkinUnitU.h"
#include "VaruU.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace plxui {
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
