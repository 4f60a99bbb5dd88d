#pragma once
// A read-only value that its copies share: copying one costs a reference,
// never the value. The value is never changed in place (Set and assignment
// put a new one in, which the other copies do not see), so each holder sees
// its copy exactly as a deep copy would behave, while a large record that
// many holders keep (a megabyte of projection material in the store, the
// editor and the quick panel; a delegate seated in fifty agenda items) is in
// memory once.
//
// Copies may live on different threads, as std::shared_ptr allows; one
// object is not written from two threads at once. A default value reads as
// an empty T.
#include <memory>
#include <utility>

template <typename T>
class TSharedValue {
public:
    TSharedValue() = default;
    // Implicit, so that a T is handed over where a shared value is kept.
    TSharedValue(T value) : m_Value(std::make_shared<const T>(std::move(value))) {}

    const T& Get() const { return m_Value ? *m_Value : Empty(); }
    const T& operator*() const { return Get(); }
    const T* operator->() const { return &Get(); }
    operator const T&() const { return Get(); }

    void Set(T value) { m_Value = std::make_shared<const T>(std::move(value)); }
    // Whether both hold the very same value (not only equal ones).
    bool SharesWith(const TSharedValue& other) const { return m_Value == other.m_Value; }

    friend bool operator==(const TSharedValue& a, const TSharedValue& b)
    {
        return a.m_Value == b.m_Value || a.Get() == b.Get();
    }
    friend bool operator==(const TSharedValue& a, const T& b) { return a.Get() == b; }

private:
    static const T& Empty()
    {
        static const T empty{};
        return empty;
    }
    std::shared_ptr<const T> m_Value;
};
