/*
 * Watches a progress window with a single-shot timer and reveals a close button when the job stays
 * quiet too long. Start resets everything, Touch restarts the count, and OnStallTimer either
 * counts again or calls Offer. m_Offered keeps the offer to one per Start.
 */
#include "TProcFormGuardU.h"

#include "TUiUtilU.h"
#include "TLanguageU.h"
#include "VaruU.h"

#include <QPushButton>
#include <QWidget>

TProcFormGuard::TProcFormGuard(QWidget* form, int clientWidth, int clientHeight, int quietMs)
    : QObject(form), m_Form(form), m_Width(clientWidth), m_Height(clientHeight)
{
    m_Button = new QPushButton(form);
    m_Button->setText(g_Language ? plxui::Q(g_Language->FRM_Login_Text8) : QString());
    // Lies below the client area, so it comes into view only with the 36 pixels Offer adds: 4
    // above it, 26 of button, 6 below.
    m_Button->setGeometry(clientWidth - 100, clientHeight + 4, 90, 26);
    m_Button->hide();
    connect(m_Button, &QPushButton::clicked, this, [this] {
        if (Pressed)
            Pressed();
    });
    m_Timer.setSingleShot(true);
    m_Timer.setInterval(quietMs);
    connect(&m_Timer, &QTimer::timeout, this, [this] { OnStallTimer(); });
}

void TProcFormGuard::Start()
{
    m_Offered = false;
    m_Button->hide();
    m_Form->setFixedSize(m_Width, m_Height);
    m_Timer.start();
}

void TProcFormGuard::Touch()
{
    if (m_Form->isVisible() && !m_Offered)
        m_Timer.start();
}

void TProcFormGuard::Stop()
{
    m_Timer.stop();
}

void TProcFormGuard::OnStallTimer()
{
    if (!m_Form->isVisible() || m_Offered)
        return;
    // Quiet but alive: wait another quiet time.
    if (StillAlive && StillAlive()) {
        m_Timer.start();
        return;
    }
    Offer();
}

void TProcFormGuard::Offer()
{
    m_Timer.stop();
    if (m_Offered)
        return;
    // Set before the Offered callback runs, so a Touch or Offer called from there does nothing.
    m_Offered = true;
    m_Form->setFixedSize(m_Width, m_Height + 36);
    m_Button->show();
    m_Button->setFocus();
    if (Offered)
        Offered();
}
