// The list control wrapper on a real list view in a real dialog.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "model/ListViewUIControl.h"
#include "tests/support/ListInput.h"
#include "tests/support/TestDialog.h"

namespace {

using testing_support::ClickRow;
using testing_support::Held;
using testing_support::PressKey;
using testing_support::TestControl;
using testing_support::TestDialog;

constexpr int kList = 1045;
constexpr int kOther = 1262;

class RecordingObserver : public Observer {
public:
    void Update(int subjectId) override { seen.push_back(subjectId); }
    std::vector<int> seen;
};

// Every case runs on a list view that keeps its rows and on one made with LVS_OWNERDATA, whose
// rows the wrapper keeps and hands out as the list paints them: the program's lists are of the
// second kind, and both must behave alike.
class ListViewTest : public ::testing::TestWithParam<DWORD> {
protected:
    ListViewTest()
        : dialog({{L"SysListView32", kList, LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | GetParam(), 5, 5,
                   200, 120, L""},
                  {L"SysListView32", kOther, LVS_REPORT | WS_BORDER | GetParam(), 5, 130, 200, 60, L""}},
                 260, 200) {
        list.Attach(dialog.Window());
        other.Attach(dialog.Window());
        dialog.onNotify = [this](int id, NMHDR* header) {
            list.OnNotify(WM_NOTIFY, id, header);
            other.OnNotify(WM_NOTIFY, id, header);
            dialog.notifyAnswered = list.answered || other.answered;
        };
        for (auto* l : {&list, &other}) {
            l->InsertColumn(0, L"Name", 50);
            l->InsertColumn(1, L"Fax", 50);
        }
    }

    void Fill(ListViewUIControl& l, const std::vector<std::wstring>& names) {
        uint16_t id = 1;
        for (const auto& name : names) {
            const int row = l.AddItem(id++, false);
            l.SetItemText(row, 0, name, false);
            l.SetItemText(row, 1, L"+1 555 " + name, false);
        }
    }

    // What the list view shows, asked of the list view itself.
    static std::vector<std::wstring> Names(const ListViewUIControl& l) {
        std::vector<std::wstring> names;
        const int count = static_cast<int>(SendMessageW(l.ListWindow(), LVM_GETITEMCOUNT, 0, 0));
        for (int row = 0; row < count; ++row) {
            wchar_t text[260] = {};
            ListView_GetItemText(l.ListWindow(), row, 0, text, 260);
            names.push_back(text);
        }
        return names;
    }

    static std::vector<int> Selected(const ListViewUIControl& l) {
        std::vector<int> rows;
        for (int row = l.GetNextSelected(0); row >= 0; row = l.GetNextSelected(row + 1))
            rows.push_back(row);
        return rows;
    }

