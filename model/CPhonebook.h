#pragma once
// The model of the open phonebook: it owns the store, keeps the user's filter text and turns
// what the store finds into rows of one or two list views (the main list, or a dialog's lists
// while that dialog runs). Every window that shows or changes phonebook contents works on rows
// through it. User-interface thread only.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/ListViewUIControl.h"
#include "store/TextLosses.h"
#include "store/PhonebookDB.h"

class CPhonebook {
public:
    static constexpr uint16_t kNotShown = 65535; // InsertRow: the record has no row
    static constexpr int kColumns = 6;           // name, fax, organization, phone, e-mail, mailbox

    explicit CPhonebook(HWND owner);
    virtual ~CPhonebook();
    CPhonebook(const CPhonebook&) = delete;
    CPhonebook& operator=(const CPhonebook&) = delete;

    // ---- Lists, filter, refresh ----
    void ClosePhonebook();
    void SetFilterText(const std::wstring& text);
    // Lists what the filter text finds in the open phonebook (without one, the lists keep what
    // they show). It builds the store's search pattern from the text every time, for the format
    // of the phonebook open now: callers set the text only, and a refresh after opening another
    // phonebook, or after a dialog searched with a text of its own, finds with the right pattern.
    void Refresh(bool includeGroups);
    void BindEntryList(ListViewUIControl* list);
    void BindSecondList(ListViewUIControl* list);
    void ActivateEntryList();
    void ActivateSecondList();
    void SetupColumns(ListViewUIControl* list);
    void Populate(bool useEntryList);

    // ---- Rows of the active list ----
    int GetRowCount() const;
    int GetSelectedCount() const;
    int GetSelectedRow() const;
    void SelectRow(int row);
    bool IsEntryRow(int row) const;
    std::wstring GetRowText(int row, int column);
    std::wstring GetRowName(int row);
    std::wstring GetRowFaxNumber(int row);
    std::wstring GetRowOrganization(int row);
    std::wstring GetRowPhoneNumber(int row);
    std::wstring GetRowEmailAddress(int row);
    std::wstring GetRowMailbox(int row);
    int GetRowRecord(WPBE& record, int row);
    int GetRowRecord(PBE& record, int row);
    uint16_t InsertRow(const WPBE& record, bool redraw);
    uint16_t InsertRow(const PBE& record, bool redraw);
    void SetRowTexts(int row, const WPBE& record, bool redraw);
    void SetRowTexts(int row, const PBE& record, bool redraw);
    void SortByColumn(int column);
    bool IsOpen() const;
    bool ListContainsId(uint16_t id, const ListViewUIControl& list) const;
    int CopyAllRows(const ListViewUIControl& from, ListViewUIControl& to);

    // ---- Changing the phonebook through rows ----
    bool LoadGroupOfRow(int row);
    void FillRecord(WPBE& record, const std::wstring& name, const std::wstring& fax,
                    const std::wstring& organization, const std::wstring& phone, const std::wstring& email,
                    const std::wstring& mailbox);
    void FillRecord(PBE& record, const std::wstring& name, const std::wstring& fax,
                    const std::wstring& organization, const std::wstring& phone, const std::wstring& email,
                    const std::wstring& mailbox);
    // `newId` (may be null) receives the new record's id when it was stored.
    int AddNewEntry(const std::wstring& name, const std::wstring& fax, const std::wstring& organization,
                    const std::wstring& phone, const std::wstring& email, const std::wstring& mailbox,
                    bool showMessages, bool showRow, uint16_t* newId = nullptr);
    // The group of that name (brackets removed), made quietly when the phonebook has none, for an
    // import that fills groups. The store's code: PB_OK with `id` set when the group was made or
    // found; its refusal otherwise (a full phonebook, an entry of that name, a failed write).
    int AddOrFindGroup(const std::wstring& name, uint16_t& id);
    int AddRecord(WPBE& record, bool showMessages, bool showRow);
    int AddRecord(PBE& record, bool showMessages, bool showRow);
    // `result` (may be null) receives the store's code: PB_OK, the engine's refusal, the code of
    // finding the row's record (PB_NOT_FOUND once it is gone), PB_ERROR without a selected row.
    bool ModifySelectedRow(const std::wstring& name, const std::wstring& fax, const std::wstring& organization,
                           const std::wstring& phone, const std::wstring& email, const std::wstring& mailbox,
                           int* result = nullptr);
    bool IsRowUnchanged(int row, const std::wstring& name, const std::wstring& fax, const std::wstring& organization,
                        const std::wstring& phone, const std::wstring& email, const std::wstring& mailbox);
    void DeleteSelection();
    void CopySelectionToPhonebook(std::wstring currentPath, std::wstring targetPath);

