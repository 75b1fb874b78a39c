#pragma once
// PhonebookDB: the only way into phonebook files. It finds and loads the phonebook engine
// (qzfpd02.dll beside the program), opens or creates one phonebook at a time in either format,
// converts between the engine's records and the program's items, builds search patterns,
// enumerates, edits, and tells the user about duplicates, a full phonebook, removals and
// open failures. Every operation uses the table, header, record layout and search pattern of
// the format that `isNewFormat` names. One thread (the user-interface thread) uses a store.
//
// Failure values when the engine is missing: false, -1 or an empty list; only Open tells the
// user. No operation throws.

#include "engine/include/PhonebookEngine.h"
#include "platform/OperatingSystem.h"
#include "store/PbBatchTable.h"
#include "store/PbFunctionTable.h"
#include "store/PhonebookItemList.h"
#include "store/SearchPattern.h"
#include "store/TextLosses.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// One pair per item of RemoveItems, in item order: the item's row and whether it was removed.
struct RemovalResult {
    int32_t row = 0;
    uint8_t removed = 0;
};
using RemovalResultList = std::vector<RemovalResult>;

class PhonebookDB {
public:
    static constexpr int MaxRecords = PB_MAX_RECORDS;     // entries and groups together
    static constexpr int EnumerateLimit = PB_MAX_RECORDS; // a listing stops above this
    static constexpr int ListingReserve = 200;            // room made before a listing

    PhonebookDB();
    virtual ~PhonebookDB(); // unloads the engine, closes an open file
    PhonebookDB(const PhonebookDB&) = delete;
    PhonebookDB& operator=(const PhonebookDB&) = delete;

    // ---- Lifecycle ----
    // True when qzfpd02.dll exists in the program's folder (kept once true).
    bool LocateEngine();
    // True when the engine module is loaded and at least one of its tables resolved.
    bool LoadEngine();
    // Opens `path`, the new format first when `isNewFormat` is 1 (callers set it before every
    // Open and pass depth 0). A read-write open that the engine refuses is retried read-only.
    // On failure nothing is open, `path` is empty, `readOnly` is 1 and the open-failure notice
    // was shown.
    bool Open(const std::wstring& path, int depth, bool readOnly);
    // Creates and opens an empty new-format phonebook; closes the open one first. No message.
    bool Create(const std::wstring& path);
    // Closes the open file, if any; `path` stays.
    void Close();
    // The notice dialog (template 187, right-to-left 32803) with messageCaption, messageText and
    // buttonText, owned by `owner`. IDOK, or a negative value when it could not be shown.
    int ShowMessageDialog();
    // A phonebook is open: `path` is set and the current format's header has a file.
    bool IsOpen() const;

    // ---- Records and enumeration ----
    // Callers InitRecord once, ResetRecord before each use and FreeRecord at the end. A record
    // keeps as many field buffers as the open header's fieldCount had at InitRecord.
    void InitRecord(PBE& record);
    void InitRecord(WPBE& record);
    void ResetRecord(PBE& record);
    void ResetRecord(WPBE& record);
    void FreeRecord(PBE& record);
    void FreeRecord(WPBE& record);
    void AppendItem(PhonebookItemList& list, const PBE& record);
    void AppendItem(PhonebookItemList& list, const WPBE& record);
    // `record` initialised and reset; it receives the item's data.
    // The number of texts that had to be cut at their field's width (between two characters).
    int ItemToRecord(PBE& record, const PhonebookItem& item);
    int ItemToRecord(WPBE& record, const PhonebookItem& item);
    // Tells the user in one warning what storing texts cut or wrote as "?", under `caption`;
    // nothing when nothing was lost.
    void ReportTextLosses(const TextLosses& losses, const std::wstring& caption, HWND boxOwner = nullptr);
    // The warning beep, then a warning message box owned by `boxOwner`, or by `owner` when that
    // is null (right-to-left reading for a right-to-left language).
    void ShowWarningBox(const std::wstring& caption, const std::wstring& text, HWND boxOwner = nullptr);
    // Rebuilds the current format's search pattern from the user's filter text.
    void SetSearchPattern(const std::wstring& filter);
    // The list receives the records matching the pattern (groups only with includeGroups);
    // it stops once it holds more than 1000 items.
    void Enumerate(PhonebookItemList& list, bool includeGroups);
    // Every record of the open phonebook in one walk, in the engine's listing order, each handed
    // to `visit` as the engine filled it (texts as the file holds them). For a reader of many
    // records' texts, where a lookup per record would have the engine check the file each time.
    // The format is the open phonebook's: PBE for the old, WPBE for the new.
    void WalkRecords(const std::function<void(const PBE&)>& visit);
    void WalkRecords(const std::function<void(const WPBE&)>& visit);
    // The record with `id`, or (id 0xFFFF) with that name and fax number. Engine result code;
    // -1 without engine.
    int GetEntry(PBE& record, const std::wstring& name, const std::wstring& fax, uint16_t id);
    int GetEntry(WPBE& record, const std::wstring& name, const std::wstring& fax, uint16_t id);

