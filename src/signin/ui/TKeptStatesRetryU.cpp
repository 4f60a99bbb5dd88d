/*
 * Warns about refused states and keeps asking for their rewrite once a second until a tick finds
 * none kept.
 */
#include "TKeptStatesRetryU.h"

#include "TKeptStatesU.h"
#include "TFormTextU.h"

#include <exception>

TKeptStatesRetry::TKeptStatesRetry()
{
    m_Timer.setInterval(kRetryMs);
    QObject::connect(&m_Timer, &QTimer::timeout, [this] { Tick(); });
}

TKeptStatesRetry::~TKeptStatesRetry()
{
    // An exception leaving a destructor would end the program, so a last failure is swallowed.
    try {
        TKeptStates::RetryAll();
    } catch (const std::exception&) {
    }
}

void TKeptStatesRetry::Warn(const std::string& text)
{
    // Ticking before the box: the retries go on while it is open.
    if (!m_Timer.isActive())
        m_Timer.start();
    plxui::Box(plxmsg::TKind::Warning, text);
}

bool TKeptStatesRetry::Tick()
{
    const bool kept = TKeptStates::QueueRetry();
    if (!kept)
        m_Timer.stop();
    return kept;
}
