#pragma once
// The timers of the card-reader link, behind one small interface so that the
// link runs on the UI thread's timers in the program and on a clock that a
// test or benchmark moves by hand.
//
// A timer is started with its interval (a running timer begins its full
// interval anew) and stopped; a single-shot timer stops itself when it
// fires. Start and Stop may be called from any thread; the handler always
// runs on the thread that owns the timers (the UI thread in the program, the
// thread that moves the clock in a test).
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

class QTimer;

class TRFTimers {
public:
    virtual ~TRFTimers() = default;
    virtual void Start(int id, int ms, bool singleShot) = 0;
    virtual void Stop(int id) = 0;
    virtual bool Active(int id) const = 0;
    // Milliseconds on the timers' clock (a steady clock in the program).
    virtual std::int64_t Now() const = 0;
    // Runs when a timer fires, with its id.
    std::function<void(int id)> OnFire;
};

// The program's timers: one QTimer per id on the thread that made this
// object. Calls from other threads are queued to that thread; Active answers
// at once from the state the last call asked for, and a queued start that a
// later Stop overtook (from any thread) is dropped, so a timer stopped on
// the owning thread stays stopped.
class TQtRFTimers : public TRFTimers {
public:
    TQtRFTimers();
    ~TQtRFTimers() override;
    void Start(int id, int ms, bool singleShot) override;
    void Stop(int id) override;
    bool Active(int id) const override;
    std::int64_t Now() const override;

private:
    QTimer* Timer(int id);
    mutable std::mutex m_Mutex;
    std::map<int, QTimer*> m_Timers;
    std::map<int, bool> m_Active;
    std::map<int, std::uint64_t> m_Stops;   // Stop calls per id
    std::chrono::steady_clock::time_point m_Epoch = std::chrono::steady_clock::now();
    QTimer* m_Anchor;   // lives on the owning thread; queued calls go through it
};

// Timers on a clock that moves only when told: Advance fires every timer that
// falls due, in time order (a timer due at the same time as another fires in
// the order the timers were started), each at its own due time.
class TVirtualRFTimers : public TRFTimers {
public:
    void Start(int id, int ms, bool singleShot) override;
    void Stop(int id) override;
    bool Active(int id) const override;

    // Milliseconds since the clock was made.
    std::int64_t Now() const override;
    // Moves the clock by ms (or to the given time), firing what falls due.
    void Advance(std::int64_t ms);
    void AdvanceTo(std::int64_t time);

private:
    struct TEntry {
        std::int64_t Due = 0;
        int Interval = 0;
        bool SingleShot = false;
        std::uint64_t Order = 0;
    };
    mutable std::mutex m_Mutex;
    std::map<int, TEntry> m_Entries;
    std::int64_t m_Now = 0;
    std::uint64_t m_Order = 0;
};