    // ---- Editing ----
    // Replaces the current format's current record with a fresh, initialised and reset one.
    void EnsureCurrentRecord();
    // Releases both current records (the group editor does this when it ends).
    void ReleaseCurrentRecord();
    WPBE* CurrentWideRecord() const { return currentWideRecord_.get(); }
    PBE* CurrentNarrowRecord() const { return currentNarrowRecord_.get(); }
    // Id and member ids of the current format's current record (0 / none when there is none).
    uint16_t CurrentRecordId() const;
    std::vector<uint16_t> CurrentRecordMembers() const;
    // The current record's name as the file holds it (a group's without brackets, and whole:
    // a listed item cuts "[name]" to 31 characters).
    std::wstring CurrentRecordName() const;

    // Engine result (on 0 the record's id is the new id); duplicates and a full phonebook are
    // reported when showMessages is set.
    int AddEntry(PBE& record, bool showMessages);
    int AddEntry(WPBE& record, bool showMessages);
    // `result` receives the engine's code; a duplicate is reported.
    void ModifyEntry(uint16_t id, PBE& record, int& result);
    void ModifyEntry(uint16_t id, WPBE& record, int& result);
    int RemoveEntry(uint16_t id);
    // Asks, then removes the items; `results` (one pair per item) gets the removed flags. The
    // item list is emptied in every case.
    void RemoveItems(PhonebookItemList& items, RemovalResultList& results);
    // Creates a group in the current record. An empty `name` receives the generated default
    // name's prefix and a free numbered name is chosen. `newId` (may be null) receives the id;
    // `result` (may be null) the engine's code of the last attempt (-1 without engine).
    bool CreateGroup(std::wstring& name, uint16_t* newId, bool showMessages, int* result = nullptr);
    // Renames the current record's group; false only after a duplicate-name warning. `result`
    // (may be null) receives the engine's code, PB_OK when there was nothing to rename, -1
    // without engine, PB_ERROR without a current record: a caller that must know whether the
    // name went in reads it there.
    bool RenameGroup(const std::wstring& newName, int* result = nullptr);
    // Adds the entry with that name and fax number to the group; reloads the current record.
    bool AddToGroup(uint16_t groupId, const std::wstring& name, const std::wstring& fax);
    bool AddItemsToGroup(uint16_t groupId, const PhonebookItemList& items);
    // The current record holds the record with `id`.
    bool LoadCurrent(uint16_t id);
    // The list receives the current group's member entries (groups and missing ids skipped).
    void ListMembers(PhonebookItemList& items);
    // True when `count` has reached 1000 (then, with showMessage, the full-phonebook notice).
    bool CheckCapacity(int count, bool showMessage);
    // The engine's own membership calls in the current format (the group editor's way to
    // bring a group in line with its list). Result code, -1 without engine.
    int EngineAddToGroup(uint16_t groupId, uint16_t entryId);
    int EngineRemoveFromGroup(uint16_t groupId, uint16_t entryId);

