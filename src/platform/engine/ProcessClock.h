#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

// How long this process has been running, by the kernel's own record of when it started (which
// counts the program's loading and linking, before any of its code runs), and the time on the
// monotonic clock that other processes read too (a launcher comparing with its own exec time).
class ProcessClock final {
public:
    ProcessClock() = delete;

    // Seconds on CLOCK_MONOTONIC, the clock of std::chrono::steady_clock.
    static double monotonicSeconds();

    // Milliseconds since the kernel started this process, to its clock tick (10 ms on most
    // Linux systems); nothing where the kernel does not say.
    static std::optional<double> millisSinceStart();

    // The start time field of a /proc/<pid>/stat line, in clock ticks after boot. The program's
    // name (in parentheses, second field) may hold spaces and parentheses itself: the fields are
    // counted from the last ")".
    static std::optional<std::uint64_t> startTicks(std::string_view statLine);
};

}  // namespace engine
