#include "platform/pure/bounded_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "platform/storage_sync.h"

namespace fs = std::filesystem;

namespace plat {

namespace {

constexpr std::string_view kTempInfix = ".tmp-";
constexpr size_t kTempSuffixLength = 6;  // mkostemp's XXXXXX

std::string ErrnoText(int err) {
    return std::strerror(err);
}

}  // namespace

std::optional<std::string> ReadRegularFile(const fs::path& path, size_t max_bytes,
                                           std::string* error) {
    error->clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno != ENOENT) *error = ErrnoText(errno);
        return std::nullopt;
    }
    std::string data;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        *error = ErrnoText(errno);
    } else if (!S_ISREG(st.st_mode)) {
        *error = "not a regular file";
    } else if (st.st_size > 0 && static_cast<uint64_t>(st.st_size) > max_bytes) {
        *error = "larger than " + std::to_string(max_bytes) + " bytes";
    } else {
        // Read one byte past the limit to tell a file that grew after the fstat. The buffer
        // starts at the size fstat gave and grows only if the file did.
        const size_t cap = max_bytes + 1;
        data.resize(std::min(cap, static_cast<size_t>(st.st_size) + 1));
        size_t got = 0;
        while (got < cap) {
            if (got == data.size()) data.resize(std::min(cap, std::max<size_t>(4096, got * 2)));
            ssize_t n = ::read(fd, data.data() + got, data.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                *error = ErrnoText(errno);
                break;
            }
            if (n == 0) break;
            got += static_cast<size_t>(n);
        }
        if (error->empty() && got > max_bytes)
            *error = "larger than " + std::to_string(max_bytes) + " bytes";
        data.resize(got);
    }
    ::close(fd);
    if (!error->empty()) return std::nullopt;
    return data;
}

namespace {
std::atomic<bool> durableWrites{true};
// Set once before a run and cleared after it, on the game's thread.
fs::path throwAwayFolder;

bool WriteAll(int fd, std::string_view bytes, off_t at, int* err) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, at + off_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            *err = n < 0 ? errno : ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool InThrowAwayFolder(const fs::path& path) {
    return !throwAwayFolder.empty() && path.parent_path().lexically_normal() == throwAwayFolder;
}

// Over the old bytes and then cut to length: on ext4 a file truncated to nothing or renamed
// over another is flushed at close, which costs far more than the write.
std::optional<std::string> WriteInPlace(const fs::path& path, std::string_view bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return "cannot open it: " + ErrnoText(errno);
    int err = 0;
    std::string error;
    if (!WriteAll(fd, bytes, 0, &err) || ::ftruncate(fd, off_t(bytes.size())) != 0)
        error = "cannot write it: " + ErrnoText(err ? err : errno);
    if (::close(fd) != 0 && error.empty()) error = "cannot close it: " + ErrnoText(errno);
    if (!error.empty()) return error;
    DataFolderWritten();
    return std::nullopt;
}

}  // namespace

void SetDurableWrites(bool durable) {
    durableWrites = durable;
}

void SetThrowAwayFolder(const fs::path& folder) {
    throwAwayFolder = folder.lexically_normal();
    // "dir/" names the same folder as "dir".
    if (!throwAwayFolder.has_filename()) throwAwayFolder = throwAwayFolder.parent_path();
}

std::optional<std::string> WritePrivateFileAtomic(const fs::path& path, std::string_view bytes) {
    if (InThrowAwayFolder(path)) return WriteInPlace(path, bytes);
    std::string temp = path.string() + std::string(kTempInfix) + "XXXXXX";
    // mkostemp makes the file 0600 whatever the umask.
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return "cannot create a temporary file beside it: " + ErrnoText(errno);
    std::string error;
    if (int err = 0; !WriteAll(fd, bytes, 0, &err))
        error = "cannot write " + temp + ": " + ErrnoText(err);
    const bool durable = durableWrites;
    if (error.empty() && durable && ::fsync(fd) != 0)
        error = "cannot flush " + temp + ": " + ErrnoText(errno);
    if (::close(fd) != 0 && error.empty()) error = "cannot close " + temp + ": " + ErrnoText(errno);
    if (error.empty() && std::rename(temp.c_str(), path.c_str()) != 0)
        error = "cannot rename " + temp + " over it: " + ErrnoText(errno);
    if (!error.empty()) {
        ::unlink(temp.c_str());
        return error;
    }
    // Make the rename itself durable; the new file is in place either way.
    fs::path dir = path.parent_path();
    if (dir.empty()) dir = ".";
    int dfd = durable ? ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    DataFolderWritten();
    return std::nullopt;
}

int RemoveLeftoverTemporaries(const fs::path& path) {
    // Nothing is written there through a temporary.
    if (InThrowAwayFolder(path)) return 0;
    const std::string prefix = path.filename().string() + std::string(kTempInfix);
    fs::path dir = path.parent_path();
    if (dir.empty()) dir = ".";
    std::error_code ec;
    int removed = 0;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() != prefix.size() + kTempSuffixLength || name.rfind(prefix, 0) != 0)
            continue;
        bool ours = true;
        for (size_t i = prefix.size(); i < name.size(); ++i)
            ours = ours && std::isalnum(static_cast<unsigned char>(name[i]));
        std::error_code type_ec;
        if (!ours || !fs::is_regular_file(it->symlink_status(type_ec))) continue;
        if (::unlink(it->path().c_str()) == 0) ++removed;
    }
    return removed;
}

}  // namespace plat
