#include "model/CPhonebook.h"

#include <algorithm>
#include <vector>

#include "lang/TextIds.h"
#include "toolkit/WaitCursor.h"
#include "platform/TextResourceLoader.h"
#include "model/RecordAccess.h"

namespace {

using namespace model_detail;

constexpr int kRowTextChars = 60; // a list cell is read with room for 59 characters
constexpr int kColumnsShown = 2;
constexpr unsigned kHalfWidth = 50;

enum Column { kName, kFax, kOrganization, kPhone, kEmail, kMailbox };

} // namespace

CPhonebook::CPhonebook(HWND owner)
    : faxCharacters(TextResourceLoader::LoadStringW(TextId::FaxCharacters)),
      mailboxCharacters(TextResourceLoader::LoadStringW(TextId::MailboxCharacters)) {
    store.owner = owner;
    store.isNewFormat = 1; // the next open tries the new format first
    store.LocateEngine();
}

CPhonebook::~CPhonebook() {
    items.Clear();
}

// ---- Lists, filter, refresh ------------------------------------------------------------------

void CPhonebook::ClosePhonebook() {
    store.Close();
    if (entryList)
        entryList->DeleteAllItems();
    if (secondList)
        secondList->DeleteAllItems();
}

void CPhonebook::SetFilterText(const std::wstring& text) {
    filterText = text;
}

void CPhonebook::Refresh(bool includeGroups) {
    WaitCursor wait;
    items.Clear();
    if (!IsOpen() || !entryList)
        return; // the lists keep what they show
    store.SetSearchPattern(filterText);
    store.Enumerate(items, includeGroups);
    Populate(true);
}

void CPhonebook::BindEntryList(ListViewUIControl* list) {
    entryList = list;
    entryListActive = true;
    if (!list)
        return;
    if (list->GetItemCount() > 0)
        list->DeleteAllItems();
    if (list->GetColumnCount() != kColumnsShown)
        SetupColumns(list);
}

void CPhonebook::BindSecondList(ListViewUIControl* list) {
    secondList = list;
}

void CPhonebook::ActivateEntryList() {
    entryListActive = true;
}

void CPhonebook::ActivateSecondList() {
    entryListActive = secondList == nullptr;
}

void CPhonebook::SetupColumns(ListViewUIControl* list) {
    if (!list)
        return;
    for (int column = list->GetColumnCount() - 1; column >= 1; --column)
        list->DeleteColumn(column);
    list->InsertColumn(kName, TextResourceLoader::LoadStringW(TextId::NameColumn), kHalfWidth);
    list->InsertColumn(kFax, TextResourceLoader::LoadStringW(TextId::FaxNumberColumn), kHalfWidth);
}

void CPhonebook::Populate(bool useEntryList) {
    WaitCursor wait;
    entryListActive = useEntryList || !secondList;
    ListViewUIControl* list = ActiveList();
    if (!list)
        return;
    // Redrawing goes off before the rows go: deleting them with redrawing on repaints the
    // empty list and its scroll bar for nothing.
    list->SetRedraw(false);
    list->DeleteAllItems();
    WithLayout(store, [&](auto* layout) { PopulateAs<PB_LAYOUT(layout)>(); });
    // Fresh rows are unselected; telling a thousand of them so costs more than asking.
    if (list->GetSelectedCount() > 0)
        list->DeselectAll();
    // The first row is selected, and focused too: shift+Down then extends the selection from it
    // instead of starting over at it, as from a row the person clicked.
    list->SelectItem(0);
    list->FocusItem(0);
    list->SetRedraw(true);
}

