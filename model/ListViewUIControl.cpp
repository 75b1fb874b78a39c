#include "model/ListViewUIControl.h"

#include <commctrl.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kSortChars = 50;     // a sort key holds at most 49 characters
constexpr int kCopyTextChars = 260;
constexpr int kMaxRowColumns = 6;
constexpr uint16_t kNoId = 65535;

// Item data holds the 16-bit id sign-extended, as the record's signed id reads.
LPARAM IdToParam(uint16_t id) { return static_cast<LPARAM>(static_cast<int16_t>(id)); }

struct SortContext {
    const std::unordered_map<uint16_t, std::wstring>* keys;
    bool descending;
};

int CALLBACK CompareByKeys(LPARAM first, LPARAM second, LPARAM context) {
    const auto* sort = reinterpret_cast<const SortContext*>(context);
    const auto key = [&](LPARAM param) -> const std::wstring& {
        static const std::wstring empty;
        const auto it = sort->keys->find(static_cast<uint16_t>(param));
        return it == sort->keys->end() ? empty : it->second;
    };
    const int order = ListViewUIControl::CompareSortKeys(key(first), key(second));
    return sort->descending ? -order : order;
}

} // namespace

ListViewUIControl::ListViewUIControl(uint16_t id) : controlId(id) {}

void ListViewUIControl::Attach(HWND dialog) {
    dialogWindow = dialog;
    listWindow = GetDlgItem(dialog, controlId);
    if (!listWindow)
        return;
    // Mask 0 sets every extended style: exactly these two are on.
    SendMessageW(listWindow, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    DeleteAllItems();
    const DWORD size = static_cast<DWORD>(SendMessageW(listWindow, LVM_APPROXIMATEVIEWRECT, 1, MAKELPARAM(-1, -1)));
    baseWidth = LOWORD(size);
}

bool ListViewUIControl::OnNotify(UINT message, int fromControlId, const NMHDR* header) {
    if (message != WM_NOTIFY || !header || fromControlId != controlId)
        return false;
    doubleClicked = false;
    selectionChanged = false;
    columnClicked = false;
    if (header->code == LVN_ITEMCHANGED) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
        if (change->uChanged == LVIF_STATE && ((change->uNewState ^ change->uOldState) & LVIS_SELECTED)) {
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
    SendMessageW(listWindow, WM_SETREDRAW, on ? TRUE : FALSE, 0);
    if (on)
        InvalidateRect(listWindow, nullptr, TRUE);
}

int ListViewUIControl::AddItem(uint16_t id, bool redraw, const std::wstring& text) {
    if (!listWindow)
        return -1;
    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = GetItemCount();
    item.pszText = const_cast<wchar_t*>(text.c_str());
    item.lParam = IdToParam(id);
    const int row = static_cast<int>(SendMessageW(listWindow, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    if (row >= 0 && redraw)
        SendMessageW(listWindow, LVM_REDRAWITEMS, row, row);
    return row;
}

void ListViewUIControl::SetItemText(int row, int column, const std::wstring& text, bool redraw) {
    if (!listWindow)
        return;
    LVITEMW item = {};
    item.iSubItem = column;
    item.pszText = const_cast<wchar_t*>(text.c_str());
    SendMessageW(listWindow, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
    if (redraw)
        SendMessageW(listWindow, LVM_REDRAWITEMS, row, row);
}

std::wstring ListViewUIControl::GetItemText(int row, int column, int maxChars, bool* success) const {
    if (success)
        *success = false;
    if (!listWindow || maxChars <= 0 || row < 0 || row >= GetItemCount())
        return {};
    std::wstring buffer(static_cast<size_t>(maxChars), L'\0');
    LVITEMW item = {};
    item.iSubItem = column;
    item.pszText = buffer.data();
    item.cchTextMax = maxChars;
    const int length =
        static_cast<int>(SendMessageW(listWindow, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item)));
    buffer.resize(static_cast<size_t>(length > 0 ? std::min(length, maxChars - 1) : 0));
    if (success)
        *success = true;
    return buffer;
}

uint16_t ListViewUIControl::GetItemId(int row) const {
    if (!listWindow)
        return kNoId;
    LVITEMW item = {};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    if (!SendMessageW(listWindow, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)))
        return kNoId;
    return static_cast<uint16_t>(item.lParam);
}

int ListViewUIControl::FindItemById(uint16_t id) const {
    if (!listWindow)
        return -1;
    LVFINDINFOW find = {};
    find.flags = LVFI_PARAM;
    find.lParam = IdToParam(id);
    return static_cast<int>(SendMessageW(listWindow, LVM_FINDITEMW, static_cast<WPARAM>(-1),
                                         reinterpret_cast<LPARAM>(&find)));
}

int ListViewUIControl::GetNextSelected(int from) const {
    if (!listWindow)
        return -1;
    // The list searches after its start row; start one before to include `from` itself.
    const int start = from <= 0 ? -1 : from - 1;
    return static_cast<int>(SendMessageW(listWindow, LVM_GETNEXTITEM, static_cast<WPARAM>(start), LVNI_SELECTED));
}

int ListViewUIControl::GetItemCount() const {
    return listWindow ? static_cast<int>(SendMessageW(listWindow, LVM_GETITEMCOUNT, 0, 0)) : 0;
}

int ListViewUIControl::GetSelectedCount() const {
    return listWindow ? static_cast<int>(SendMessageW(listWindow, LVM_GETSELECTEDCOUNT, 0, 0)) : 0;
}

void ListViewUIControl::SelectItem(int row) {
    if (!listWindow)
        return;
    LVITEMW item = {};
    item.stateMask = LVIS_SELECTED;
    item.state = LVIS_SELECTED;
    SendMessageW(listWindow, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
}

void ListViewUIControl::DeselectAll() {
    if (!listWindow)
        return;
    LVITEMW item = {};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(listWindow, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
}

void ListViewUIControl::DeleteAllItems() {
    if (!listWindow)
        return;
    const BOOL wasDisabled = EnableWindow(listWindow, FALSE);
    SendMessageW(listWindow, LVM_DELETEALLITEMS, 0, 0);
    if (!wasDisabled)
        EnableWindow(listWindow, TRUE);
}

void ListViewUIControl::DeleteItem(int row) {
    if (listWindow)
        SendMessageW(listWindow, LVM_DELETEITEM, row, 0);
}

void ListViewUIControl::DeleteSelectedItems() {
    if (!listWindow)
        return;
    // Last to first keeps the numbers of the rows still to visit.
    for (int row = GetItemCount() - 1; row >= 0; --row) {
        if (SendMessageW(listWindow, LVM_GETITEMSTATE, row, LVIS_SELECTED) & LVIS_SELECTED)
            DeleteItem(row);
    }
}

int ListViewUIControl::CopyItemTo(int row, ListViewUIControl& target) const {
    if (!listWindow || !target.listWindow)
        return -1;
    std::wstring text = GetItemText(row, 0, kCopyTextChars);
    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = 0;
    item.pszText = text.data();
    item.lParam = IdToParam(GetItemId(row));
    const int newRow =
        static_cast<int>(SendMessageW(target.listWindow, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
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
    const int result = CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), static_cast<int>(a.size()),
                                      b.c_str(), static_cast<int>(b.size()));
    return result == 0 ? _wcsicmp(a.c_str(), b.c_str()) : result - CSTR_EQUAL;
}

void ListViewUIControl::SortItems(int column, bool descending) {
    if (!listWindow)
        return;
    // Each row's text is read once and looked up by id while sorting, instead of finding both
    // rows and reading their texts for every comparison: the same order, without the scans.
    std::unordered_map<uint16_t, std::wstring> keys;
    const int rows = GetItemCount();
    keys.reserve(static_cast<size_t>(rows));
    for (int row = 0; row < rows; ++row)
        keys.emplace(GetItemId(row), SortKey(GetItemText(row, column, kSortChars)));
    SortContext context{&keys, descending};
    SendMessageW(listWindow, LVM_SORTITEMS, reinterpret_cast<WPARAM>(&context),
                 reinterpret_cast<LPARAM>(&CompareByKeys));
}
