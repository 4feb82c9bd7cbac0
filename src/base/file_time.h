#pragma once
// Times of files and of the clock as the host reports them.
#include <cstdint>
#include <ctime>
#include <string>

namespace lq {

// Whole seconds times 1000 plus nanoseconds / 1,000,000; 0 before 1970.
uint64_t millis_since_epoch(const struct timespec& t);

// The wall clock now as a decimal count of nanoseconds since 1970 ("0"
// before 1970); names temporary and set-aside files.
std::string nanos_since_epoch_text();
// The same count for a given time.
std::string nanos_text(const struct timespec& t);

}  // namespace lq
