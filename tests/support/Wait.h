#pragma once
// Waiting for a condition in tests: no fixed sleeps, a bounded wait that says what it awaited.
#include <chrono>
#include <functional>
#include <string>

namespace testing_support {

// Polls condition until it holds or the timeout passes; answers whether it held. While
// waiting, the calling thread's messages are dispatched (Windows build) so that windows
// of the test's own thread stay responsive.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(20));

} // namespace testing_support
