#pragma once
// Where a window's shown controls do not fit it: a control that sticks out of the client area, or
// two that overlap. A template laid out for one reading direction must fit in the other too, and a
// window laid out at one display scale must fit at every other.
#include <windows.h>

#include <string>
#include <vector>

namespace testing_support {

// The shown controls that stick out of the window's client area, as "id", and the pairs that
// overlap, as "id/id". `backgrounds`: controls the others lie on by design (a picture that texts
// are drawn over); their overlaps and their edges are not faults.
std::vector<std::string> LayoutFaults(HWND window, const std::vector<int>& backgrounds = {});

} // namespace testing_support
