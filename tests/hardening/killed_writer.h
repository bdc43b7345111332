#pragma once

#include <cstdint>
#include <functional>

#include <sys/types.h>

#include "ledger/expected.h"

namespace veltrano::test {

// A writer killed part way: its process, and the number of the last write it
// reported finished.
struct Killed {
    pid_t child = 0;
    std::uint32_t reported = 0;
};

// Forks a child that runs `write(report)`: it writes without end, sending the
// number of each finished write over the pipe `report`. Kills it with SIGKILL
// after `delayMicroseconds` and reaps it. `reported` is `held` when the child
// reported no write. The fault: the pipe or the child could not be made, or
// the child ended before the kill.
Expected<Killed> killWhileWriting(const std::function<void(int report)>& write, int delayMicroseconds,
                                  std::uint32_t held);

}  // namespace veltrano::test
