#include "platform/pure/bounded_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
        // Read one byte past the limit to tell a file that grew after the fstat.
        data.resize(max_bytes + 1);
        size_t got = 0;
        while (got < data.size()) {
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
}  // namespace

void SetDurableWrites(bool durable) {
    durableWrites = durable;
}

std::optional<std::string> WritePrivateFileAtomic(const fs::path& path, std::string_view bytes) {
    std::string temp = path.string() + std::string(kTempInfix) + "XXXXXX";
    // mkostemp makes the file 0600 whatever the umask.
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return "cannot create a temporary file beside it: " + ErrnoText(errno);
    std::string error;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = "cannot write " + temp + ": " + ErrnoText(n < 0 ? errno : ENOSPC);
            break;
        }
        done += static_cast<size_t>(n);
    }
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
