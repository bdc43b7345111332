#include "table/text_list.h"

#include <algorithm>
#include <utility>

namespace veltrano {

TextList::TextList(std::initializer_list<std::string_view> entries)
{
    for (std::string_view entry : entries) {
        push_back(entry);
    }
}

std::string_view TextList::operator[](std::size_t position) const
{
    const std::size_t start = position == 0 ? 0 : m_ends[position - 1];
    return std::string_view(m_bytes).substr(start, m_ends[position] - start);
}

void TextList::push_back(std::string_view entry)
{
    m_bytes.append(entry);
    m_ends.push_back(m_bytes.size());
}

void TextList::writeFromStart(TextList entries)
{
    if (entries.size() >= size()) {
        *this = std::move(entries);
        return;
    }
    // The new entries, then those of this list past them.
    const std::size_t cut = entries.empty() ? 0 : m_ends[entries.size() - 1];
    const std::size_t shift = entries.m_bytes.size();
    entries.m_bytes.append(m_bytes, cut);
    for (std::size_t i = entries.size(); i < size(); ++i) {
        entries.m_ends.push_back(m_ends[i] - cut + shift);
    }
    *this = std::move(entries);
}

void TextList::removeFirst(std::size_t n)
{
    n = std::min(n, size());
    if (n == 0) {
        return;
    }
    const std::size_t cut = m_ends[n - 1];
    m_bytes.erase(0, cut);
    m_ends.erase(m_ends.begin(), m_ends.begin() + static_cast<std::ptrdiff_t>(n));
    for (std::size_t& end : m_ends) {
        end -= cut;
    }
}

}  // namespace veltrano