    // A record to copy into another phonebook, free of either layout: the six texts as the file
    // holds them (the mailbox without the old format's padding) or as another source gives them,
    // uncut, and, for a group, its member entries.
    struct RecordCopy {
        uint8_t kind = PB_KIND_ENTRY;
        std::wstring texts[kColumns];
        std::vector<RecordCopy> members;
    };
    // How many of the records reached the target, and how many it held already.
    struct CopyTally {
        int copied = 0;
        int duplicates = 0;
    };
    // Copies the records into the phonebook at `targetPath`, opened once and written in one
    // batch: each becomes an entry, a group a group holding its members. The store tells of a
    // full target and of duplicates; one warning names a target that could not be written, and
    // one notice the texts cut or replaced on the way. The phonebook open now is closed for it;
    // `reopenPath`, when given, is opened again (read-only) before any message shows.
    CopyTally CopyRecordsToPhonebook(const std::vector<RecordCopy>& copies, const std::wstring& targetPath,
                                     const std::wstring& reopenPath);
    bool ConvertAndOpen(const std::wstring& path);

    // ---- State ----
    PhonebookDB store;
    ListViewUIControl* entryList = nullptr;
    ListViewUIControl* secondList = nullptr;
    bool entryListActive = true;
    std::wstring filterText;
    std::wstring faxCharacters;
    std::wstring mailboxCharacters;
    // Per list and column, whether the next sort by that column is descending: columns 0 to 5
    // of secondList, then columns 0 to 5 of entryList.
    bool sortDescending[2 * kColumns] = {};
    PhonebookItemList items;
    // What FillRecord had to cut or replace since the last Clear (see TextLosses.h).
    TextLosses textLosses;

    ListViewUIControl* ActiveList() const { return entryListActive ? entryList : secondList; }

private:
    void NoteLosses(const TextLosses& losses, const std::wstring& name);
    template <class Record> int GetRowRecordAs(Record& record, int row);
    template <class Record> std::wstring RowName(const Record& record);
    // `columnsChecked`: the caller has made sure that the list has columns (a fill asks once).
    template <class Record> uint16_t InsertRowAs(const Record& record, bool redraw, bool columnsChecked = false);
    template <class Record> void SetRowTextsAs(int row, const Record& record, bool redraw);
    template <class Record> std::wstring RecordFieldText(int row, int column);
    template <class Record> void PopulateAs();
    template <class Record>
    int AddNewEntryAs(const std::wstring (&texts)[kColumns], bool showMessages, bool showRow, uint16_t* newId);
    template <class Record> int FindGroupAs(const std::wstring& name, uint16_t& id);
    template <class Record> int AddRecordAs(Record& record, bool showMessages, bool showRow);
    template <class Record> int ModifySelectedRowAs(const std::wstring (&texts)[kColumns]);
    template <class Record> bool IsRowUnchangedAs(int row, const std::wstring (&texts)[kColumns]);
    template <class Record> void CollectSelection(PhonebookItemList& collected, RemovalResultList* pairs);
    template <class Record> bool LoadGroupOfRowAs(int row);
    template <class Record> static void ReadTexts(const Record& record, RecordCopy& copy);
    template <class Record> bool ReadRecordCopy(const PhonebookItem& item, RecordCopy& copy);
    template <class Record> int AddRecordCopy(const RecordCopy& copy);
    // How copying recipients into the fax driver's target ended.
    enum class CopyOutcome {
        Copied,         // every recipient is there, or was refused as a duplicate or for a full
                        // target (the store has said so)
        NotWritten,     // the target could be opened for reading only, or refused the write
        TargetUnopened, // the store has told the user why
    };
    CopyOutcome CopyToTarget(const std::vector<RecordCopy>& copies, const std::wstring& targetPath, CopyTally& tally);
    bool FaxIsListable(const std::wstring& fax) const;
    void SortEntryListByName();
};