    // ---- Batches ----
    // Many changes, one write of the file: between BeginBatch and CommitBatch the open
    // phonebook's changes are kept by the engine (the store's lookups and listings see them) and
    // reach the file together or not at all. StoreBatch is the way to use them.
    // True when a batch is now open; false when the engine has no batch calls, the phonebook is
    // not open for writing, or a batch is open already: changes then reach the file one by one.
    bool BeginBatch();
    // Writes the open batch. PB_OK, also when none is open; otherwise the engine's code, and the
    // batch's changes are taken for not stored (the engine holds the file's state again; only
    // when the last flush alone failed may the file hold them all the same, which the next
    // listing shows).
    int CommitBatch();
    // Drops the open batch's changes; nothing when none is open.
    void AbandonBatch();
    bool InBatch() const { return batchOpen_ != 0; }
    // The loaded engine has the batch calls for the open phonebook's format.
    bool HasBatches() const;

    // ---- Conversion ----
    // Copies the old-format phonebook named by `path` into a new-format one beside it
    // ("book.pb" -> "book.qpb"). The old file is never changed; a conversion that fails after it
    // began writing the new file removes that file. On return the store is closed and `path`
    // names the new file (once the run got that far).
    bool ConvertOldFormat();
    // How the last ConvertOldFormat ended, for the one message its caller owes the user.
    enum class ConversionEnd {
        NotStarted, // refused or declined before anything was written; the store has said why
        NotWritten, // writing the new file failed; the part written was removed
        Written,    // the new file is complete
    };
    ConversionEnd conversionEnd = ConversionEnd::NotStarted;
    // "book.pb" -> "book.qpb": the file name's extension (after its last '.') becomes "qpb";
    // a name without one gets ".qpb".
    static std::wstring NewFormatPath(const std::wstring& oldPath);

    // ---- State that callers read and set ----
    HWND owner = nullptr;    // parent of every dialog and message box the store shows
    std::wstring path;       // the open phonebook; empty when none
    uint8_t readOnly = 1;    // the open phonebook may not be written
    uint8_t isNewFormat = 1; // 1: the open (or next) phonebook is of the new format

    // A failed open shows no notice: the caller tells the user in its own words.
    bool quietOpenFailure = false;

    std::wstring messageText; // content of ShowMessageDialog
    std::wstring messageCaption;
    std::wstring buttonText;

    const PBHEADER& NarrowHeader() const { return narrowHeader_; }
    const WPBHEADER& WideHeader() const { return wideHeader_; }
    bool HasWideTable() const { return hasWideTable_ != 0; }
    bool HasNarrowTable() const { return hasNarrowTable_ != 0; }
    const SearchPattern<char16_t>& WideSearchPattern() const { return wideSearchPattern_; }
    const SearchPattern<char>& NarrowSearchPattern() const { return narrowSearchPattern_; }

protected:
    // The folder that LocateEngine looks in, ending in a backslash: the running program's
    // folder. Tests point a derived store at a stand-in engine.
    virtual std::wstring EngineFolder() const;
    // A random number for a generated group name. Tests script collisions.
    virtual unsigned DrawGroupNumber();

private:
    std::unique_ptr<PBE, void (*)(PBE*)> currentNarrowRecord_{nullptr, nullptr};
    std::unique_ptr<WPBE, void (*)(WPBE*)> currentWideRecord_{nullptr, nullptr};
    PBHEADER narrowHeader_{};
    WPBHEADER wideHeader_{};
    uint8_t engineFound_ = 0;
    uint8_t engineLoaded_ = 0;
    std::unique_ptr<PbFunctionTable<char>> narrowTable_;
    std::unique_ptr<PbFunctionTable<char16_t>> wideTable_;
    std::unique_ptr<PbBatchTable<char>> narrowBatches_;
    std::unique_ptr<PbBatchTable<char16_t>> wideBatches_;
    uint8_t batchOpen_ = 0;
    SearchPattern<char> narrowSearchPattern_;
    SearchPattern<char16_t> wideSearchPattern_;
    std::wstring enginePath_;
    OperatingSystem engineModule_;
    uint8_t hasWideTable_ = 0;
    uint8_t hasNarrowTable_ = 0;
    uint8_t rightToLeft_ = 0;