template <class Record> void CPhonebook::PopulateAs() {
    ListViewUIControl* list = ActiveList();
    // The main list ends sorted by name. Sorting the items before they become rows gives the
    // order that sorting the list would give, once per fill instead of once per row.
    std::vector<const PhonebookItem*> order;
    order.reserve(items.Size());
    for (const auto& item : items)
        order.push_back(item.Get());
    if (list == entryList) {
        std::vector<std::pair<std::string, const PhonebookItem*>> keyed;
        keyed.reserve(order.size());
        for (const PhonebookItem* item : order)
            keyed.emplace_back(ListViewUIControl::CollationKey(ListViewUIControl::SortKey(item->name)), item);
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < keyed.size(); ++i)
            order[i] = keyed[i].second;
    }
    // A list without columns takes no rows; asking once instead of once per row saves the list
    // a few thousand messages.
    if (list->GetColumnCount() > 0) {
        ScratchRecord<Record> scratch(store);
        for (const PhonebookItem* item : order) {
            store.ResetRecord(scratch.record);
            store.ItemToRecord(scratch.record, *item);
            InsertRowAs(scratch.record, false, true);
        }
    }
    if (list != entryList)
        SortEntryListByName();
}

void CPhonebook::SortEntryListByName() {
    if (entryList)
        entryList->SortItems(kName, false);
}

// ---- Rows ----------------------------------------------------------------------------------

int CPhonebook::GetRowCount() const {
    return ActiveList() ? ActiveList()->GetItemCount() : 0;
}

int CPhonebook::GetSelectedCount() const {
    return ActiveList() ? ActiveList()->GetSelectedCount() : 0;
}

int CPhonebook::GetSelectedRow() const {
    return GetSelectedCount() == 1 ? ActiveList()->GetNextSelected(0) : -1;
}

void CPhonebook::SelectRow(int row) {
    ListViewUIControl* list = ActiveList();
    if (!list || row < 0 || row >= list->GetItemCount())
        return;
    list->DeselectAll();
    list->SelectItem(row);
}

// A name in brackets stands for a group (whatever the record behind it is).
static bool IsGroupText(const std::wstring& text) {
    return text.size() >= 2 && text.front() == L'[' && text.back() == L']';
}

bool CPhonebook::IsEntryRow(int row) const {
    const ListViewUIControl* list = ActiveList();
    return !IsGroupText(list ? list->GetItemText(row, kName, kRowTextChars) : std::wstring());
}

std::wstring CPhonebook::GetRowText(int row, int column) {
    ListViewUIControl* list = ActiveList();
    if (!list)
        return {};
    if (column < list->GetColumnCount())
        return list->GetItemText(row, column, kRowTextChars);
    // The name and the fax number find the record, so they can only come from the row itself;
    // a list without those columns has no such texts (asking the record would ask for them again).
    if (column == kName || column == kFax)
        return {};
    return WithLayout(store, [&](auto* layout) { return RecordFieldText<PB_LAYOUT(layout)>(row, column); });
}

template <class Record> std::wstring CPhonebook::RecordFieldText(int row, int column) {
    ScratchRecord<Record> scratch(store);
    if (GetRowRecordAs(scratch.record, row) != PB_OK)
        return {};
    switch (column) {
    case kOrganization:
        return FieldText(scratch.record, PB_FIELD_ORGANIZATION);
    case kPhone:
        return FieldText(scratch.record, PB_FIELD_PHONE);
    case kEmail:
        return FieldText(scratch.record, PB_FIELD_EMAIL);
    case kMailbox:
        return FieldText(scratch.record, PB_FIELD_MAILBOX);
    default:
        return {};
    }
}

std::wstring CPhonebook::GetRowName(int row) {
    const std::wstring text = GetRowText(row, kName);
    if (!IsGroupText(text))
        return text;
    // A group: the text between the first "[" and the first "]".
    const std::wstring beforeClose = text.substr(0, text.find(L']'));
    const size_t open = beforeClose.find(L'[');
    return open == std::wstring::npos ? beforeClose : beforeClose.substr(open + 1);
}

std::wstring CPhonebook::GetRowFaxNumber(int row) {
    return GetRowText(row, kFax);
}
std::wstring CPhonebook::GetRowOrganization(int row) {
    return GetRowText(row, kOrganization);
}
std::wstring CPhonebook::GetRowPhoneNumber(int row) {
    return GetRowText(row, kPhone);
}
std::wstring CPhonebook::GetRowEmailAddress(int row) {
    return GetRowText(row, kEmail);
}
std::wstring CPhonebook::GetRowMailbox(int row) {
    return GetRowText(row, kMailbox);
}

