#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace veska {

/// Sorts [first, last) by `less`, keeping equal elements in their given order, by merging the runs the
/// input already holds: a list that is in order costs one pass (n - 1 comparisons), one in reverse
/// order (no two equal) one pass and a reversal. Runs shorter than `shortRun` are extended by binary
/// insertion, then neighbouring runs are merged pairwise until one is left.
template <class RandomIt, class Less> void stableSortRuns(RandomIt first, RandomIt last, Less less)
{
    using Value = typename std::iterator_traits<RandomIt>::value_type;
    constexpr std::ptrdiff_t shortRun = 32;
    const std::ptrdiff_t count = last - first;
    if (count < 2) {
        return;
    }

    // Run boundaries: run k is [bounds[k], bounds[k + 1]).
    std::vector<std::ptrdiff_t> bounds{0};
    std::ptrdiff_t start = 0;
    while (start < count) {
        std::ptrdiff_t end = start + 1;
        if (end < count && less(first[end], first[start])) {
            // Strictly falling: reversing it keeps the order of equals, since it holds none.
            ++end;
            while (end < count && less(first[end], first[end - 1])) {
                ++end;
            }
            std::reverse(first + start, first + end);
        } else if (end < count) {
            ++end;
            while (end < count && !less(first[end], first[end - 1])) {
                ++end;
            }
        }
        const std::ptrdiff_t wanted = std::min(start + shortRun, count);
        for (; end < wanted; ++end) {
            // After the last equal element, so that equals keep their order.
            RandomIt at = std::upper_bound(first + start, first + end, first[end], less);
            std::rotate(at, first + end, first + end + 1);
        }
        bounds.push_back(end);
        start = end;
    }

    std::vector<Value> buffer;
    while (bounds.size() > 2) {
        std::vector<std::ptrdiff_t> merged{0};
        std::size_t k = 0;
        for (; k + 2 < bounds.size(); k += 2) {
            RandomIt left = first + bounds[k];
            RandomIt middle = first + bounds[k + 1];
            RandomIt right = first + bounds[k + 2];
            // Already in order across the seam: one comparison, nothing moves.
            if (less(*middle, *(middle - 1))) {
                buffer.assign(std::make_move_iterator(left), std::make_move_iterator(middle));
                // Takes from the left run while the right one is not less: equals keep their order.
                auto from = buffer.begin();
                RandomIt into = left;
                RandomIt other = middle;
                while (from != buffer.end() && other != right) {
                    if (less(*other, *from)) {
                        *into++ = std::move(*other++);
                    } else {
                        *into++ = std::move(*from++);
                    }
                }
                std::move(from, buffer.end(), into);
            }
            merged.push_back(bounds[k + 2]);
        }
        if (k + 1 < bounds.size()) {
            merged.push_back(bounds.back()); // an odd run out waits for the next round
        }
        bounds = std::move(merged);
    }
}

} // namespace veska
