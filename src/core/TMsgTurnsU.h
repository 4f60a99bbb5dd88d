#pragma once
// Turns of the request queue's in-order messages. The queue numbers every
// message of an in-order code as a worker takes it (1, 2, 3 ... in queue
// order); a worker waits for its message's turn before it handles it and
// passes the turn on when the part that must keep queue order is done. So
// those parts run one at a time, in the order the messages were queued,
// while everything else the workers do goes on beside them.
//
// Every turn that is handed out must be passed exactly once, or the turns
// after it wait for ever: the worker loop passes a turn its handler did not.
// At most one waiter per turn; a waiter spins briefly, then sleeps on a bell
// of its own (one of kBells, chosen by the turn), so that passing a turn
// wakes only the worker whose turn comes next.
#include <array>
#include <atomic>
#include <cstdint>

class TMsgTurns {
public:
    static constexpr unsigned kBells = 64;

    // Waits until every turn before this one has been passed.
    void Wait(std::uint64_t turn);
    // Lets the next turn in; the caller holds this turn.
    void Pass(std::uint64_t turn);
    // The turn that may go now (tests).
    std::uint64_t Next() const { return m_Next.load(); }
    // One pause of a spinning wait (the queue's takers spin this way too).
    static void Relax();

private:
    std::atomic<std::uint64_t> m_Next{1};
    std::array<std::atomic<std::uint32_t>, kBells> m_Bells{};
};
