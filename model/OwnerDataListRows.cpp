/*
 * Keeps the rows of an owner-data list view in a vector and answers the list's questions about
 * them, while the list view itself holds only a row count, the selection and the focus. Every
 * change of rows marks the count stale, and Settle passes it to the list: at once while redrawing
 * is on, otherwise when redrawing comes back or a change by row number needs it. Changes that move
 * rows save the selection and focus by id, then put them back on the rows with those ids, with
 * rearranging_ raised (reported by Rearranging) while they do. Answer serves LVN_GETDISPINFOW and
 * LVN_ODFINDITEMW from the vector.
 */
#include "model/OwnerDataListRows.h"

#include <algorithm>
#include <climits>
#include <numeric>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "model/ListViewUIControl.h"

namespace {

// Only the bits in `mask` change; row -1 applies the state to every row of the list.
void SetState(HWND list, int row, UINT state, UINT mask) {
    LVITEMW item = {};
    item.state = state;
    item.stateMask = mask;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// `after` -1 searches from the first row; the result is -1 when no later row matches.
int NextItem(HWND list, int after, UINT flags) {
    return static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(after), flags));
}

} // namespace

// Runs before any step that reads the list's selection by row number, so that the list's row count
// matches rows_ first.
void OwnerDataListRows::Settle() const {
    if (!countStale_)
        return;
    countStale_ = false;
    // The scroll position stays; the rows are painted anew when redrawing allows (SetRedraw
    // invalidates the list), so the same number of rows needs no word to the list at all.
    const auto count = static_cast<int>(rows_.size());
    // NOSCROLL keeps the scroll position and NOINVALIDATEALL spares a repaint of every row.
    if (SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0) != count)
        SendMessageW(list_, LVM_SETITEMCOUNT, static_cast<WPARAM>(count),
                     LVSICF_NOSCROLL | LVSICF_NOINVALIDATEALL);
    if (backToTop_) {
        // As after deleting every row: a new listing starts at its top.
        backToTop_ = false;
        // Row 0 exists only in a non-empty list; an empty refill just clears the flag.
        if (!rows_.empty())
            SendMessageW(list_, LVM_ENSUREVISIBLE, 0, FALSE);
    }
}

// The list view is left alone: nothing reaches it while redrawing is off but selection changes
// (the rows wait here until Settle), and WM_SETREDRAW costs more than a whole fill under Wine,
// whose default handling shows and hides the window for it.
bool OwnerDataListRows::RedrawSwitched(bool on) {
    // This flag decides whether Append passes the new count at once or leaves it stale for Settle,
    // and how DeleteAll empties the list.
    redrawOff_ = !on;
    if (on)
        Settle();
    return false;
}

int OwnerDataListRows::Append(uint16_t id, const std::wstring& text, bool redraw) {
    // Row numbers are ints, so a row past INT_MAX could not be named; such an append is refused
    // with -1.
    if (rows_.size() >= static_cast<size_t>(INT_MAX))
        return -1;
    Row row;
    row.id = id;
    row.texts[0] = text;
    rows_.push_back(std::move(row));
    countStale_ = true;
    // The new row's number: after five rows the sixth is row 5.
    const int added = Count() - 1;
    // While redrawing is off the count stays stale, so a fill of a thousand appends reaches the
    // list as one LVM_SETITEMCOUNT.
    if (!redrawOff_)
        Settle();
    if (redraw)
        SendMessageW(list_, LVM_REDRAWITEMS, added, added);
    return added;
}

int OwnerDataListRows::InsertAtTop(uint16_t id, const std::wstring& text) {
    // The list's row numbers must match rows_ before the selection is read by row number.
    Settle();
    // Every row moves down one, but the list's selection stays on row numbers, so it is saved by
    // id.
    const Selection selection = SaveSelection();
    Row row;
    row.id = id;
    row.texts[0] = text;
    rows_.insert(rows_.begin(), std::move(row));
    countStale_ = true;
    Settle();
    // Only after the list knows the new count, so that row numbers up to the last are valid; the
    // new row starts unselected.
    RestoreSelection(selection);
    InvalidateRect(list_, nullptr, FALSE);
    return 0;
}

void OwnerDataListRows::SetText(int row, int column, const std::wstring& text, bool redraw) {
    // A row or column out of range is ignored.
    if (!Valid(row) || column < 0 || column >= kMaxColumns)
        return;
    rows_[static_cast<size_t>(row)].texts[column] = text;
    if (redraw)
        SendMessageW(list_, LVM_REDRAWITEMS, row, row);
}

