#pragma once
// Rows kept here for a list view made with LVS_OWNERDATA. The list view knows only how many
// rows there are and which are selected; it asks for the texts of the rows it paints
// (LVN_GETDISPINFO) and for type-ahead matches (LVN_ODFINDITEM). A fill of a thousand rows is
// then a thousand vector entries and one LVM_SETITEMCOUNT, whatever the list shows.
#include <vector>

#include "model/ListRows.h"

class OwnerDataListRows : public ListRows {
public:
    explicit OwnerDataListRows(HWND list) : ListRows(list) {}

    int Count() const override { return static_cast<int>(rows_.size()); }
    int Append(uint16_t id, const std::wstring& text, bool redraw) override;
    int InsertAtTop(uint16_t id, const std::wstring& text) override;
    void SetText(int row, int column, const std::wstring& text, bool redraw) override;
    bool Text(int row, int column, int maxChars, std::wstring& text) const override;
    uint16_t Id(int row) const override;
    int Find(uint16_t id) const override;
    void DeleteAll() override;
    void Delete(int row) override;
    void DeleteSelected() override;
    void DeleteRows(const std::vector<int>& rows) override;
    void Sort(int column, bool descending) override;
    void Settle() const override;
    bool RedrawSwitched(bool on) override;
    bool Answer(const NMHDR* header, LRESULT* result) override;
    bool Rearranging() const override { return rearranging_ > 0; }

private:
    struct Row {
        uint16_t id = kNoId;
        std::wstring texts[kMaxColumns];
    };
    // The selection and focus by id, so that they stay with their rows when rows move.
    struct Selection {
        std::vector<uint16_t> selected;
        uint16_t focused = kNoId;
        bool any = false;
    };

    bool Valid(int row) const { return row >= 0 && row < Count(); }
    Selection SaveSelection() const;
    void RestoreSelection(const Selection& selection);
    // The first row from `start` whose name begins with (or, `whole`, is) `text`, ignoring case.
    int FindText(const wchar_t* text, bool whole, int start, bool wrap) const;

    std::vector<Row> rows_;
    // While redrawing is off, the list view learns the number of rows only when it is next
    // asked about them (Settle) or redrawing comes back: one LVM_SETITEMCOUNT per fill.
    mutable bool countStale_ = false;
    mutable bool backToTop_ = false; // all rows went while redrawing was off: show the new top
    bool redrawOff_ = false;
    int rearranging_ = 0;
};
