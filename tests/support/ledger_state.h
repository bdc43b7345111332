#pragma once

#include <string>

#include <gtest/gtest.h>

#include "ledger/day_ledger.h"

namespace veltrano::test {

// Whether two states are the same in every field and every slot, used or not;
// on a difference, the first one found.
::testing::AssertionResult sameState(const DayLedger& a, const DietRecords& ra, const DayLedger& b,
                                     const DietRecords& rb);

}  // namespace veltrano::test
