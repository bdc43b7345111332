#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace veltrano {

// A column of byte strings, as a list shows them.
using TextList = std::vector<std::string>;

// Writes `entries` over positions 0, 1, ... of `list`; the entries beyond them stay.
void writeFromStart(TextList& list, TextList entries);
// Removes the first `n` entries of `list` (all of them when there are fewer).
void removeFirst(TextList& list, std::size_t n);

}  // namespace veltrano
