// The Escape key and the millisecond clock that the host serves through "Velmora Test Platform
// Suite" (sdk/include/VelmoraTestPlatform.h), driven by tests and the command-line program.
#pragma once

#include <chrono>

namespace host {

struct TestPlatform {
    bool escape_down = false;

    // A real clock (steady time since the host started) unless manual: a manual clock stands at
    // now_ms, moves when a test advances it, and by step_ms after every reading.
    bool manual_clock = false;
    double now_ms = 0.0;
    double step_ms = 0.0;
    int clock_reads = 0;

    void advance(double ms) { now_ms += ms; }

    double read() {
        ++clock_reads;
        if (!manual_clock) {
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                             started_)
                .count();
        }
        const double now = now_ms;
        now_ms += step_ms;
        return now;
    }

private:
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

} // namespace host
