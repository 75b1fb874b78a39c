// Laying the program's real dialog templates out again at another DPI. The dialog manager's own
// layout of each template is the reference: our layout at the DPI the dialog was made for must
// leave every control where the dialog manager put it, and a change of DPI there and back must
// end exactly where the dialog started.
#include "resources/ResourceIds.h"
#include "toolkit/DialogDpiLayout.h"
#include "toolkit/WindowDpi.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

INT_PTR CALLBACK QuietProcedure(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// Every control's rectangle in its dialog's client coordinates, and its font's height, in the
// order the controls were made (ids repeat: the labels share one).
struct ControlPlace {
    int id;
    RECT rect;
    LONG fontHeight;
    bool operator==(const ControlPlace& o) const {
        return id == o.id && EqualRect(&rect, &o.rect) && fontHeight == o.fontHeight;
    }
};

std::ostream& operator<<(std::ostream& out, const ControlPlace& p) {
    return out << p.id << " (" << p.rect.left << "," << p.rect.top << ")-(" << p.rect.right << ","
               << p.rect.bottom << ") font " << p.fontHeight;
}

LONG FontHeightOf(HWND window) {
    LOGFONTW font{};
    const auto handle = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    return handle && GetObjectW(handle, sizeof font, &font) ? font.lfHeight : 0;
}

std::vector<ControlPlace> Places(HWND dialog) {
    std::vector<ControlPlace> places;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT rect{};
        GetWindowRect(child, &rect);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
        if (rect.left > rect.right)
            std::swap(rect.left, rect.right); // a mirrored dialog maps right to left
        places.push_back({GetDlgCtrlID(child), rect, FontHeightOf(child)});
    }
    return places;
}

RECT WindowRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

struct Template {
    UINT id;
    const char* name;
};

const Template kTemplates[] = {
    {IDD_MAIN, "main window"},
    {IDD_MAIN_RTL, "main window, right to left"},
    {IDD_ENTRY_EDITOR, "entry editor"},
    {IDD_ENTRY_EDITOR_RTL, "entry editor, right to left"},
    {IDD_GROUP_EDITOR, "group editor"},
    {IDD_MEMBER_PICKER_RTL, "member picker, right to left"},
    {IDD_CSV_SETTINGS, "CSV dialog"},
    {IDD_CSV_SETTINGS_RTL, "CSV dialog, right to left"},
    {IDD_CONVERT_PHONEBOOK, "conversion prompt"},
    {IDD_ABOUT_RTL, "about box, right to left"},
    {IDD_STORE_NOTICE, "notice"},
    {IDD_WORK_PROGRESS, "progress"},
};

class DialogDpiLayoutTest : public ::testing::Test {
protected:
    DialogDpiLayoutTest() {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
        InitCommonControlsEx(&controls);
        owner_ = CreateWindowExW(0, L"Static", L"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    }
    ~DialogDpiLayoutTest() override { DestroyWindow(owner_); }

    HWND Make(UINT templateId) {
        return CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId), owner_, QuietProcedure, 0);
    }

    HWND owner_ = nullptr;
};

TEST_F(DialogDpiLayoutTest, LaidOutAtItsOwnDpiEveryControlStaysWhereTheDialogManagerPutIt) {
    for (const Template& t : kTemplates) {
        SCOPED_TRACE(t.name);
        HWND dialog = Make(t.id);
        ASSERT_NE(dialog, nullptr);
        const std::vector<ControlPlace> made = Places(dialog);
        DialogDpiLayout layout;
        ASSERT_TRUE(layout.Attach(dialog, GetModuleHandleW(nullptr), t.id));
        // The base units we measure are the dialog manager's.
        RECT units{0, 0, 4, 8};
        MapDialogRect(dialog, &units);
        EXPECT_EQ(layout.BaseUnits().cx, units.right);
        EXPECT_EQ(layout.BaseUnits().cy, units.bottom);

        ASSERT_TRUE(layout.Apply(layout.Dpi(), false));
        EXPECT_EQ(Places(dialog), made);
        DestroyWindow(dialog);
    }
}

