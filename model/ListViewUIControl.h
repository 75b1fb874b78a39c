#pragma once
// A report-style list view of a dialog template, seen as rows with 16-bit record ids and up to
// six text columns. The owning dialog forwards the list's notifications to OnNotify; the control
// sets one of three public flags saying what the user did and tells its observers.
// A list made with LVS_OWNERDATA (every list of the program) gets its rows' texts from here as it
// paints them; OnNotify answers those questions too, so the owning dialog must forward every
// notification of the list and, for type-ahead, return `answered` from its dialog procedure.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/ListRows.h"

#include "model/ObserverSubject.h"
#include "toolkit/WindowSubclasser.h"

class ListViewUIControl : public ObserverSubject, public WindowSubclasser {
public:
    explicit ListViewUIControl(uint16_t controlId);
    ~ListViewUIControl() override;

    // Finds the list in `dialog`, sets its extended styles to full-row selection and grid lines,
    // empties it and measures its base width.
    void Attach(HWND dialog);

    // Handles one notification of the list (message must be WM_NOTIFY); true when it was a
    // selection change or a double click that the observers were told about.
    bool OnNotify(UINT message, int fromControlId, const NMHDR* header);

    void SetRedraw(bool on);
    int AddItem(uint16_t id, bool redraw, const std::wstring& text = std::wstring());
    void SetItemText(int row, int column, const std::wstring& text, bool redraw);
    // At most maxChars - 1 characters; empty (and success false) when the list refuses.
    std::wstring GetItemText(int row, int column, int maxChars, bool* success = nullptr) const;
    uint16_t GetItemId(int row) const;   // 65535 when the list cannot tell
    int FindItemById(uint16_t id) const; // -1 when absent
    int GetNextSelected(int from) const; // -1 behaves as 0; -1 when none
    int GetItemCount() const;            // 0 without a list
    int GetSelectedCount() const;
    void SelectItem(int row); // selected, not focused; the first row selected anchors a range
    void FocusItem(int row);  // the row the arrow keys move from (no other row keeps the focus)
    void DeselectAll();       // the range anchor goes too
    void DeleteAllItems();
    void DeleteItem(int row);
    void DeleteSelectedItems();
    // The rows with these numbers (ascending, each once), in one pass.
    void DeleteItems(const std::vector<int>& rowNumbers);
    // Inserts a copy of `row` (item data, columns 0 to 5 as far as both lists have them) at the
    // top of `target`; the new row (0) or -1 when the target refuses it.
    int CopyItemTo(int row, ListViewUIControl& target) const;
    void InsertColumn(int index, const std::wstring& title, unsigned widthPercent);
    void DeleteColumn(int index);
    int GetColumnCount() const; // -1 without a list
    void SetColumnWidth(int column, int width);
    // Sorts the rows by the texts of `column` without "[" and "]", case-insensitively, on their
    // first 49 characters.
    void SortItems(int column, bool descending);

    // The text that sorting compares for a cell text (brackets removed, at most 49 characters).
    static std::wstring SortKey(const std::wstring& cellText);
    // Case-insensitive comparison of two sort keys as the user's language orders them.
    static int CompareSortKeys(const std::wstring& a, const std::wstring& b);
    // The same order as bytes: two collation keys compare (as byte strings) as CompareSortKeys
    // compares their sort keys. Sorting a thousand rows makes some ten thousand comparisons, and
    // comparing bytes is far cheaper than asking the locale each time (under Wine most of a
    // refresh's time went there).
    static std::string CollationKey(const std::wstring& sortKey);

    HWND ListWindow() const { return listWindow; }
    // True for the notifications in which an owner-data list asks for its rows' texts or for a
    // type-ahead match: frequent while it paints, and no action of the user.
    static bool AsksForRows(const NMHDR* header);
    bool IsOwnerData() const;

    uint16_t controlId;
    HWND listWindow = nullptr;
    HWND dialogWindow = nullptr;
    unsigned baseWidth = 0;
    int columnCount = 0;
    bool doubleClicked = false;
    bool selectionChanged = false;
    bool columnClicked = false;
    int clickedColumn = 0;
    bool hoverTips = false; // row tracking under the pointer; no list of the program uses it
    // Set by OnNotify when the notification was a question about rows that it answered; its
    // answer is then in the dialog's DWLP_MSGRESULT and the dialog procedure returns TRUE.
    bool answered = false;

private:
    // The anchor of a range selection (shift+click, shift+End) is the list view's selection mark:
    // a row number, which an owner-data list view cannot move with its row when rows move or go
    // (it knows only how many there are). Each change of rows here keeps it on its row by id, and
    // the program's own selecting and deselecting set it as a click would.
    uint16_t AnchorId() const; // kNoId without an anchor
    // On the row with this id; when it went, on the focused row, else the first selected, else none.
    void KeepAnchorOn(uint16_t id);
    void SetAnchor(int row); // -1: none

    std::unique_ptr<ListRows> rows;
};