    TestDialog dialog;
    ListViewUIControl list{kList};
    ListViewUIControl other{kOther};
};

TEST_P(ListViewTest, ConsecutiveSubjectsAreToldApartByNumber) {
    EXPECT_EQ(other.subjectId, list.subjectId + 1);
    RecordingObserver observer;
    list.AddObserver(&observer);
    other.AddObserver(&observer);
    Fill(list, {L"Anna"});
    Fill(other, {L"Bert"});
    other.SelectItem(0);
    list.SelectItem(0);
    TestDialog::Pump();
    EXPECT_EQ(observer.seen, (std::vector<int>{other.subjectId, list.subjectId}));
}

TEST_P(ListViewTest, FlagsFollowARealNotificationSequence) {
    Fill(list, {L"Anna", L"Bert"});
    struct Flags {
        bool doubleClicked, selectionChanged, columnClicked;
        int column;
    };
    std::vector<Flags> seen;
    struct Spy : Observer {
        std::function<void()> onUpdate;
        void Update(int) override { onUpdate(); }
    } spy;
    spy.onUpdate = [&] {
        seen.push_back({list.doubleClicked, list.selectionChanged, list.columnClicked, list.clickedColumn});
    };
    list.AddObserver(&spy);

    // A click on the header of column 1, as the mouse makes it.
    HWND header = reinterpret_cast<HWND>(SendMessageW(list.ListWindow(), LVM_GETHEADER, 0, 0));
    RECT rect = {};
    SendMessageW(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&rect));
    const LPARAM point = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, point);
    SendMessageW(header, WM_LBUTTONUP, 0, point);
    TestDialog::Pump();
    ASSERT_FALSE(seen.empty()) << "no column click reached the observer";
    EXPECT_TRUE(seen.back().columnClicked);
    EXPECT_EQ(seen.back().column, 1);
    EXPECT_FALSE(seen.back().selectionChanged);

    // Then a selection change: the column flag is gone.
    list.SelectItem(1);
    TestDialog::Pump();
    EXPECT_TRUE(seen.back().selectionChanged);
    EXPECT_FALSE(seen.back().columnClicked);

    // A double click on a row.
    RECT rowRect = {};
    rowRect.left = LVIR_BOUNDS;
    SendMessageW(list.ListWindow(), LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&rowRect));
    const LPARAM rowPoint = MAKELPARAM(rowRect.left + 5, (rowRect.top + rowRect.bottom) / 2);
    SendMessageW(list.ListWindow(), WM_LBUTTONDBLCLK, MK_LBUTTON, rowPoint);
    SendMessageW(list.ListWindow(), WM_LBUTTONUP, 0, rowPoint);
    TestDialog::Pump();
    EXPECT_TRUE(seen.back().doubleClicked);
    EXPECT_FALSE(seen.back().selectionChanged);
}

TEST_P(ListViewTest, RowOperations) {
    Fill(list, {L"r0", L"r1", L"r2", L"r3", L"r4"});
    EXPECT_EQ(list.GetItemId(2), 3);
    EXPECT_EQ(list.FindItemById(4), 3);
    EXPECT_EQ(list.FindItemById(99), -1);
    EXPECT_EQ(list.GetItemId(17), 65535);

    list.SelectItem(1);
    list.SelectItem(3);
    EXPECT_EQ(list.GetNextSelected(-1), 1);
    EXPECT_EQ(list.GetNextSelected(1), 1);
    EXPECT_EQ(list.GetNextSelected(2), 3);
    EXPECT_EQ(list.GetNextSelected(4), -1);
    list.DeleteSelectedItems();
    EXPECT_EQ(Names(list), (std::vector<std::wstring>{L"r0", L"r2", L"r4"}));

    Fill(other, {L"X"});
    EXPECT_EQ(list.CopyItemTo(1, other), 0);
    EXPECT_EQ(Names(other), (std::vector<std::wstring>{L"r2", L"X"}));
    EXPECT_EQ(other.GetItemText(0, 1, 260), L"+1 555 r2");
    EXPECT_EQ(other.GetItemId(0), list.GetItemId(1));

    // Ids are 16-bit, also above 32767 (stored sign-extended).
    const int high = list.AddItem(40000, false);
    EXPECT_EQ(list.GetItemId(high), 40000);
    EXPECT_EQ(list.FindItemById(40000), high);

    // Long texts: at most maxChars - 1 characters.
    list.SetItemText(0, 0, std::wstring(60, L'x'), false);
    EXPECT_EQ(list.GetItemText(0, 0, 50).size(), 49u);

    list.DeleteAllItems();
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_TRUE(IsWindowEnabled(list.ListWindow()));
}