// False only for a row out of range; a bad column or a maxChars of zero or less still succeeds
// with empty text. With maxChars 50 at most 49 characters come back.
bool OwnerDataListRows::Text(int row, int column, int maxChars, std::wstring& text) const {
    text.clear();
    if (!Valid(row))
        return false;
    if (column >= 0 && column < kMaxColumns && maxChars > 0) {
        const std::wstring& cell = rows_[static_cast<size_t>(row)].texts[column];
        text = cell.substr(0, static_cast<size_t>(maxChars - 1));
    }
    return true;
}

uint16_t OwnerDataListRows::Id(int row) const {
    return Valid(row) ? rows_[static_cast<size_t>(row)].id : kNoId;
}

int OwnerDataListRows::Find(uint16_t id) const {
    // A linear scan; with a repeated id the first row holding it is found.
    const auto it = std::find_if(rows_.begin(), rows_.end(), [id](const Row& row) { return row.id == id; });
    return it == rows_.end() ? -1 : static_cast<int>(it - rows_.begin());
}

void OwnerDataListRows::DeleteAll() {
    rows_.clear();
    if (!redrawOff_) {
        countStale_ = false;
        // EnableWindow returns nonzero when the list was already disabled, and then the list is
        // left disabled afterwards.
        const BOOL wasDisabled = EnableWindow(list_, FALSE);
        SendMessageW(list_, LVM_DELETEALLITEMS, 0, 0);
        if (!wasDisabled)
            EnableWindow(list_, TRUE);
        return;
    }
    // A refill follows (redrawing is off for it): the list learns the new number of rows in one
    // step and never passes through none, so its scroll bar does not go and come back, a frame
    // change that costs more than the whole fill under Wine. What deleting would clear goes too.
    ++rearranging_;
    // Clears the selection and focus of every row with rearranging_ raised, as deleting all items
    // would have cleared them.
    SetState(list_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    --rearranging_;
    countStale_ = true;
    backToTop_ = true;
}

void OwnerDataListRows::Delete(int row) {
    if (!Valid(row))
        return;
    Settle();
    Selection selection = SaveSelection();
    const uint16_t gone = rows_[static_cast<size_t>(row)].id;
    // The deleted row's selection goes with it; a focus on it finds no row afterwards when ids are
    // unique.
    std::erase(selection.selected, gone);
    rows_.erase(rows_.begin() + row);
    countStale_ = true;
    Settle();
    RestoreSelection(selection);
    InvalidateRect(list_, nullptr, FALSE);
}

void OwnerDataListRows::DeleteRows(const std::vector<int>& rows) {
    Settle();
    // Flags by position, so repeated or unordered row numbers do no harm and invalid ones are
    // skipped.
    std::vector<bool> gone(rows_.size(), false);
    std::unordered_set<uint16_t> goneIds;
    for (int row : rows) {
        if (!Valid(row))
            continue;
        gone[static_cast<size_t>(row)] = true;
        goneIds.insert(rows_[static_cast<size_t>(row)].id);
    }
    // No valid row given: the list and the selection are left untouched.
    if (goneIds.empty())
        return;
    // The selection and focus of the rows that stay stay with them.
    Selection selection = SaveSelection();
    std::erase_if(selection.selected, [&goneIds](uint16_t id) { return goneIds.count(id) != 0; });
    // Compacts in one pass, keeping the order: deleting rows 1 and 3 of rows 0 to 4 leaves the old
    // rows 0, 2 and 4 as rows 0, 1 and 2.
    size_t kept = 0;
    for (size_t row = 0; row < rows_.size(); ++row) {
        if (gone[row])
            continue;
        if (kept != row)
            rows_[kept] = std::move(rows_[row]);
        ++kept;
    }
    rows_.resize(kept);
    countStale_ = true;
    Settle();
    RestoreSelection(selection);
    InvalidateRect(list_, nullptr, FALSE);
}

void OwnerDataListRows::DeleteSelected() {
    Settle();
    std::vector<int> selected;
    // Row numbers come ascending, as the list reports them.
    for (int row = NextItem(list_, -1, LVNI_SELECTED); Valid(row); row = NextItem(list_, row, LVNI_SELECTED))
        selected.push_back(row);
    // Only the focus survives: every selected row goes.
    DeleteRows(selected);
}

void OwnerDataListRows::Sort(int column, bool descending) {
    // Fewer than two rows or a column out of range: nothing moves.
    if (column < 0 || column >= kMaxColumns || rows_.size() < 2)
        return;
    Settle();
    const Selection selection = SaveSelection();
    std::vector<std::string> keys;
    keys.reserve(rows_.size());
    for (const Row& row : rows_)
        keys.push_back(ListViewUIControl::CollationKey(ListViewUIControl::SortKey(row.texts[column])));
    std::vector<size_t> order(rows_.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Stable: rows with equal keys keep the order they had, whichever way the sort goes.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return descending ? keys[b] < keys[a] : keys[a] < keys[b]; });
    std::vector<Row> sorted;
    sorted.reserve(rows_.size());
    for (size_t index : order)
        sorted.push_back(std::move(rows_[index]));
    // The count stays the same, so no Settle is needed before putting the selection back.
    rows_ = std::move(sorted);
    RestoreSelection(selection);
    InvalidateRect(list_, nullptr, FALSE);
}

