#include "model/StoredListRows.h"

#include <algorithm>
#include <unordered_map>

#include "model/ListViewUIControl.h"

namespace {

constexpr int kSortChars = 50; // a sort key holds at most 49 characters

// Item data holds the 16-bit id sign-extended, as the record's signed id reads.
LPARAM IdToParam(uint16_t id) {
    return static_cast<LPARAM>(static_cast<int16_t>(id));
}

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

int StoredListRows::Count() const {
    return static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0));
}

int StoredListRows::Insert(int at, uint16_t id, const std::wstring& text) {
    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = at;
    item.pszText = const_cast<wchar_t*>(text.c_str());
    item.lParam = IdToParam(id);
    return static_cast<int>(SendMessageW(list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

int StoredListRows::Append(uint16_t id, const std::wstring& text, bool redraw) {
    const int row = Insert(Count(), id, text);
    if (row >= 0 && redraw)
        SendMessageW(list_, LVM_REDRAWITEMS, row, row);
    return row;
}

int StoredListRows::InsertAtTop(uint16_t id, const std::wstring& text) {
    return Insert(0, id, text);
}

void StoredListRows::SetText(int row, int column, const std::wstring& text, bool redraw) {
    LVITEMW item = {};
    item.iSubItem = column;
    item.pszText = const_cast<wchar_t*>(text.c_str());
    SendMessageW(list_, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
    if (redraw)
        SendMessageW(list_, LVM_REDRAWITEMS, row, row);
}

bool StoredListRows::Text(int row, int column, int maxChars, std::wstring& text) const {
    text.clear();
    if (row < 0 || row >= Count())
        return false;
    std::wstring buffer(static_cast<size_t>(maxChars), L'\0');
    LVITEMW item = {};
    item.iSubItem = column;
    item.pszText = buffer.data();
    item.cchTextMax = maxChars;
    const int length =
        static_cast<int>(SendMessageW(list_, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item)));
    buffer.resize(static_cast<size_t>(length > 0 ? std::min(length, maxChars - 1) : 0));
    text = std::move(buffer);
    return true;
}

uint16_t StoredListRows::Id(int row) const {
    LVITEMW item = {};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    if (!SendMessageW(list_, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)))
        return kNoId;
    return static_cast<uint16_t>(item.lParam);
}

int StoredListRows::Find(uint16_t id) const {
    LVFINDINFOW find = {};
    find.flags = LVFI_PARAM;
    find.lParam = IdToParam(id);
    return static_cast<int>(
        SendMessageW(list_, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
}

void StoredListRows::DeleteAll() {
    const BOOL wasDisabled = EnableWindow(list_, FALSE);
    SendMessageW(list_, LVM_DELETEALLITEMS, 0, 0);
    if (!wasDisabled)
        EnableWindow(list_, TRUE);
}

void StoredListRows::Delete(int row) {
    SendMessageW(list_, LVM_DELETEITEM, row, 0);
}

void StoredListRows::DeleteRows(const std::vector<int>& rows) {
    // Last to first keeps the numbers of the rows still to go; the list view itself shifts the
    // rows below each one, which only lists without owner data pay for.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        Delete(*row);
}

void StoredListRows::DeleteSelected() {
    // Last to first keeps the numbers of the rows still to visit.
    for (int row = Count() - 1; row >= 0; --row) {
        if (SendMessageW(list_, LVM_GETITEMSTATE, row, LVIS_SELECTED) & LVIS_SELECTED)
            Delete(row);
    }
}

void StoredListRows::Sort(int column, bool descending) {
    // Each row's text is read once and looked up by id while sorting, instead of finding both
    // rows and reading their texts for every comparison: the same order, without the scans.
    std::unordered_map<uint16_t, std::wstring> keys;
    const int rows = Count();
    keys.reserve(static_cast<size_t>(rows));
    std::wstring text;
    for (int row = 0; row < rows; ++row) {
        Text(row, column, kSortChars, text);
        keys.emplace(Id(row), ListViewUIControl::SortKey(text));
    }
    SortContext context{&keys, descending};
    SendMessageW(list_, LVM_SORTITEMS, reinterpret_cast<WPARAM>(&context),
                 reinterpret_cast<LPARAM>(&CompareByKeys));
}
