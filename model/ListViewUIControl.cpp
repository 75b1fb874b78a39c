#include "model/ListViewUIControl.h"

#include <commctrl.h>

#include <algorithm>

#include "model/OwnerDataListRows.h"
#include "model/StoredListRows.h"

namespace {

constexpr int kSortChars = 50; // a sort key holds at most 49 characters
constexpr int kCopyTextChars = 260;
constexpr int kMaxRowColumns = ListRows::kMaxColumns;
constexpr uint16_t kNoId = ListRows::kNoId;

// True when the notification tells of rows whose selection changed: one row, or every row (-1),
// in LVN_ITEMCHANGED; a range of rows of an owner-data list in LVN_ODSTATECHANGED, which is how
// such a list tells of a shift+click or a shift+arrow instead of a notification per row.
bool ChangesSelection(const NMHDR* header) {
    if (header->code == LVN_ITEMCHANGED) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
        return change->uChanged == LVIF_STATE && ((change->uNewState ^ change->uOldState) & LVIS_SELECTED);
    }
    if (header->code == LVN_ODSTATECHANGED) {
        const auto* change = reinterpret_cast<const NMLVODSTATECHANGE*>(header);
        return ((change->uNewState ^ change->uOldState) & LVIS_SELECTED) != 0;
    }
    return false;
}

} // namespace

ListViewUIControl::ListViewUIControl(uint16_t id) : controlId(id) {}

ListViewUIControl::~ListViewUIControl() = default;

bool ListViewUIControl::AsksForRows(const NMHDR* header) {
    return header && (header->code == LVN_GETDISPINFOW || header->code == LVN_ODFINDITEMW ||
                      header->code == LVN_ODCACHEHINT);
}

bool ListViewUIControl::IsOwnerData() const {
    return listWindow && (GetWindowLongPtrW(listWindow, GWL_STYLE) & LVS_OWNERDATA) != 0;
}

void ListViewUIControl::Attach(HWND dialog) {
    dialogWindow = dialog;
    listWindow = GetDlgItem(dialog, controlId);
    if (!listWindow)
        return;
    // A list view takes LVS_OWNERDATA only when it is made, so the template decides who keeps the rows.
    if (IsOwnerData()) {
        rows = std::make_unique<OwnerDataListRows>(listWindow);
        // Texts are asked for in the list's notification format, which it settled with the dialog
        // while both were being made (Wine's dialogs answer ANSI there); names in any script
        // need the wide questions.
        SendMessageW(listWindow, LVM_SETUNICODEFORMAT, TRUE, 0);
    } else {
        rows = std::make_unique<StoredListRows>(listWindow);
    }
    // Mask 0 sets every extended style: exactly these two are on.
    SendMessageW(listWindow, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    DeleteAllItems();
    const DWORD size =
        static_cast<DWORD>(SendMessageW(listWindow, LVM_APPROXIMATEVIEWRECT, 1, MAKELPARAM(-1, -1)));
    baseWidth = LOWORD(size);
}

bool ListViewUIControl::OnNotify(UINT message, int fromControlId, const NMHDR* header) {
    if (message != WM_NOTIFY || !header || fromControlId != controlId)
        return false;
    doubleClicked = false;
    selectionChanged = false;
    columnClicked = false;
    answered = false;
    if (rows) {
        LRESULT result = 0;
        if (rows->Answer(header, &result)) {
            SetWindowLongPtrW(dialogWindow, DWLP_MSGRESULT, result);
            answered = true;
            return false;
        }
    }
    if (header->code == LVN_ITEMCHANGED || header->code == LVN_ODSTATECHANGED) {
        if (rows && rows->Rearranging())
            return false; // the rows moving the selection with them, not the user
        if (ChangesSelection(header)) {
            selectionChanged = true;
            NotifyObservers();
            return true;
        }
    } else if (header->code == NM_DBLCLK) {
        doubleClicked = true;
        NotifyObservers();
        return true;
    } else if (header->code == LVN_COLUMNCLICK) {
        const auto* click = reinterpret_cast<const NMLISTVIEW*>(header);
        if (click->iItem == -1) {
            columnClicked = true;
            clickedColumn = click->iSubItem;
            NotifyObservers();
        }
    }
    return false;
}

void ListViewUIControl::SetRedraw(bool on) {
    if (!listWindow)
        return;
    if (rows->RedrawSwitched(on))
        SendMessageW(listWindow, WM_SETREDRAW, on ? TRUE : FALSE, 0);
    if (on)
        InvalidateRect(listWindow, nullptr, TRUE);
}

int ListViewUIControl::AddItem(uint16_t id, bool redraw, const std::wstring& text) {
    return listWindow ? rows->Append(id, text, redraw) : -1;
}

void ListViewUIControl::SetItemText(int row, int column, const std::wstring& text, bool redraw) {
    if (listWindow)
        rows->SetText(row, column, text, redraw);
}

std::wstring ListViewUIControl::GetItemText(int row, int column, int maxChars, bool* success) const {
    std::wstring text;
    const bool read = listWindow && maxChars > 0 && rows->Text(row, column, maxChars, text);
    if (success)
        *success = read;
    return read ? text : std::wstring();
}

uint16_t ListViewUIControl::GetItemId(int row) const {
    return listWindow ? rows->Id(row) : kNoId;
}

int ListViewUIControl::FindItemById(uint16_t id) const {
    return listWindow ? rows->Find(id) : -1;
}

int ListViewUIControl::GetNextSelected(int from) const {
    if (!listWindow)
        return -1;
    rows->Settle();
    // The list searches after its start row; start one before to include `from` itself.
    const int start = from <= 0 ? -1 : from - 1;
    return static_cast<int>(
        SendMessageW(listWindow, LVM_GETNEXTITEM, static_cast<WPARAM>(start), LVNI_SELECTED));
}

int ListViewUIControl::GetItemCount() const {
    return listWindow ? rows->Count() : 0;
}

int ListViewUIControl::GetSelectedCount() const {
    if (!listWindow)
        return 0;
    rows->Settle();
    return static_cast<int>(SendMessageW(listWindow, LVM_GETSELECTEDCOUNT, 0, 0));
}

void ListViewUIControl::SelectItem(int row) {
    if (!listWindow)
        return;
    rows->Settle();
    // The first row selected anchors a range, as a click on it would.
    const bool first = SendMessageW(listWindow, LVM_GETSELECTEDCOUNT, 0, 0) == 0;
    LVITEMW item = {};
    item.stateMask = LVIS_SELECTED;
    item.state = LVIS_SELECTED;
    if (SendMessageW(listWindow, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item)) && first)
        SetAnchor(row);
}

