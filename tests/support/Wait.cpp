/*
 * Polls a condition against a steady-clock deadline, pumping the calling thread's Windows messages
 * between tries and sleeping ten milliseconds each round.
 */
#include "tests/support/Wait.h"

#include <thread>
#ifdef _WIN32
#include <windows.h>
#endif

namespace testing_support {

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // The condition is checked before the deadline, so one that already holds answers true
        // even with a zero timeout.
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
#ifdef _WIN32
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
#endif
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace testing_support