TEST_P(ListViewTest, SortsByTextWithoutBracketsIgnoringCase) {
    struct Case {
        std::vector<std::wstring> rows;
        bool descending;
        std::vector<std::wstring> expected;
    } const cases[] = {
        {{L"b", L"[A]", L"c"}, false, {L"[A]", L"b", L"c"}},
        {{L"b", L"[A]", L"c"}, true, {L"c", L"b", L"[A]"}},
        {{L"Carol", L"[bob]", L"alice"}, false, {L"alice", L"[bob]", L"Carol"}},
        {{L"Carol", L"[bob]", L"alice"}, true, {L"Carol", L"[bob]", L"alice"}},
    };
    for (const auto& c : cases) {
        list.DeleteAllItems();
        Fill(list, c.rows);
        list.SortItems(0, c.descending);
        EXPECT_EQ(Names(list), c.expected);
    }
    // Only the first 49 characters count: these two are equal and keep no particular order,
    // while the 49th character decides between the others.
    EXPECT_EQ(ListViewUIControl::SortKey(std::wstring(49, L'a') + L"b"), std::wstring(49, L'a'));
    EXPECT_EQ(ListViewUIControl::SortKey(L"[Sales] team"), L"Sales team");
}

TEST_P(ListViewTest, ColumnsAreMeasuredAgainstTheBaseWidth) {
    ListViewUIControl fresh(kOther);
    fresh.Attach(dialog.Window()); // no columns yet after this? the fixture added two
    while (fresh.GetColumnCount() > 0)
        fresh.DeleteColumn(0);
    fresh.baseWidth = 400;
    fresh.InsertColumn(0, L"Name", 50);
    EXPECT_EQ(SendMessageW(fresh.ListWindow(), LVM_GETCOLUMNWIDTH, 0, 0), 200);
    EXPECT_EQ(fresh.GetColumnCount(), 1);

    ListViewUIControl missing(4711);
    missing.Attach(dialog.Window());
    EXPECT_EQ(missing.GetColumnCount(), -1);
    EXPECT_EQ(missing.AddItem(1, false), -1);
    EXPECT_EQ(missing.GetItemText(0, 0, 50), L"");
}

// The anchor of a range selection (the list view's selection mark) is a row number, which an
// owner-data list view cannot move with its row; it must stay on its row as selection and focus
// do, or the next shift+click selects from a row the person never chose.
TEST_P(ListViewTest, SelectionFocusAndAnchorStayWithTheirRowsWhenRowsMove) {
    constexpr int kAnyRow = -2;
    constexpr int kTheFocusedRow = -3;
    struct Case {
        const char* what;
        std::function<void(ListViewUIControl&, ListViewUIControl&)> change;
        std::vector<std::wstring> rows;
        std::vector<int> selected;
        int focused;
        int anchor;
    };
    const Case cases[] = {
        {"sort descending",
         [](auto& l, auto&) { l.SortItems(0, true); },
         {L"e", L"d", L"c", L"b", L"a"},
         {1, 3},
         3,
         1},
        {"copy to the top",
         [](auto& l, auto& o) { o.CopyItemTo(0, l); },
         {L"x", L"a", L"b", L"c", L"d", L"e"},
         {2, 4},
         2,
         4},
        {"delete above", [](auto& l, auto&) { l.DeleteItem(0); }, {L"b", L"c", L"d", L"e"}, {0, 2}, 0, 2},
        // Where the focus goes when its row is deleted is the list view's business; the anchor,
        // whose row went too, goes with it.
        {"delete the selected",
         [](auto& l, auto&) { l.DeleteSelectedItems(); },
         {L"a", L"c", L"e"},
         {},
         kAnyRow,
         kTheFocusedRow},
        {"delete every row", [](auto& l, auto&) { l.DeleteAllItems(); }, {}, {}, -1, -1},
        {"deselect all", [](auto& l, auto&) { l.DeselectAll(); }, {L"a", L"b", L"c", L"d", L"e"}, {}, -1, -1},
    };
    for (const auto& c : cases) {
        list.DeleteAllItems();
        other.DeleteAllItems();
        Fill(list, {L"a", L"b", L"c", L"d", L"e"});
        Fill(other, {L"x"});
        list.SelectItem(1); // b
        list.SelectItem(3); // d
        ListView_SetItemState(list.ListWindow(), 1, LVIS_FOCUSED, LVIS_FOCUSED);
        ListView_SetSelectionMark(list.ListWindow(), 3);
        c.change(list, other);
        EXPECT_EQ(Names(list), c.rows) << c.what;
        EXPECT_EQ(Selected(list), c.selected) << c.what;
        const int focused = ListView_GetNextItem(list.ListWindow(), -1, LVNI_FOCUSED);
        if (c.focused != kAnyRow) {
            EXPECT_EQ(focused, c.focused) << c.what;
        }
        EXPECT_EQ(ListView_GetSelectionMark(list.ListWindow()),
                  c.anchor == kTheFocusedRow ? focused : c.anchor)
            << c.what;
    }
}

