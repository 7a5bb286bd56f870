/*
 * Answers the bake's two questions, whether Escape is held and the time in milliseconds, with one
 * implementation chosen at build time. On macOS it reads the Carbon key map and the time of day.
 * Elsewhere the constructor tries to acquire the test platform suite; while held, both queries go
 * to it and the destructor releases it. Without the suite, system fallbacks answer.
 */
#include "BakePlatform.h"

#if defined(__APPLE__)

#include <Carbon/Carbon.h>
#include <sys/time.h>

namespace {

// Bit (code mod 8) of byte (code div 8) of the key map.
bool isPressed(unsigned short code) {
    KeyMap map;
    GetKeys(map);
    // For example, code 53 reads bit 5 (53 & 7) of byte 6 (53 >> 3).
    const auto* bytes = reinterpret_cast<const unsigned char*>(map);
    return ((bytes[code >> 3] >> (code & 7)) & 1) != 0;
}

constexpr unsigned short kEscapeKeyCode = 53;

} // namespace

BakePlatform::BakePlatform(const SPBasicSuite* basic) noexcept : basic_(basic) {}
BakePlatform::~BakePlatform() = default;

bool BakePlatform::EscapeDown() const noexcept {
    return isPressed(kEscapeKeyCode);
}

double BakePlatform::Milliseconds() const noexcept {
    timeval now{};
    gettimeofday(&now, nullptr);
    // Seconds and microseconds joined into one millisecond count.
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_usec) / 1000.0;
}

#else

#include "VelmoraTestPlatform.h"

#if defined(_WIN32)
#include <ctime>
#include <windows.h>
#else
#include <chrono>
#endif

namespace {

const VelmoraTestPlatformSuite1* TestSuite(const void* suite) {
    return static_cast<const VelmoraTestPlatformSuite1*>(suite);
}

#if defined(_WIN32)

bool SystemEscapeDown() {
    return GetAsyncKeyState(VK_ESCAPE) != 0;
}

// The C runtime's clock: the process's elapsed time.
double SystemMilliseconds() {
    return static_cast<double>(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
}

#else

bool SystemEscapeDown() {
    return false;
}

double SystemMilliseconds() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

#endif

} // namespace

BakePlatform::BakePlatform(const SPBasicSuite* basic) noexcept : basic_(basic) {
    const void* suite = nullptr;
    if (basic_ != nullptr &&
        basic_->AcquireSuite(kVelmoraTestPlatformSuite, kVelmoraTestPlatformSuiteVersion1,
                             &suite) == kSPNoError) {
        // suite_ stays null unless acquisition succeeded, so the destructor releases only a suite
        // it holds.
        suite_ = suite;
    }
}

BakePlatform::~BakePlatform() {
    if (suite_ != nullptr) {
        basic_->ReleaseSuite(kVelmoraTestPlatformSuite, kVelmoraTestPlatformSuiteVersion1);
    }
}

bool BakePlatform::EscapeDown() const noexcept {
    if (suite_ == nullptr) {
        return SystemEscapeDown();
    }
    A_Boolean down = FALSE;
    if (TestSuite(suite_)->IsEscapeDown(&down) != A_Err_NONE) {
        // A failed query counts as not held; the system is not asked.
        return false;
    }
    return down != FALSE;
}

double BakePlatform::Milliseconds() const noexcept {
    A_FpLong ms = 0.0;
    if (suite_ != nullptr && TestSuite(suite_)->GetMilliseconds(&ms) == A_Err_NONE) {
        return ms;
    }
    // Reached without the suite or when its clock read fails.
    return SystemMilliseconds();
}

#endif
