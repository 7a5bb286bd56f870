// What the bake asks of the operating system: whether Escape is held, and a millisecond clock
// for its time slices. Chosen at build time by the platform: Windows asks GetAsyncKeyState and
// the C runtime's clock (the process's elapsed time), macOS the Carbon key map (key 53) and the
// time of day. Where the stand-in host runs the tests (Linux, and Windows under Wine), a host
// that offers "Velmora Test Platform Suite" drives both instead; without it, Windows asks the
// system and Linux reads a steady clock with Escape never held. The real hosts have no such
// suite.
#pragma once

#include "SPBasic.h"

class BakePlatform {
public:
    // Holds what it acquires (on Linux the host's suite) until it goes.
    explicit BakePlatform(const SPBasicSuite* basic) noexcept;
    ~BakePlatform();
    BakePlatform(const BakePlatform&) = delete;
    BakePlatform& operator=(const BakePlatform&) = delete;

    [[nodiscard]] bool EscapeDown() const noexcept;
    [[nodiscard]] double Milliseconds() const noexcept;

private:
    const SPBasicSuite* basic_ = nullptr;
    const void* suite_ = nullptr;
};
