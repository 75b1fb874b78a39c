/*
 * Lists layout faults of a window's visible child controls. It collects client-space rectangles,
 * then checks each one against the client area and against every later control.
 */
#include "tests/support/LayoutFaults.h"

#include <algorithm>
#include <utility>

namespace testing_support {

std::vector<std::string> LayoutFaults(HWND window, const std::vector<int>& backgrounds) {
    std::vector<std::pair<int, RECT>> shown;
    RECT client{};
    GetClientRect(window, &client);
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(child);
        // Tests the child's own WS_VISIBLE bit. Background ids are dropped completely, so they
        // take part in neither check.
        if (!(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE) ||
            std::find(backgrounds.begin(), backgrounds.end(), id) != backgrounds.end())
            continue;
        RECT rect{};
        GetWindowRect(child, &rect);
        // Maps both corners from screen to the window's client coordinates.
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
        if (rect.left > rect.right)
            std::swap(rect.left, rect.right); // a mirrored window maps right to left
        shown.emplace_back(id, rect);
    }
    std::vector<std::string> faults;
    for (size_t i = 0; i < shown.size(); ++i) {
        const RECT& a = shown[i].second;
        if (a.left < client.left || a.top < client.top || a.right > client.right || a.bottom > client.bottom)
            faults.push_back(std::to_string(shown[i].first));
        for (size_t j = i + 1; j < shown.size(); ++j) {
            RECT both{};
            // Each pair is checked once, in child order. Controls that only share an edge (a.right
            // == b.left) do not intersect, because right and bottom are exclusive.
            if (IntersectRect(&both, &a, &shown[j].second))
                faults.push_back(std::to_string(shown[i].first) + "/" + std::to_string(shown[j].first));
        }
    }
    return faults;
}

} // namespace testing_support
