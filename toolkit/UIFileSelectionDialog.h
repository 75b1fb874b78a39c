#pragma once
// The system's open-file and save-file dialogs. Build it, set `title` (and where wanted
// `defaultExtension` or `initialFolder`), Run it once and read GetPath.
//
// The system functions are looked up by name in Comdlg32.dll at the first Run (loaded once for
// the life of the process) and called within the program's activation context; a program
// without that context, library or function gets false from Run with CDERR_INITIALIZATION.

#include "platform/ByteBuffer.h"

#include <windows.h>

#include <commdlg.h>

#include <string>
#include <vector>

class UIFileSelectionDialog {
public:
    // Buffer sizes in characters, the terminating zero included.
    static constexpr size_t kFileNameCapacity = 261;
    static constexpr size_t kFileTitleCapacity = 513;

    // One entry of a filter: the label's text id (looked up in the text library) and a pattern
    // such as L"*.csv".
    struct FilterPair {
        unsigned labelTextId;
        std::wstring pattern;
    };
    // The filter bytes the dialog wants: label and pattern of each pair, each ended by a zero
    // character, and one more zero character at the end.
    static ByteBuffer MakeFilter(const std::vector<FilterPair>& pairs);

    // `isSave` chooses the save form; `flags` are OFN_ options (OFN_EXPLORER is added);
    // `filter` as made by MakeFilter (empty: no filter); `owner` may be null.
    UIFileSelectionDialog(bool isSave, const std::wstring& defaultExtension, const std::wstring& fileName,
                          DWORD flags, const ByteBuffer& filter, HWND owner);
    virtual ~UIFileSelectionDialog() = default;
    UIFileSelectionDialog(const UIFileSelectionDialog&) = delete;
    UIFileSelectionDialog& operator=(const UIFileSelectionDialog&) = delete;

    virtual void SetFlags(DWORD flags); // OFN_EXPLORER is added
    // Shows the dialog modally. True when a file was chosen and AcceptSelection agreed; on
    // false `errorCode` is the system's extended error code, 0 when the user cancelled.
    virtual bool Run(DWORD& errorCode);
    // Called by Run once the user chose a file; this class accepts every choice.
    virtual bool AcceptSelection(DWORD& errorCode);

    // The chosen path; empty unless the last Run chose a file.
    std::wstring GetPath() const;
    // The chosen file's name without its folder; empty unless the last Run chose a file.
    std::wstring GetFileTitle() const { return hasResult ? fileTitle : std::wstring(); }
    DWORD GetFlags() const { return flags; }

    std::wstring initialFolder; // passed only when not empty
    std::wstring title;         // passed only when not empty
    std::wstring defaultExtension;

protected:
    OPENFILENAMEW record{};
    bool isSave;
    DWORD flags;
    ByteBuffer filter;
    HWND owner;
    std::wstring fileName;
    std::wstring fileTitle;
    bool hasResult = false;
};
