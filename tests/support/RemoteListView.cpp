/*
 * Reads and sets list-view items in another process. The LVITEMW record and its text buffer are
 * placed in memory allocated in that process, because the list follows the pointers in these
 * messages in its own address space. RemoteItem owns the process handle and the allocation for one
 * call. Each function writes the record with Put, sends the message, then reads back the result.
 */
#include "tests/support/RemoteListView.h"

#include <commctrl.h>

namespace testing_support {
namespace {

// Capacity of the remote text buffer, in wide characters, including the terminator.
constexpr int kTextChars = 260;

// An item record followed by a text buffer, in the list's process.
class RemoteItem {
public:
    explicit RemoteItem(HWND list) {
        DWORD processId = 0;
        GetWindowThreadProcessId(list, &processId);
        process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
        if (process_)
            memory_ = static_cast<char*>(VirtualAllocEx(process_, nullptr,
                                                        sizeof(LVITEMW) + kTextChars * sizeof(wchar_t),
                                                        MEM_COMMIT, PAGE_READWRITE));
    }
    ~RemoteItem() {
        if (memory_)
            VirtualFreeEx(process_, memory_, 0, MEM_RELEASE);
        if (process_)
            CloseHandle(process_);
    }
    RemoteItem(const RemoteItem&) = delete;
    RemoteItem& operator=(const RemoteItem&) = delete;

    bool Ready() const { return memory_ != nullptr; }
    LPARAM Item() const { return reinterpret_cast<LPARAM>(memory_); }
    // The text buffer sits right after the record in the same allocation.
    LPWSTR Text() const { return reinterpret_cast<LPWSTR>(memory_ + sizeof(LVITEMW)); }
    bool Put(const LVITEMW& item) const {
        return WriteProcessMemory(process_, memory_, &item, sizeof(item), nullptr) != FALSE;
    }
    std::wstring ReadText() const {
        wchar_t text[kTextChars] = {};
        // One character fewer than the buffer is read, so the local last character stays zero and
        // the result is always terminated.
        ReadProcessMemory(process_, Text(), text, sizeof(text) - sizeof(wchar_t), nullptr);
        return text;
    }

private:
    HANDLE process_ = nullptr;
    char* memory_ = nullptr;
};

} // namespace

std::vector<std::wstring> RemoteListRows(HWND list, int column) {
    std::vector<std::wstring> rows;
    RemoteItem remote(list);
    if (!remote.Ready())
        return rows;
    const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
        LVITEMW item{};
        item.iSubItem = column;
        item.cchTextMax = kTextChars;
        // This is an address in the list's process, not in the test's.
        item.pszText = remote.Text();
        remote.Put(item);
        SendMessageW(list, LVM_GETITEMTEXTW, row, remote.Item());
        rows.push_back(remote.ReadText());
    }
    return rows;
}

bool SelectRemoteRows(HWND list, const std::vector<int>& rows) {
    RemoteItem remote(list);
    if (!remote.Ready())
        return false;
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED;
    item.state = 0;
    if (!remote.Put(item))
        return false;
    // Index -1 applies the state to every item. With state 0 under the LVIS_SELECTED mask, this
    // first clears all selections.
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), remote.Item());
    item.state = LVIS_SELECTED;
    if (!remote.Put(item))
        return false;
    for (int row : rows)
        SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), remote.Item());
    return true;
}

} // namespace testing_support