    // The pieces of one format, chosen at compile time.
    template <class Char> using RecordOf = typename PbFunctionTable<Char>::Record;
    template <class Char> using HeaderOf = typename PbFunctionTable<Char>::Header;
    template <class Char> PbFunctionTable<Char>* TableFor() const {
        if constexpr (PbFunctionTable<Char>::Wide)
            return wideTable_.get();
        else
            return narrowTable_.get();
    }
    template <class Char> PbBatchTable<Char>* BatchesFor() const {
        if constexpr (PbFunctionTable<Char>::Wide)
            return wideBatches_.get();
        else
            return narrowBatches_.get();
    }
    template <class Char> HeaderOf<Char>& HeaderFor() {
        if constexpr (PbFunctionTable<Char>::Wide)
            return wideHeader_;
        else
            return narrowHeader_;
    }
    template <class Char> SearchPattern<Char>& PatternFor() {
        if constexpr (PbFunctionTable<Char>::Wide)
            return wideSearchPattern_;
        else
            return narrowSearchPattern_;
    }
    template <class Char> RecordOf<Char>* CurrentFor() const {
        if constexpr (PbFunctionTable<Char>::Wide)
            return currentWideRecord_.get();
        else
            return currentNarrowRecord_.get();
    }

    // The notice dialog with the OK button; with `fallbackToBox`, a warning message box owned by
    // `owner` when the dialog cannot appear.
    void ShowWarningNotice(const std::wstring& caption, const std::wstring& text, bool fallbackToBox);
    bool FailOpen();
    void CloseHeaders();
    // A message box with the warning beep's icon and, for a right-to-left language, right-to-left
    // reading; `boxOwner` may be null.
    int StoreMessageBox(HWND boxOwner, const std::wstring& caption, const std::wstring& text, UINT flags);
    template <class Char> bool OpenAs(const std::wstring& openPath, int depth, bool openReadOnly);
    template <class Char> void EnsureCurrentAs();
    template <class Char> bool BeginBatchAs();
    template <class Char> int EndBatchAs(bool commit);
    template <class Char> void SetSearchPatternAs(const std::wstring& filter);
    template <class Char> void EnumerateAs(PhonebookItemList& list, bool includeGroups);
    // Walks the open phonebook's records matching `pattern` (every record when null) until
    // `visit` answers false.
    template <class Char>
    void WalkAs(const void* pattern, const std::function<bool(const RecordOf<Char>&)>& visit);
    template <class Char>
    int GetEntryAs(RecordOf<Char>& record, const std::wstring& name, const std::wstring& fax, uint16_t id);
    template <class Char> int AddEntryAs(RecordOf<Char>& record, bool showMessages);
    template <class Char> void ModifyEntryAs(uint16_t id, RecordOf<Char>& record, int& result);
    template <class Char> void RemoveItemsAs(PhonebookItemList& items, RemovalResultList& results);
    template <class Char>
    bool CreateGroupAs(std::wstring& name, uint16_t* newId, bool showMessages, int& result);
    template <class Char> bool RenameGroupAs(const std::wstring& newName, int& result);
    template <class Char>
    bool AddToGroupAs(uint16_t groupId, const std::wstring& name, const std::wstring& fax);
    template <class Char> bool AddItemsToGroupAs(uint16_t groupId, const PhonebookItemList& items);
    template <class Char> bool LoadCurrentAs(uint16_t id);
    template <class Char> void ListMembersAs(PhonebookItemList& items);
};
