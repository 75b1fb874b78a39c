#pragma once
// Rows kept by the list view itself (a list without LVS_OWNERDATA): every row is a list item
// with its texts and its id in the item data.
#include "model/ListRows.h"

class StoredListRows : public ListRows {
public:
    explicit StoredListRows(HWND list) : ListRows(list) {}

    int Count() const override;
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

private:
    int Insert(int at, uint16_t id, const std::wstring& text);
};
