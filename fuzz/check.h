#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace veltrano::fuzz {

// Stops the run with a message when a property does not hold; libFuzzer keeps
// the input that did it.
inline void Check(bool holds, std::string_view property)
{
    if (!holds) {
        std::fprintf(stderr, "property broken: %.*s\n", static_cast<int>(property.size()), property.data());
        std::abort();
    }
}

}  // namespace veltrano::fuzz
