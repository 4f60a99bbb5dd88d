/*
 * Implements the link's timers twice: on QTimer objects for the running program and on a clock
 * moved by hand. In the Qt version a mutex guards the wanted state, while Start and Stop touch the
 * QTimer objects on the owning thread, queueing their work through m_Anchor when called from
 * elsewhere. The hand-moved version keeps a table of due times, and AdvanceTo calls OnFire on its
 * caller's thread.
 */
#include "TRFTimersU.h"

#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <algorithm>

TQtRFTimers::TQtRFTimers() : m_Anchor(new QTimer())
{
}

TQtRFTimers::~TQtRFTimers()
{
    for (auto& [id, t] : m_Timers)
        delete t;
    // Deleting the anchor discards the calls still queued to it, so none of them runs on the
    // destroyed object.
    delete m_Anchor;
}

// Must run on the owning thread: a QTimer belongs to the thread that creates it, and m_Timers has
// no lock.
QTimer* TQtRFTimers::Timer(int id)
{
    auto it = m_Timers.find(id);
    if (it != m_Timers.end())
        return it->second;
    auto* t = new QTimer();
    QObject::connect(t, &QTimer::timeout, t, [this, id, t] {
        // Marked inactive before OnFire, so a handler that starts the same timer again leaves it
        // active.
        if (t->isSingleShot()) {
            std::lock_guard<std::mutex> g(m_Mutex);
            m_Active[id] = false;
        }
        if (OnFire)
            OnFire(id);
    });
    m_Timers[id] = t;
    return t;
}

void TQtRFTimers::Start(int id, int ms, bool singleShot)
{
    std::uint64_t stops = 0;
    {
        std::lock_guard<std::mutex> g(m_Mutex);
        m_Active[id] = true;
        stops = m_Stops[id];
    }
    auto run = [this, id, ms, singleShot, stops] {
        {
            std::lock_guard<std::mutex> g(m_Mutex);
            // If this start noted 0 stops and a Stop has since raised the count to 1, the start is
            // dropped.
            if (m_Stops[id] != stops)
                return;   // stopped after this start was asked for
        }
        QTimer* t = Timer(id);
        t->setSingleShot(singleShot);
        t->start(ms);
    };
    if (QThread::currentThread() == m_Anchor->thread())
        run();
    else
        QMetaObject::invokeMethod(m_Anchor, run, Qt::QueuedConnection);
}

void TQtRFTimers::Stop(int id)
{
    {
        std::lock_guard<std::mutex> g(m_Mutex);
        m_Active[id] = false;
        ++m_Stops[id];
    }
    auto run = [this, id] {
        auto it = m_Timers.find(id);
        if (it != m_Timers.end())
            it->second->stop();
    };
    if (QThread::currentThread() == m_Anchor->thread())
        run();
    else
        QMetaObject::invokeMethod(m_Anchor, run, Qt::QueuedConnection);
}

bool TQtRFTimers::Active(int id) const
{
    std::lock_guard<std::mutex> g(m_Mutex);
    auto it = m_Active.find(id);
    return it != m_Active.end() && it->second;
}

std::int64_t TQtRFTimers::Now() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_Epoch).count();
}

void TVirtualRFTimers::Start(int id, int ms, bool singleShot)
{
    std::lock_guard<std::mutex> g(m_Mutex);
    m_Entries[id] = TEntry{m_Now + ms, ms, singleShot, ++m_Order};
}

void TVirtualRFTimers::Stop(int id)
{
    std::lock_guard<std::mutex> g(m_Mutex);
    m_Entries.erase(id);
}

bool TVirtualRFTimers::Active(int id) const
{
    std::lock_guard<std::mutex> g(m_Mutex);
    return m_Entries.count(id) > 0;
}

std::int64_t TVirtualRFTimers::Now() const
{
    std::lock_guard<std::mutex> g(m_Mutex);
    return m_Now;
}

void TVirtualRFTimers::Advance(std::int64_t ms)
{
    AdvanceTo(Now() + ms);
}

// A repeating 20 ms timer started at 0 fires at 20 and 40 during AdvanceTo(50), and the clock ends
// at 50.
void TVirtualRFTimers::AdvanceTo(std::int64_t time)
{
    for (;;) {
        int id = 0;
        {
            std::lock_guard<std::mutex> g(m_Mutex);
            auto next = m_Entries.end();
            for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it) {
                if (it->second.Due > time)
                    continue;
                if (next == m_Entries.end() || it->second.Due < next->second.Due
                    || (it->second.Due == next->second.Due && it->second.Order < next->second.Order))
                    next = it;
            }
            if (next == m_Entries.end()) {
                m_Now = std::max(m_Now, time);
                return;
            }
            m_Now = next->second.Due;
            id = next->first;
            if (next->second.SingleShot) {
                m_Entries.erase(next);
            } else {
                next->second.Due += next->second.Interval;
                // The new number puts a repeating timer behind those already waiting for the same
                // time.
                next->second.Order = ++m_Order;
            }
        }
        // Called with the lock released, because the handler may call Start, Stop or Now, which
        // lock it again.
        if (OnFire)
            OnFire(id);
    }
}
