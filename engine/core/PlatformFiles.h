#pragma once
// Opening and creating phonebook files is the one platform-specific part of the engine:
// posix/PlatformFiles.cpp for the native tools, win/PlatformFiles.cpp for the DLL.
#include "FileIo.h"
#include "Record.h"

#include <memory>
#include <string>
#include <vector>

namespace pbengine {

struct OpenedFile {
    std::unique_ptr<FileIo> io; // does not own the handle
    int64_t handle = -1;        // what goes into the header's `file`; closed with CloseFileHandle
};

// Opens an existing file. Read-write denies other writers and allows readers; read-only
// allows one writer. PB_OK, PB_ACCESS_DENIED (in use, write-protected), PB_NOT_FOUND, PB_IO_ERROR.
int OpenFileHandle(const std::u16string& path, bool readOnly, OpenedFile& out);
// Writes an empty phonebook beside `path`, moves it into place (replacing an existing file),
// and opens it read-write. A failure leaves whatever was at `path` untouched.
int CreatePhonebookFile(const std::u16string& path, Format format, OpenedFile& out);
// Makes a new file at `path` holding `bytes`, a whole phonebook. Never replaces anything:
// PB_DUPLICATE when something is already there. The data area is written and flushed before
// the two header slots, so a file cut short by a failure or a crash holds no valid slot and
// opens as no phonebook; a failure also deletes what was made.
int WriteNewPhonebookFile(const std::u16string& path, const std::vector<uint8_t>& bytes);
// A FileIo over a handle that the caller keeps open (the store's `file`).
std::unique_ptr<FileIo> FileForHandle(int64_t handle);
void CloseFileHandle(int64_t handle);
// A fresh random id for a new file.
uint64_t NewFileId();

} // namespace pbengine
