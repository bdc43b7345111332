/*
 * Overwrites or trims the head of a list in place, leaving the order of the rest alone.
 */
#include "table/text_list.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace veltrano {

void writeFromStart(TextList& list, TextList entries)
{
    if (entries.size() >= list.size()) {
        list = std::move(entries);
        return;
    }
    std::move(entries.begin(), entries.end(), list.begin());
}

void removeFirst(TextList& list, std::size_t n)
{
    // Without the min, an n past the end would form an invalid iterator.
    list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(std::min(n, list.size())));
}

}  // namespace veltrano
