/*
 * Gives the portable core its POSIX file access: PosixFile does positioned reads and writes on a
 * descriptor, and the free functions open, create, wrap and close descriptors and answer with
 * engine result codes. An open for writing takes an exclusive flock, so a second writer is turned
 * away. A new phonebook is formatted in a side file and renamed into place. Imported bytes go to a
 * fresh file, with the body flushed before the header. The descriptor number is also the handle
 * value the core keys its state by.
 */
#include "PlatformFiles.h"

#include "PhonebookEngine.h"
#include "PhonebookFormat.h"
#include "text/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pbengine {
namespace {

// Wraps a descriptor without owning it. It has no destructor, so whoever opened the descriptor
// must close it, as CreatePhonebookFile and CloseFileHandle do.
class PosixFile : public FileIo {
public:
    explicit PosixFile(int fd) : fd_(fd) {}
    // pread may return fewer bytes than asked, so this loops until size bytes have arrived. An
    // interrupted call is retried. An error, or end of file (n == 0) before the last byte, gives
    // false.
    bool Read(uint64_t offset, void* buffer, size_t size) override {
        auto* p = static_cast<char*>(buffer);
        while (size) {
            ssize_t n = pread(fd_, p, size, static_cast<off_t>(offset));
            if (n <= 0) {
                if (n < 0 && errno == EINTR)
                    continue;
                return false;
            }
            p += n, offset += n, size -= n;
        }
        return true;
    }
    bool Write(uint64_t offset, const void* buffer, size_t size) override {
        auto* p = static_cast<const char*>(buffer);
        while (size) {
            ssize_t n = pwrite(fd_, p, size, static_cast<off_t>(offset));
            if (n <= 0) {
                if (n < 0 && errno == EINTR)
                    continue;
                return false;
            }
            p += n, offset += n, size -= n;
        }
        return true;
    }
    // fdatasync makes the written data durable.
    bool Flush() override { return fdatasync(fd_) == 0; }
    bool Size(uint64_t& size) override {
        struct stat st;
        if (fstat(fd_, &st) != 0)
            return false;
        size = static_cast<uint64_t>(st.st_size);
        return true;
    }

private:
    int fd_;
};

} // namespace

int OpenFileHandle(const std::u16string& path, bool readOnly, OpenedFile& out) {
    int fd = open(text::ToUtf8(path).c_str(), (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT                       ? PB_NOT_FOUND
               : (errno == EACCES || errno == EROFS) ? PB_ACCESS_DENIED
                                                     : PB_IO_ERROR;
    // One writer at a time, as the Windows share modes make it (advisory here).
    if (!readOnly && flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return PB_ACCESS_DENIED;
    }
    out.io = std::make_unique<PosixFile>(fd);
    out.handle = fd;
    return PB_OK;
}

int CreatePhonebookFile(const std::u16string& path, Format format, OpenedFile& out) {
    const std::string target = text::ToUtf8(path);
    // The file is built beside the target (book.qpb becomes book.qpb.new~) and renamed over it
    // only once formatted, so a failed create leaves any earlier file as it was.
    const std::string temp = target + ".new~";
    int fd = open(temp.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno == EACCES ? PB_ACCESS_DENIED : PB_IO_ERROR;
    PosixFile file(fd);
    int rc = PhonebookFormat::Create(file, format, NewFileId());
    close(fd);
    if (rc == PB_OK && rename(temp.c_str(), target.c_str()) != 0)
        rc = PB_IO_ERROR;
    if (rc != PB_OK) {
        unlink(temp.c_str());
        return rc;
    }
    // Reopened by path so that the returned handle carries the writer lock.
    return OpenFileHandle(path, false, out);
}

int WriteNewPhonebookFile(const std::u16string& path, const std::vector<uint8_t>& bytes) {
    const std::string target = text::ToUtf8(path);
    // O_EXCL: an existing file, or one that appears meanwhile, is never touched.
    int fd = open(target.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno == EEXIST ? PB_DUPLICATE : errno == EACCES ? PB_ACCESS_DENIED : PB_IO_ERROR;
    PosixFile file(fd);
    // header is the leading part, at most kHeaderSize bytes; a shorter input is all header and
    // gets no body write.
    const size_t header = std::min<size_t>(bytes.size(), PhonebookFormat::kHeaderSize);
    // The order is body, flush, header, flush, so a file that shows its header already has its
    // body on disk. Any failure deletes the partial file.
    const bool ok =
        (bytes.size() == header || file.Write(header, bytes.data() + header, bytes.size() - header)) &&
        file.Flush() && file.Write(0, bytes.data(), header) && file.Flush();
    close(fd);
    if (!ok) {
        unlink(target.c_str());
        return PB_IO_ERROR;
    }
    return PB_OK;
}

std::unique_ptr<FileIo> FileForHandle(int64_t handle) {
    return std::make_unique<PosixFile>(static_cast<int>(handle));
}

void CloseFileHandle(int64_t handle) {
    // -1 stands for no file and is skipped.
    if (handle >= 0)
        close(static_cast<int>(handle));
}

uint64_t NewFileId() {
    std::random_device rd;
    // Two draws fill the high and low halves, and the clock ticks are mixed in below.
    uint64_t id = (uint64_t(rd()) << 32) ^ rd();
    return id ^ static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

} // namespace pbengine
