#pragma once

#include <optional>
#include <ostream>

#include "ledger/expected.h"

namespace veltrano {

// Prints a fault in a test's failure message.
inline void PrintTo(const Fault& fault, std::ostream* os)
{
    *os << "line " << fault.line << ": \"" << fault.text << '"';
}

namespace test {

// The value of `result`, nullopt when it holds a fault: for comparing with an
// expected value or std::nullopt.
template <typename T>
std::optional<T> valueOf(const Expected<T>& result)
{
    return result ? std::optional<T>(*result) : std::nullopt;
}

// The fault of `result`, nullopt when it succeeded.
template <typename T>
std::optional<Fault> faultIn(const Expected<T>& result)
{
    return result ? std::nullopt : std::optional<Fault>(result.error());
}

// The text of the fault of `result`, nullopt when it succeeded.
template <typename T>
std::optional<std::string> faultText(const Expected<T>& result)
{
    return result ? std::nullopt : std::optional<std::string>(result.error().text);
}

}  // namespace test
}  // namespace veltrano
