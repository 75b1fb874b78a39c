#pragma once
// Where the rows of a ListViewUIControl live. A plain list view keeps its rows itself
// (StoredListRows); a list view made with LVS_OWNERDATA keeps none (OwnerDataListRows keeps
// them and hands the list the texts of the rows it paints, so that filling a list costs what
// the screen shows rather than what the phonebook holds). Rows are numbered as the user sees
// them; the list view itself keeps which of them are selected and focused in both kinds.
#include <windows.h>

#include <commctrl.h>

#include <cstdint>
#include <string>
#include <vector>

class ListRows {
public:
    static constexpr uint16_t kNoId = 65535;
    static constexpr int kMaxColumns = 6;

    explicit ListRows(HWND list) : list_(list) {}
    virtual ~ListRows() = default;
    ListRows(const ListRows&) = delete;
    ListRows& operator=(const ListRows&) = delete;

    virtual int Count() const = 0;
    // A new last row with item data `id` and `text` in column 0; its number, or -1.
    virtual int Append(uint16_t id, const std::wstring& text, bool redraw) = 0;
    // A new row 0 (the rows below move down with their selection); 0, or -1.
    virtual int InsertAtTop(uint16_t id, const std::wstring& text) = 0;
    virtual void SetText(int row, int column, const std::wstring& text, bool redraw) = 0;
    // The cell's text, at most maxChars - 1 characters; false for a row that does not exist.
    virtual bool Text(int row, int column, int maxChars, std::wstring& text) const = 0;
    virtual uint16_t Id(int row) const = 0;  // kNoId for a row that does not exist
    virtual int Find(uint16_t id) const = 0; // -1 when absent
    // Every row goes; the list is disabled while the list view itself deletes them.
    virtual void DeleteAll() = 0;
    virtual void Delete(int row) = 0;
    virtual void DeleteSelected() = 0;
    // The rows with these numbers (ascending, each once) go, in one pass: a selection of a
    // thousand rows costs what one row does, not a thousand times the rows.
    virtual void DeleteRows(const std::vector<int>& rows) = 0;
    // Orders the rows by their sort keys of `column` (see ListViewUIControl::SortKey).
    virtual void Sort(int column, bool descending) = 0;
    // Brings the list view up to date with the rows, before it is asked about its selection.
    virtual void Settle() const {}
    // Told when the owner turns the list's redrawing on or off; true when the list view itself
    // must be told as well (WM_SETREDRAW).
    virtual bool RedrawSwitched(bool on) {
        (void)on;
        return true;
    }
    // Answers a notification the list sends about its rows; true with *result when it did.
    virtual bool Answer(const NMHDR* header, LRESULT* result) {
        (void)header;
        (void)result;
        return false;
    }
    // True while the rows rearrange the list's selection themselves: the selection changes that
    // the list reports meanwhile are not the user's.
    virtual bool Rearranging() const { return false; }

protected:
    HWND list_;
};