TEST_F(DialogDpiLayoutTest, ThereAndBackAgainEndsWhereItStartedAtTheSuggestedRectangles) {
    const UINT system = WindowDpi::Of(owner_);
    const UINT other = system * 2;
    for (const Template& t : kTemplates) {
        SCOPED_TRACE(t.name);
        HWND dialog = Make(t.id);
        ASSERT_NE(dialog, nullptr);
        // Shown, as a window a person moves to another monitor is: its painting is held back
        // while it is laid out, and must come back.
        ShowWindow(dialog, SW_SHOWNOACTIVATE);
        const std::vector<ControlPlace> made = Places(dialog);
        const RECT start = WindowRect(dialog);
        DialogDpiLayout layout;
        ASSERT_TRUE(layout.Attach(dialog, GetModuleHandleW(nullptr), t.id));

        RECT suggested{start.left + 5, start.top + 7, start.left + 5 + 2 * (start.right - start.left),
                       start.top + 7 + 2 * (start.bottom - start.top)};
        layout.OnDpiChanged(MAKEWPARAM(other, other), reinterpret_cast<LPARAM>(&suggested));
        const RECT there = WindowRect(dialog);
        EXPECT_TRUE(EqualRect(&there, &suggested));
        EXPECT_EQ(WindowDpi::Of(dialog), other);
        EXPECT_EQ(WindowDpi::Of(GetWindow(dialog, GW_CHILD)), other) << "a control follows its dialog";
        const std::vector<ControlPlace> doubled = Places(dialog);
        ASSERT_EQ(doubled.size(), made.size());
        for (size_t i = 0; i < made.size(); ++i) {
            // The template's 8 points at twice the DPI (rounded as a point size is); the places
            // grow with the base units, which the font's metrics round: about twice.
            if (made[i].fontHeight != 0) { // pictures and icons keep no font
                EXPECT_EQ(doubled[i].fontHeight, -MulDiv(8, static_cast<int>(other), 72)) << made[i];
            }
            const LONG width = made[i].rect.right - made[i].rect.left;
            const LONG grown = doubled[i].rect.right - doubled[i].rect.left;
            if (width > 10) {
                EXPECT_NEAR(static_cast<double>(grown) / width, 2.0, 0.25) << made[i] << " became " << doubled[i];
            }
        }

        layout.OnDpiChanged(MAKEWPARAM(system, system), reinterpret_cast<LPARAM>(&start));
        const RECT back = WindowRect(dialog);
        EXPECT_TRUE(EqualRect(&back, &start));
        EXPECT_EQ(Places(dialog), made);
        EXPECT_TRUE(IsWindowVisible(dialog));
        EXPECT_TRUE(GetUpdateRect(dialog, nullptr, FALSE)) << "painted anew once laid out";
        DestroyWindow(dialog);
    }
}

TEST_F(DialogDpiLayoutTest, ADialogOpensAtItsOwnersDpi) {
    const UINT system = WindowDpi::Of(owner_);
    HWND reference = Make(IDD_ENTRY_EDITOR);
    ASSERT_NE(reference, nullptr);
    RECT referenceClient{};
    GetClientRect(reference, &referenceClient);
    const LONG referenceFont = FontHeightOf(GetDlgItem(reference, IDOK));
    DestroyWindow(reference);

    WindowDpi::Record(owner_, system * 3 / 2, {0, 0});
    HWND dialog = Make(IDD_ENTRY_EDITOR);
    ASSERT_NE(dialog, nullptr);
    DialogDpiLayout layout;
    ASSERT_TRUE(layout.Attach(dialog, GetModuleHandleW(nullptr), IDD_ENTRY_EDITOR));
    EXPECT_EQ(layout.Dpi(), system * 3 / 2);
    EXPECT_FALSE(IsWindowVisible(dialog)) << "laid out before it is shown, it stays hidden until then";
    EXPECT_EQ(FontHeightOf(GetDlgItem(dialog, IDOK)), WindowDpi::FontHeight(8, system * 3 / 2));
    EXPECT_NE(FontHeightOf(GetDlgItem(dialog, IDOK)), referenceFont);
    // The dialog itself takes the template's size at the owner's DPI.
    RECT client{};
    GetClientRect(dialog, &client);
    EXPECT_NEAR(static_cast<double>(client.right) / referenceClient.right, 1.5, 0.15);
    EXPECT_NEAR(static_cast<double>(client.bottom) / referenceClient.bottom, 1.5, 0.15);
    const RECT expected = layout.ToPixels({0, 0, 214, 225});
    EXPECT_EQ(client.right, expected.right);
    EXPECT_EQ(client.bottom, expected.bottom);
    DestroyWindow(dialog);
    WindowDpi::Forget(owner_);
}

TEST_F(DialogDpiLayoutTest, ADialogThatIsNotItsTemplateIsLeftAsItIs) {
    HWND dialog = Make(IDD_ENTRY_EDITOR);
    ASSERT_NE(dialog, nullptr);
    // A control made by code before the layout came: the pairing with the template fails.
    CreateWindowExW(0, L"Static", L"", WS_CHILD, 0, 0, 5, 5, dialog, reinterpret_cast<HMENU>(4321), nullptr, nullptr);
    SetWindowPos(GetDlgItem(dialog, 4321), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    const std::vector<ControlPlace> made = Places(dialog);
    DialogDpiLayout layout;
    EXPECT_FALSE(layout.Attach(dialog, GetModuleHandleW(nullptr), IDD_ENTRY_EDITOR));
    EXPECT_FALSE(layout.Apply(192, true));
    EXPECT_EQ(Places(dialog), made);

    DialogDpiLayout missing;
    EXPECT_FALSE(missing.Attach(dialog, GetModuleHandleW(nullptr), 9999));
    DestroyWindow(dialog);
}

} // namespace