void ListViewUIControl::FocusItem(int row) {
    if (!listWindow)
        return;
    rows->Settle();
    LVITEMW item = {};
    item.stateMask = LVIS_FOCUSED;
    item.state = LVIS_FOCUSED;
    SendMessageW(listWindow, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
}

void ListViewUIControl::DeselectAll() {
    if (!listWindow)
        return;
    rows->Settle();
    LVITEMW item = {};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(listWindow, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
    // Nothing selected, nothing to extend: a shift+click then starts where it clicks.
    SetAnchor(-1);
}

void ListViewUIControl::DeleteAllItems() {
    if (!listWindow)
        return;
    rows->DeleteAll();
    SetAnchor(-1);
}

void ListViewUIControl::DeleteItem(int row) {
    if (!listWindow)
        return;
    const uint16_t anchor = AnchorId();
    rows->Delete(row);
    KeepAnchorOn(anchor);
}

void ListViewUIControl::DeleteItems(const std::vector<int>& rowNumbers) {
    if (!listWindow)
        return;
    const uint16_t anchor = AnchorId();
    rows->DeleteRows(rowNumbers);
    KeepAnchorOn(anchor);
}

void ListViewUIControl::DeleteSelectedItems() {
    if (!listWindow)
        return;
    const uint16_t anchor = AnchorId();
    rows->DeleteSelected();
    KeepAnchorOn(anchor);
}

int ListViewUIControl::CopyItemTo(int row, ListViewUIControl& target) const {
    if (!listWindow || !target.listWindow)
        return -1;
    const uint16_t anchor = target.AnchorId();
    const int newRow = target.rows->InsertAtTop(GetItemId(row), GetItemText(row, 0, kCopyTextChars));
    target.KeepAnchorOn(anchor);
    if (newRow < 0)
        return -1;
    const int columns = std::min({GetColumnCount(), target.GetColumnCount(), kMaxRowColumns});
    for (int column = 1; column < columns; ++column)
        target.SetItemText(newRow, column, GetItemText(row, column, kCopyTextChars), false);
    return newRow;
}

void ListViewUIControl::InsertColumn(int index, const std::wstring& title, unsigned widthPercent) {
    if (!listWindow)
        return;
    LVCOLUMNW column = {};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = LVCFMT_LEFT;
    column.cx = 1;
    column.pszText = const_cast<wchar_t*>(title.c_str());
    column.iSubItem = index;
    SendMessageW(listWindow, LVM_INSERTCOLUMNW, index, reinterpret_cast<LPARAM>(&column));
    ++columnCount;
    SendMessageW(listWindow, LVM_SETCOLUMNWIDTH, index, LVSCW_AUTOSIZE_USEHEADER);
    if (baseWidth == 0)
        baseWidth = static_cast<unsigned>(SendMessageW(listWindow, LVM_GETCOLUMNWIDTH, index, 0));
    if (widthPercent != 0) {
        const auto width = static_cast<uint16_t>(widthPercent * baseWidth / 100);
        SendMessageW(listWindow, LVM_SETCOLUMNWIDTH, index, width);
    } else {
        SendMessageW(listWindow, LVM_SETCOLUMNWIDTH, index, LVSCW_AUTOSIZE_USEHEADER);
    }
}

void ListViewUIControl::DeleteColumn(int index) {
    if (listWindow && SendMessageW(listWindow, LVM_DELETECOLUMN, index, 0) && columnCount > 0)
        --columnCount;
}

int ListViewUIControl::GetColumnCount() const {
    if (!listWindow)
        return -1;
    // The header control counts the columns in one message; asking the list for column after
    // column until it says no cost a message per column on every read of a row's text.
    if (const HWND header = reinterpret_cast<HWND>(SendMessageW(listWindow, LVM_GETHEADER, 0, 0))) {
        const LRESULT headerCount = SendMessageW(header, HDM_GETITEMCOUNT, 0, 0);
        if (headerCount >= 0)
            return static_cast<int>(headerCount);
    }
    int count = 0;
    for (;; ++count) {
        LVCOLUMNW column = {};
        column.mask = LVCF_FMT;
        if (!SendMessageW(listWindow, LVM_GETCOLUMNW, count, reinterpret_cast<LPARAM>(&column)))
            return count;
    }
}

void ListViewUIControl::SetColumnWidth(int column, int width) {
    if (listWindow)
        SendMessageW(listWindow, LVM_SETCOLUMNWIDTH, column, width);
}

std::wstring ListViewUIControl::SortKey(const std::wstring& cellText) {
    std::wstring key;
    for (wchar_t c : cellText.substr(0, kSortChars - 1))
        if (c != L'[' && c != L']')
            key.push_back(c);
    return key;
}

int ListViewUIControl::CompareSortKeys(const std::wstring& a, const std::wstring& b) {
    const int result = CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(),
                                      static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()));
    return result == 0 ? _wcsicmp(a.c_str(), b.c_str()) : result - CSTR_EQUAL;
}

