/*
 * Switches a group box between two fixed heights, its caption and its full height, hiding the body
 * while it is rolled up.
 */
#include "TRollGroupU.h"

#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kCaptionHeight = 24;
}

TRollGroup::TRollGroup(const QString& title, int height, QWidget* parent)
    : QGroupBox(title, parent), m_DesignHeight(height), m_FullHeight(height)
{
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(6, 16, 6, 4);
    m_Body = new QWidget(this);
    v->addWidget(m_Body, 1);
    setFixedHeight(height);
}

void TRollGroup::SetRolledUp(bool up)
{
    m_RolledUp = up;
    m_Body->setVisible(!up);
    setFixedHeight(up ? kCaptionHeight : m_FullHeight);
}

void TRollGroup::FitToContents()
{
    const int margins = contentsMargins().top() + contentsMargins().bottom();
    // 16 and 4 are the layout's top and bottom margins. With a design height of 80, a body of 70
    // and frame margins of 0 the need is 90, so 90 wins.
    const int need = m_Body->sizeHint().height() + 16 + 4 + margins;
    m_FullHeight = std::max(m_DesignHeight, need);
    // While rolled up, the new height waits in m_FullHeight.
    if (!m_RolledUp)
        setFixedHeight(m_FullHeight);
}

void TRollGroup::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && e->position().y() < kCaptionHeight) {
        SetRolledUp(!m_RolledUp);
        e->accept();
        return;
    }
    QGroupBox::mousePressEvent(e);
}
