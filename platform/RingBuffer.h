#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>
#include <type_traits>

namespace veska {

/// A fixed-size queue between exactly one producer thread and one consumer thread (one of them may be
/// the real-time audio thread). Its storage is allocated once, at construction; push and pop never
/// allocate, lock or wait: they move what fits and say how much that was. The storage is left as it
/// comes (a slot is only ever read after it was written), so a large queue costs no memory until used.
template <typename T> class RingBuffer {
    static_assert(std::is_trivially_copyable_v<T>, "items are copied on the real-time thread");

public:
    explicit RingBuffer(std::size_t capacity)
        : m_capacity(capacity + 1), m_items(std::make_unique_for_overwrite<T[]>(capacity + 1))
    {
    }

    std::size_t capacity() const { return m_capacity - 1; }

    /// Either side: items waiting to be read (a lower bound for the producer, exact for the consumer).
    std::size_t size() const
    {
        const std::size_t w = m_write.load(std::memory_order_acquire);
        const std::size_t r = m_read.load(std::memory_order_acquire);
        return w >= r ? w - r : w + m_capacity - r;
    }

    /// Producer: room left (exact for the producer).
    std::size_t space() const { return capacity() - size(); }

    /// Producer: copies up to `count` items in; returns how many went in.
    std::size_t push(const T* items, std::size_t count)
    {
        const std::size_t w = m_write.load(std::memory_order_relaxed);
        const std::size_t n = std::min(count, space());
        const std::size_t first = std::min(n, m_capacity - w);
        std::copy_n(items, first, m_items.get() + w);
        std::copy_n(items + first, n - first, m_items.get());
        m_write.store((w + n) % m_capacity, std::memory_order_release);
        return n;
    }

    /// Consumer: copies up to `count` items out; returns how many came out.
    std::size_t pop(T* out, std::size_t count)
    {
        const std::size_t n = peek(out, count);
        drop(n);
        return n;
    }

    /// Consumer: copies up to `count` items out without taking them.
    std::size_t peek(T* out, std::size_t count) const
    {
        const std::size_t r = m_read.load(std::memory_order_relaxed);
        const std::size_t n = std::min(count, size());
        const std::size_t first = std::min(n, m_capacity - r);
        std::copy_n(m_items.get() + r, first, out);
        std::copy_n(m_items.get(), n - first, out + first);
        return n;
    }

    /// Consumer: the oldest item, or null when the queue is empty. Valid until the next drop.
    const T* front() const
    {
        return size() == 0 ? nullptr : m_items.get() + m_read.load(std::memory_order_relaxed);
    }

    /// Consumer: discards up to `count` of the oldest items.
    void drop(std::size_t count)
    {
        const std::size_t r = m_read.load(std::memory_order_relaxed);
        const std::size_t n = std::min(count, size());
        m_read.store((r + n) % m_capacity, std::memory_order_release);
    }

private:
    const std::size_t m_capacity; // one slot stays free to tell full from empty
    std::unique_ptr<T[]> m_items;
    alignas(64) std::atomic<std::size_t> m_write{0};
    alignas(64) std::atomic<std::size_t> m_read{0};
};

} // namespace veska
