#pragma once
// One list of a store together with the mutex that guards it.
//
// Every store keeps its records in lists of this kind: the loaded list
// (Items) and the pending lists that the windows fill and the store's
// operations drain. The list owns its records (values; each holder keeps its
// own copy). Every access happens while the list's mutex is held:
//  - a window that reads takes Lock(), copies what it needs from the list
//    (begin/end/size/operator[]) and calls Unlock() at once;
//  - the whole-list steps below (Append, TakeAll, ReplaceAll, CopyAll, Edit, ...)
//    take and release the mutex themselves and answer false, changing
//    nothing, when the mutex was not obtained.
// Lock answers 0 when the mutex is obtained; Unlock answers 1 when released
// and 0 (quietly) when the caller does not hold it, so a failure path may
// always call it.
#include "TOSMutexU.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

template <class T>
class TRecordList {
public:
    using TVector = std::vector<T>;

    TRecordList() = default;
    TRecordList(const TRecordList&) = delete;
    TRecordList& operator=(const TRecordList&) = delete;

    int Lock() const
    {
        try {
            return m_Mutex.Lock();
        } catch (...) {
            return -1;
        }
    }
    int Unlock() const { return m_Mutex.Unlock(); }

    // Direct access for a caller that holds the lock.
    TVector& Raw() { return m_List; }
    const TVector& Raw() const { return m_List; }
    typename TVector::iterator begin() { return m_List.begin(); }
    typename TVector::iterator end() { return m_List.end(); }
    typename TVector::const_iterator begin() const { return m_List.begin(); }
    typename TVector::const_iterator end() const { return m_List.end(); }
    std::size_t size() const { return m_List.size(); }
    bool empty() const { return m_List.empty(); }
    T& operator[](std::size_t i) { return m_List[i]; }
    const T& operator[](std::size_t i) const { return m_List[i]; }
    void push_back(const T& rec) { m_List.push_back(rec); }
    void push_back(T&& rec) { m_List.push_back(std::move(rec)); }

    // Appends one record (a window submitting a change).
    bool Append(T rec)
    {
        TGuard g(*this);
        if (!g.Held)
            return false;
        m_List.push_back(std::move(rec));
        return true;
    }

    // Appends records in their order.
    bool AppendAll(TVector recs)
    {
        TGuard g(*this);
        if (!g.Held)
            return false;
        m_List.insert(m_List.end(), std::make_move_iterator(recs.begin()), std::make_move_iterator(recs.end()));
        return true;
    }

    // Drain: moves every record out into out (in list order) and leaves the
    // list empty. out is left empty when the mutex is not obtained.
    bool TakeAll(TVector& out)
    {
        out.clear();
        TGuard g(*this);
        if (!g.Held)
            return false;
        out.swap(m_List);
        return true;
    }

    // Puts records back in front of whatever was appended meanwhile, so that
    // the next drain takes them first and in their order.
    bool PutBack(TVector recs)
    {
        if (recs.empty())
            return true;
        TGuard g(*this);
        if (!g.Held)
            return false;
        recs.insert(recs.end(), std::make_move_iterator(m_List.begin()), std::make_move_iterator(m_List.end()));
        m_List.swap(recs);
        return true;
    }

    // A load: the whole list is replaced at once, so a reader sees either the
    // old list or the whole new one.
    bool ReplaceAll(TVector recs)
    {
        TGuard g(*this);
        if (!g.Held)
            return false;
        m_List.swap(recs);
        return true;   // the old records go with recs
    }

    // A load whose rows were read as number readNo (TPendingStore::ReadNumber):
    // the list is replaced unless a later read replaced it already, so a load
    // that was slower to arrive never puts older rows over newer ones. True
    // in both cases; false when the mutex was not obtained.
    bool ReplaceAll(TVector recs, std::uint64_t readNo)
    {
        TGuard g(*this);
        if (!g.Held)
            return false;
        if (readNo < m_ReadNo)
            return true;
        m_ReadNo = readNo;
        m_List.swap(recs);
        return true;
    }

    // A reader's copy. out is left empty when the mutex is not obtained.
    bool CopyAll(TVector& out) const
    {
        out.clear();
        TGuard g(*this);
        if (!g.Held)
            return false;
        out = m_List;
        return true;
    }

    // A change in memory that is more than one of the steps above: runs edit
    // on the list while holding the mutex. false when the mutex was not
    // obtained or edit threw (what edit changed before it threw stays).
    bool Edit(const std::function<void(TVector& list)>& edit)
    {
        TGuard g(*this);
        if (!g.Held)
            return false;
        try {
            edit(m_List);
        } catch (...) {
            return false;
        }
        return true;
    }

    // The position of the first record that pred accepts; -1 when none
    // does or the mutex is not obtained.
    int IndexOf(const std::function<bool(const T&)>& pred) const
    {
        TGuard g(*this);
        if (!g.Held)
            return -1;
        for (std::size_t i = 0; i < m_List.size(); ++i)
            if (pred(m_List[i]))
                return int(i);
        return -1;
    }

    // The number of records, or 0 when the mutex is not obtained.
    std::size_t Count() const
    {
        TGuard g(*this);
        return g.Held ? m_List.size() : 0;
    }

    // Holds the list's lock for a scope; Held tells whether it was obtained.
    struct TGuard {
        explicit TGuard(const TRecordList& l) : List(l), Held(l.Lock() == 0) {}
        ~TGuard()
        {
            if (Held)
                List.Unlock();
        }
        TGuard(const TGuard&) = delete;
        TGuard& operator=(const TGuard&) = delete;
        const TRecordList& List;
        bool Held;
    };

private:

    mutable TOSMutex m_Mutex;
    TVector m_List;
    std::uint64_t m_ReadNo = 0;   // the read of the rows held (ReplaceAll with a number)
};
