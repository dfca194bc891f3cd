#pragma once
// The growable array behind TkitoList and TkitoIntegerList: elements, Count, Capacity
// and four change events. It never owns what its elements point to. Invariant:
// 0 <= Count <= Capacity <= MaxListSize; every index or size error throws KitoError.
#include "kito/KitoError.h"

#include <functional>
#include <vector>

namespace kito {

inline constexpr int MaxListSize = 134217727;

template <typename Derived, typename T>
class GrowableList {
public:
    using ListEvent = std::function<void(Derived& list)>;
    using ElementEvent = std::function<void(Derived& list, T element)>;

    ListEvent OnChange;
    ElementEvent OnAdd;     // after an element is added or inserted
    ElementEvent OnDelete;  // after an element is removed, with that element
    ListEvent OnClear;

    GrowableList() = default;
    GrowableList(const GrowableList&) = delete;
    GrowableList& operator=(const GrowableList&) = delete;
    // The final classes clear themselves (with events) in their own destructors, while
    // they are still whole for the event handlers.
    virtual ~GrowableList() = default;

    int Count() const { return m_count; }
    int Capacity() const { return int(m_items.size()); }

    virtual void Error(const char* message) const { throw KitoError(message); }

    // By 4 below 5, by 8 below 9, else by 16: 4, 8, 16, 32, 48, ...
    virtual void Grow()
    {
        const int capacity = Capacity();
        SetCapacity(capacity + (capacity < 5 ? 4 : capacity < 9 ? 8 : 16));
    }

    virtual int Add(T element)
    {
        if (m_count == Capacity())
            Grow();
        m_items[m_count] = element;
        ++m_count;
        fireAdd(element);
        return m_count - 1;
    }

    virtual void Clear()
    {
        m_count = 0;
        std::vector<T>().swap(m_items);
        if (OnClear)
            OnClear(self());
        fireChange();
    }

    virtual void Delete(int index)
    {
        checkIndex(index);
        const T element = m_items[index];
        m_items.erase(m_items.begin() + index);
        m_items.push_back(T{});
        --m_count;
        if (OnDelete)
            OnDelete(self(), element);
        fireChange();
    }

    virtual void Exchange(int i, int j)
    {
        checkIndex(i);
        checkIndex(j);
        std::swap(m_items[i], m_items[j]);
    }

    virtual void Insert(int index, T element)
    {
        if (index < 0 || index > m_count)
            Error("List index out of bounds");
        if (m_count == Capacity())
            Grow();
        m_items.pop_back();
        m_items.insert(m_items.begin() + index, element);
        ++m_count;
        fireAdd(element);
    }

    virtual void Move(int current, int newIndex)
    {
        if (current == newIndex)
            return;
        checkIndex(newIndex);
        const T element = GetItem(current);
        Delete(current);
        Insert(newIndex, element);
    }

    virtual int Remove(T element)
    {
        const int index = IndexOf(element);
        if (index >= 0)
            Delete(index);
        return index;
    }

    T GetItem(int index) const
    {
        checkIndex(index);
        return m_items[index];
    }

    int IndexOf(T element) const
    {
        for (int i = 0; i < m_count; ++i) {
            if (m_items[i] == element)
                return i;
        }
        return -1;
    }

    void SetCapacity(int capacity)
    {
        if (capacity < m_count || capacity > MaxListSize)
            Error("List capacity out of bounds");
        m_items.resize(capacity);
        m_items.shrink_to_fit();
    }

    // New places are zero; no events.
    void SetCount(int count)
    {
        if (count < 0 || count > MaxListSize)
            Error("List count out of bounds");
        if (count > Capacity())
            SetCapacity(count);
        for (int i = m_count; i < count; ++i)
            m_items[i] = T{};
        m_count = count;
    }

protected:
    Derived& self() { return static_cast<Derived&>(*this); }

private:
    void checkIndex(int index) const
    {
        if (index < 0 || index >= m_count)
            Error("List index out of bounds");
    }
    void fireAdd(T element)
    {
        if (OnAdd)
            OnAdd(self(), element);
        fireChange();
    }
    void fireChange()
    {
        if (OnChange)
            OnChange(self());
    }

    std::vector<T> m_items;  // sized to Capacity; places from Count on are unused
    int m_count = 0;
};

} // namespace kito