// A range selected with Shift reaches the owner of an owner-data list as one notification for
// the whole range (LVN_ODSTATECHANGED), not as a change of each row: the observers must hear of
// it as of a change of one row, and find the whole range selected when they do.
TEST_P(ListViewTest, ARangeSelectedWithShiftIsASelectionChangeOfTheWholeRange) {
    struct Case {
        const char* what;
        int clicked; // the anchor, made with a plain click
        std::function<bool(HWND)> range;
        std::vector<int> selected;
    };
    const Case cases[] = {
        {"shift+click below", 1, [](HWND l) { return ClickRow(l, 4, Held::Shift); }, {1, 2, 3, 4}},
        {"shift+click above", 3, [](HWND l) { return ClickRow(l, 0, Held::Shift); }, {0, 1, 2, 3}},
        {"shift+End", 2, [](HWND l) { return PressKey(l, VK_END, Held::Shift), true; }, {2, 3, 4, 5}},
        {"shift+Down", 2, [](HWND l) { return PressKey(l, VK_DOWN, Held::Shift), true; }, {2, 3}},
    };
    Fill(list, {L"a", L"b", L"c", L"d", L"e", L"f"});
    std::vector<int> countsTold; // the selected rows at each selection change the observers heard of
    struct Spy : Observer {
        std::function<void()> onUpdate;
        void Update(int) override { onUpdate(); }
    } spy;
    spy.onUpdate = [&] {
        if (list.selectionChanged)
            countsTold.push_back(list.GetSelectedCount());
    };
    list.AddObserver(&spy);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(ClickRow(list.ListWindow(), c.clicked));
        ASSERT_EQ(Selected(list), (std::vector<int>{c.clicked}));
        countsTold.clear();
        ASSERT_TRUE(c.range(list.ListWindow()));
        EXPECT_EQ(Selected(list), c.selected);
        ASSERT_FALSE(countsTold.empty()) << "the observers heard of no selection change";
        EXPECT_EQ(countsTold.back(), static_cast<int>(c.selected.size()));
    }
}

TEST_P(ListViewTest, RowsFilledWhileRedrawingIsOffAreThereWhenAsked) {
    list.SetRedraw(false);
    Fill(list, {L"a", L"b", L"c"});
    list.SelectItem(2); // the model selects a row before it turns redrawing on
    EXPECT_EQ(list.GetSelectedCount(), 1);
    list.SetRedraw(true);
    EXPECT_EQ(Names(list), (std::vector<std::wstring>{L"a", L"b", L"c"}));
    EXPECT_EQ(Selected(list), (std::vector<int>{2}));
}

TEST_P(ListViewTest, TypingALetterInTheListSelectsTheFirstNameWithIt) {
    // Each list keeps its own typed prefix, so each gets one fresh letter.
    const auto type = [](ListViewUIControl& l, wchar_t c) {
        SetFocus(l.ListWindow());
        SendMessageW(l.ListWindow(), WM_CHAR, c, 1); // a repeat count of 1, as a key press has
        TestDialog::Pump();
        return Selected(l);
    };
    Fill(list, {L"Anna", L"bert", L"Carol", L"Cid", L"[Clients]"});
    Fill(other, {L"Anna", L"bert", L"Carol"});
    EXPECT_EQ(type(list, L'c'), (std::vector<int>{2}));
    EXPECT_EQ(type(other, L'B'), (std::vector<int>{1})) << "case is ignored";
}

