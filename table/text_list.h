#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace veltrano {

// A list of byte strings held end to end in one buffer, with where each
// ends: a column of tens of thousands of entries costs two allocations, not
// one an entry.
class TextList final {
public:
    TextList() = default;
    TextList(std::initializer_list<std::string_view> entries);

    std::size_t size() const { return m_ends.size(); }
    bool empty() const { return m_ends.empty(); }
    // The entry at `position`, which must be below size().
    std::string_view operator[](std::size_t position) const;

    void push_back(std::string_view entry);
    // Writes `entries` over positions 0, 1, ...; the entries beyond them stay.
    void writeFromStart(TextList entries);
    // Removes the first `n` entries (all of them when there are fewer).
    void removeFirst(std::size_t n);

    bool operator==(const TextList&) const = default;

private:
    std::string m_bytes;
    std::vector<std::size_t> m_ends;
};

}  // namespace veltrano
