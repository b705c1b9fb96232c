#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <type_traits>

namespace veska {

/// Hands a value from one writer thread to one reader thread without either of them ever waiting.
///
/// Three slots: the writer fills its back slot and swaps it with the middle one; the reader swaps the
/// middle one into its front slot only when the writer has published something since. Each side owns
/// the slot it holds, so a value is never read while it is half written and the reader always sees one
/// whole value (the latest one published before its swap). Nothing allocates, nothing locks.
template <typename T> class TripleBuffer {
    static_assert(std::is_trivially_copyable_v<T>, "the slots are copied on the real-time thread");

public:
    explicit TripleBuffer(const T& initial = T{}) { m_slots.fill(initial); }

    /// Writer side: publish a new value.
    void write(const T& value)
    {
        m_slots[m_back] = value;
        const std::uint8_t previous = m_middle.exchange(m_back | freshBit, std::memory_order_acq_rel);
        m_back = previous & indexMask;
    }

    /// Reader side: the latest published value (or the one read before, when nothing new came).
    const T& read()
    {
        if (m_middle.load(std::memory_order_relaxed) & freshBit) {
            const std::uint8_t previous = m_middle.exchange(m_front, std::memory_order_acq_rel);
            m_front = previous & indexMask;
        }
        return m_slots[m_front];
    }

private:
    static constexpr std::uint8_t freshBit = 0x4;
    static constexpr std::uint8_t indexMask = 0x3;

    std::array<T, 3> m_slots{};
    std::uint8_t m_back = 0;               // writer's own
    std::uint8_t m_front = 1;              // reader's own
    std::atomic<std::uint8_t> m_middle{2}; // shared: index and "fresh" bit
};

} // namespace veska