// Sorting compares collation keys as bytes instead of asking the locale for every pair; both
// must give the same order for every pair of names, or a list would sort differently by how it
// was filled.
TEST(SortOrder, CollationKeysOrderAsTheLocaleComparesTheSortKeys) {
    const std::vector<std::wstring> names = {
        L"",         L"a",          L"A",          L"ab",         L"Ab",      L"abc",
        L"b",        L"Zoe",        L"zoe",        L"ärger",      L"Arger",   L"Ärger",
        L"Müller",   L"Mueller",    L"Muller",     L"Łódź",       L"Lodz",    L"Ångström",
        L"Δέλτα",    L"Αλφα",       L"שלום",       L"אבג",        L"1 Alpha", L"10 Beta",
        L"2 Gamma",  L"Sales team", L"Sales-team", L"Sales_team", L"O'Brien", L"OBrien",
        L" leading", L"trailing ",  L"x y",        L"xy",         L"Ça va",   L"Ca va"};
    const auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const auto& a : names)
        for (const auto& b : names) {
            const std::string keyA = ListViewUIControl::CollationKey(a);
            const std::string keyB = ListViewUIControl::CollationKey(b);
            EXPECT_EQ(sign(keyA.compare(keyB)), sign(ListViewUIControl::CompareSortKeys(a, b)))
                << "\"" << testing::PrintToString(a) << "\" vs \"" << testing::PrintToString(b) << "\"";
        }
}

INSTANTIATE_TEST_SUITE_P(BothKinds, ListViewTest, ::testing::Values(DWORD{0}, DWORD{LVS_OWNERDATA}),
                         [](const auto& info) { return info.param ? "OwnerData" : "StoredRows"; });

// The subclassing mechanism on a plain edit control.
class Recorder : public WindowSubclasser {
public:
    LRESULT WindowProc(HWND, UINT message, WPARAM wParam, LPARAM) override {
        if (message == WM_CHAR && wParam == L'x') {
            skipReplaced = true; // swallow
            return 0;
        }
        if (message == WM_GETTEXTLENGTH) {
            handled = true; // our answer wins over the edit's
            return 777;
        }
        return 0;
    }
};

TEST(WindowSubclasser, DispatchesFirstAndRestoresAtDestruction) {
    TestDialog dialog({{L"Edit", 100, WS_BORDER, 5, 5, 100, 14, L""}});
    HWND edit = dialog.Control(100);
    const auto original = GetWindowLongPtrW(edit, GWLP_WNDPROC);
    {
        Recorder recorder;
        recorder.window = edit;
        ASSERT_TRUE(recorder.Subclass());
        EXPECT_NE(GetPropW(edit, WindowSubclasser::kObjectProperty), nullptr);
        SendMessageW(edit, WM_CHAR, L'a', 0);
        SendMessageW(edit, WM_CHAR, L'x', 0);
        SendMessageW(edit, WM_CHAR, L'b', 0);
        EXPECT_EQ(SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0), 777);
        recorder.Unsubclass();
        wchar_t text[16] = {};
        GetWindowTextW(edit, text, 16);
        EXPECT_STREQ(text, L"ab");
    }
    EXPECT_EQ(GetWindowLongPtrW(edit, GWLP_WNDPROC), original);
    EXPECT_EQ(GetPropW(edit, WindowSubclasser::kProcProperty), nullptr);

    // A window destroyed while subclassed is unsubclassed on its way out.
    Recorder late;
    late.window = edit;
    ASSERT_TRUE(late.Subclass());
    DestroyWindow(edit);
    EXPECT_EQ(late.window, nullptr);
    EXPECT_EQ(late.replacedProc, nullptr);
}

} // namespace