std::string ListViewUIControl::CollationKey(const std::wstring& sortKey) {
    const DWORD flags = LCMAP_SORTKEY | NORM_IGNORECASE;
    const int size = static_cast<int>(sortKey.size());
    const int needed = LCMapStringW(LOCALE_USER_DEFAULT, flags, sortKey.c_str(), size, nullptr, 0);
    std::string key(static_cast<size_t>(std::max(needed, 0)), '\0');
    if (needed <= 0 || LCMapStringW(LOCALE_USER_DEFAULT, flags, sortKey.c_str(), size,
                                    reinterpret_cast<LPWSTR>(key.data()), needed) <= 0) {
        // No key from the locale: the text itself, lower-cased, still orders case-insensitively.
        key.clear();
        for (wchar_t c : sortKey) {
            const auto lower = static_cast<uint16_t>(towlower(c));
            key.push_back(static_cast<char>(lower >> 8));
            key.push_back(static_cast<char>(lower & 0xFF));
        }
        return key;
    }
    // The key ends in a zero byte that compares as nothing.
    if (!key.empty() && key.back() == '\0')
        key.pop_back();
    return key;
}

void ListViewUIControl::SortItems(int column, bool descending) {
    if (!listWindow)
        return;
    const uint16_t anchor = AnchorId();
    rows->Sort(column, descending);
    KeepAnchorOn(anchor);
}

uint16_t ListViewUIControl::AnchorId() const {
    const int row = static_cast<int>(SendMessageW(listWindow, LVM_GETSELECTIONMARK, 0, 0));
    return row >= 0 ? rows->Id(row) : kNoId;
}

void ListViewUIControl::KeepAnchorOn(uint16_t id) {
    rows->Settle();
    int row = id == kNoId ? -1 : rows->Find(id);
    // Its row went: the focus, where the next key press moves from, else the first selected row.
    if (row < 0)
        row = static_cast<int>(
            SendMessageW(listWindow, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
    if (row < 0)
        row = static_cast<int>(
            SendMessageW(listWindow, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    SetAnchor(row);
}

void ListViewUIControl::SetAnchor(int row) {
    SendMessageW(listWindow, LVM_SETSELECTIONMARK, 0, row);
}