int CPhonebook::GetRowRecord(WPBE& record, int row) {
    return GetRowRecordAs(record, row);
}
int CPhonebook::GetRowRecord(PBE& record, int row) {
    return GetRowRecordAs(record, row);
}

template <class Record> int CPhonebook::GetRowRecordAs(Record& record, int row) {
    store.ResetRecord(record);
    return store.GetEntry(record, GetRowName(row), GetRowFaxNumber(row), PB_ID_BY_NAME);
}

bool CPhonebook::FaxIsListable(const std::wstring& fax) const {
    return fax.find_first_not_of(faxCharacters) == std::wstring::npos;
}

uint16_t CPhonebook::InsertRow(const WPBE& record, bool redraw) {
    return InsertRowAs(record, redraw);
}
uint16_t CPhonebook::InsertRow(const PBE& record, bool redraw) {
    return InsertRowAs(record, redraw);
}

// A group shows its name in brackets. Records made from listed items carry them already; a
// group record fresh from the user (AddRecord) does not, and must not pass for an entry.
// A listed item holds "[name]" cut to 31 characters, so a group name of 30 or 31 characters
// arrives without its "]": such a row takes the whole name from the file, or it could be
// neither found nor told from an entry.
template <class Record> std::wstring CPhonebook::RowName(const Record& record) {
    const std::wstring name = NameOf(record);
    if (record.kind != PB_KIND_GROUP || IsGroupText(name))
        return name;
    if (!name.empty() && name.front() == L'[') {
        ScratchRecord<Record> whole(store);
        if (store.GetEntry(whole.record, L"", L"", record.id) == PB_OK && whole.record.kind == PB_KIND_GROUP)
            return L"[" + NameOf(whole.record) + L"]";
    }
    return L"[" + name + L"]";
}

template <class Record>
uint16_t CPhonebook::InsertRowAs(const Record& record, bool redraw, bool columnsChecked) {
    if (!FaxIsListable(FaxOf(record)))
        return kNotShown;
    ListViewUIControl* list = ActiveList();
    if (!list || (!columnsChecked && list->GetColumnCount() <= 0))
        return kNotShown;
    // The name goes in with the row; one message less per row matters for a thousand rows.
    const int row = list->AddItem(record.id, redraw, RowName(record));
    if (row < 0)
        return kNotShown;
    if (record.kind == PB_KIND_ENTRY)
        list->SetItemText(row, kFax, FaxOf(record), redraw);
    return static_cast<uint16_t>(row);
}

void CPhonebook::SetRowTexts(int row, const WPBE& record, bool redraw) {
    SetRowTextsAs(row, record, redraw);
}
void CPhonebook::SetRowTexts(int row, const PBE& record, bool redraw) {
    SetRowTextsAs(row, record, redraw);
}

template <class Record> void CPhonebook::SetRowTextsAs(int row, const Record& record, bool redraw) {
    ListViewUIControl* list = ActiveList();
    if (!list)
        return;
    list->SetItemText(row, kName, RowName(record), redraw);
    if (record.kind == PB_KIND_ENTRY)
        list->SetItemText(row, kFax, FaxOf(record), redraw);
}

void CPhonebook::SortByColumn(int column) {
    ListViewUIControl* list = ActiveList();
    if (!list || column < 0 || column >= kColumns)
        return;
    bool& descending = sortDescending[(entryListActive ? kColumns : 0) + column];
    list->SortItems(column, descending);
    descending = !descending;
}

bool CPhonebook::IsOpen() const {
    return store.IsOpen();
}

bool CPhonebook::ListContainsId(uint16_t id, const ListViewUIControl& list) const {
    return list.FindItemById(id) >= 0;
}

int CPhonebook::CopyAllRows(const ListViewUIControl& from, ListViewUIControl& to) {
    int copied = 0;
    for (int row = from.GetItemCount() - 1; row >= 0; --row)
        if (from.CopyItemTo(row, to) >= 0)
            ++copied;
    return copied;
}