OwnerDataListRows::Selection OwnerDataListRows::SaveSelection() const {
    Selection selection;
    // Valid stops the walk at -1 as well as at any row number past rows_.
    for (int row = NextItem(list_, -1, LVNI_SELECTED); Valid(row); row = NextItem(list_, row, LVNI_SELECTED))
        selection.selected.push_back(rows_[static_cast<size_t>(row)].id);
    const int focused = NextItem(list_, -1, LVNI_FOCUSED);
    if (Valid(focused))
        selection.focused = rows_[static_cast<size_t>(focused)].id;
    // False means there is nothing to restore, and RestoreSelection then leaves the list
    // untouched.
    selection.any = !selection.selected.empty() || selection.focused != kNoId;
    return selection;
}

void OwnerDataListRows::RestoreSelection(const Selection& selection) {
    if (!selection.any)
        return;
    ++rearranging_;
    // Everything is cleared first, so a row that was not saved ends unselected.
    SetState(list_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    std::unordered_map<uint16_t, int> rowOf;
    rowOf.reserve(rows_.size());
    for (size_t row = 0; row < rows_.size(); ++row)
        rowOf.emplace(rows_[row].id, static_cast<int>(row));
    for (uint16_t id : selection.selected) {
        if (const auto it = rowOf.find(id); it != rowOf.end())
            SetState(list_, it->second, LVIS_SELECTED, LVIS_SELECTED);
    }
    if (const auto it = rowOf.find(selection.focused); it != rowOf.end())
        SetState(list_, it->second, LVIS_FOCUSED, LVIS_FOCUSED);
    --rearranging_;
}

int OwnerDataListRows::FindText(const wchar_t* prefix, bool whole, int start, bool wrap) const {
    const int length = prefix ? static_cast<int>(wcslen(prefix)) : 0;
    if (length == 0 || rows_.empty())
        return -1;
    const int count = Count();
    // A start outside 0 to count is pulled in. With wrap, every row is visited once starting
    // there: for ten rows and start 7, rows 7, 8, 9, then 0 to 6. Without wrap only rows from
    // start to the end are visited.
    start = std::clamp(start, 0, count);
    const int steps = wrap ? count : count - start;
    for (int step = 0; step < steps; ++step) {
        const int row = (start + step) % count;
        const std::wstring& name = rows_[static_cast<size_t>(row)].texts[0];
        // Only column 0 is searched; the first `length` characters must match ignoring case, and
        // `whole` also requires the same length.
        if (static_cast<int>(name.size()) >= length && (!whole || static_cast<int>(name.size()) == length) &&
            CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, name.c_str(), length, prefix, length) ==
                CSTR_EQUAL)
            return row;
    }
    return -1;
}

bool OwnerDataListRows::Answer(const NMHDR* header, LRESULT* result) {
    if (header->code == LVN_GETDISPINFOW) {
        auto* info = const_cast<NMLVDISPINFOW*>(reinterpret_cast<const NMLVDISPINFOW*>(header));
        LVITEMW& item = info->item;
        // Only when the list asks for text and gives a buffer to fill.
        if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
            std::wstring text;
            // Text stops at cchTextMax - 1 characters, so the terminator always fits; an invalid
            // row writes an empty string.
            Text(item.iItem, item.iSubItem, item.cchTextMax, text);
            std::copy(text.begin(), text.end(), item.pszText);
            item.pszText[text.size()] = L'\0';
        }
        *result = 0;
        return true;
    }
    if (header->code == LVN_ODFINDITEMW) {
        const auto* find = reinterpret_cast<const NMLVFINDITEMW*>(header);
        if (find->lvfi.flags & LVFI_PARAM)
            *result = Find(static_cast<uint16_t>(find->lvfi.lParam));
        else if (find->lvfi.flags & (LVFI_STRING | LVFI_PARTIAL))
            *result = FindText(find->lvfi.psz, !(find->lvfi.flags & LVFI_PARTIAL), find->iStart,
                               (find->lvfi.flags & LVFI_WRAP) != 0);
        else
            *result = -1;
        return true;
    }
    // False: not a question about rows, so the caller handles it.
    return false;
}
