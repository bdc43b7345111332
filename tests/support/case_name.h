#pragma once

#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace veltrano::test {

// Names each parameterised test after its case's `name`.
struct CaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& param) const
    {
        return param.param.name;
    }
};

// Shows a case by its name where GoogleTest prints a parameter (also in the
// test list that CTest reads), instead of its bytes. Brought into a test's
// namespace with `using test::PrintTo;`.
template <typename Case>
requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

}  // namespace veltrano::test
