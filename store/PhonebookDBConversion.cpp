// PhonebookDB: copying an old-format phonebook into a new-format one beside it.
#include "store/PhonebookDB.h"
#include "store/StoreBatch.h"

#include "lang/TextIds.h"
#include "platform/TextResourceLoader.h"

std::wstring PhonebookDB::NewFormatPath(const std::wstring& oldPath) {
    // Only a dot in the file's own name counts: a dot in a folder's name ("C:\my.dir\book")
    // must not send the new file into another folder under another name.
    const std::size_t nameStart = oldPath.find_last_of(L"\\/:");
    const std::size_t dot = oldPath.find_last_of(L'.');
    if (dot == std::wstring::npos || (nameStart != std::wstring::npos && dot < nameStart))
        return oldPath + L".qpb";
    return oldPath.substr(0, dot + 1) + L"qpb";
}

bool PhonebookDB::ConvertOldFormat() {
    conversionEnd = ConversionEnd::NotStarted;
    if (path.empty())
        return false;
    const std::wstring oldPath = path;

    // Only a writable old-format phonebook is converted; an open failure has told the user.
    isNewFormat = 1;
    const bool convertible = Open(oldPath, 0, false) && readOnly == 0 && isNewFormat == 0;
    Close();
    if (!convertible)
        return false;

    path = NewFormatPath(oldPath);
    if (OperatingSystem::FileExists(path)) {
        const std::wstring caption = TextResourceLoader::LoadStringW(TextId::ConvertCaption);
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
            StoreMessageBox(nullptr, caption, TextResourceLoader::LoadStringW(TextId::FileReadOnlyMessage),
                            MB_OK | MB_ICONWARNING);
            return false;
        }
        if (StoreMessageBox(nullptr, caption,
                            TextResourceLoader::LoadStringW(TextId::FileExistsReplaceQuestion),
                            MB_OKCANCEL | MB_ICONWARNING) != IDOK)
            return false;
        if (!DeleteFileW(path.c_str()))
            return false;
    }

    bool success = false;
    bool createAttempted = false;
    // The new format's fields are as wide as the old one's, so nothing should need cutting; if
    // something does all the same, the user hears of it.
    TextLosses losses;
    {
        PhonebookDB source;
        source.owner = owner;
        source.isNewFormat = 1;
        source.LocateEngine();
        if (source.Open(oldPath, 0, true)) {
            PhonebookItemList items;
            source.SetSearchPattern(L"");
            source.Enumerate(items, true);

            createAttempted = true;
            success = Create(path);
            if (success) {
                // The new file is written once, at the end: a conversion is one piece of work,
                // and a thousand records one flush each took most of its time.
                StoreBatch batch(*this);
                WPBE scratch{};
                InitRecord(scratch);
                // The engine lists every entry before the groups, so each group's members exist in
                // the new file (where they are found by name and fax number) when the group comes.
                for (const PhonebookItemList::Element& item : items) {
                    ResetRecord(scratch);
                    if (const int cut = ItemToRecord(scratch, *item); cut > 0) {
                        if (!losses.Any())
                            losses.firstName = item->name;
                        losses.shortened += static_cast<std::size_t>(cut);
                    }
                    if (item->itemType != PB_ITEM_TYPE_GROUP) {
                        success = AddEntry(scratch, false) == PB_OK;
                    } else {
                        PhonebookItemList members;
                        // The name comes from the record, not the item: "[name]" cut to 31
                        // characters would lose the end of a 30- or 31-character name (and
                        // two such names could collide).
                        success = source.LoadCurrent(static_cast<uint16_t>(item->id));
                        if (!success)
                            break;
                        source.ListMembers(members);
                        std::wstring name = source.CurrentRecordName();
                        success = CreateGroup(name, nullptr, false);
                        if (success && !members.Empty())
                            success = AddItemsToGroup(CurrentRecordId(), members);
                    }
                    if (!success)
                        break;
                }
                FreeRecord(scratch);
                if (success)
                    success = batch.Commit() == PB_OK;
            }
            source.Close();
        }
    }
    Close();
    // A half-written new file would stop the next open from offering the conversion again.
    if (!success && createAttempted)
        DeleteFileW(path.c_str());
    if (createAttempted)
        conversionEnd = success ? ConversionEnd::Written : ConversionEnd::NotWritten;
    if (success)
        ReportTextLosses(losses, TextResourceLoader::LoadStringW(TextId::ConvertCaption));
    return success;
}
