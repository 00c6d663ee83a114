// Counts the bytes held through malloc in this process, so a benchmark can
// report how much a call needed at its peak. QString's storage goes through
// malloc, not operator new, hence the hook at this level.
#pragma once

#include <cstdint>

namespace MallocCounter {

std::int64_t liveBytes();
std::int64_t peakBytes();
// Starts a new peak at what is live now.
void resetPeak();

} // namespace MallocCounter
