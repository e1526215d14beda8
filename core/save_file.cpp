#include "core/save_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/player_info_codec.h"
#include "engine/log.h"

namespace fs = std::filesystem;

namespace {

std::string ErrnoText(int err) {
    return std::strerror(err);
}

SaveFile::Loaded KeepAside(const fs::path& path, plat::DateTime now, std::string reason) {
    SaveFile::Loaded r;
    r.outcome = SaveFile::Outcome::Unreadable;
    r.reason = std::move(reason);
    fs::path aside = SaveFile::AsideName(path, now);
    if (std::rename(path.c_str(), aside.c_str()) == 0) {
        r.keptAs = aside;
        eng::Log::Error("save file " + path.string() + " cannot be read (" + r.reason +
                        "); kept as " + aside.string() + ", a new record takes its place");
    } else {
        eng::Log::Error("save file " + path.string() + " cannot be read (" + r.reason +
                        ") and could not be kept as " + aside.string() + " (" + ErrnoText(errno) +
                        "); a new record takes its place");
    }
    return r;
}

}  // namespace

std::optional<std::vector<uint8_t>> SaveFile::ReadFile(const fs::path& path, std::string* error) {
    error->clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) *error = ErrnoText(errno);
        return std::nullopt;
    }
    std::vector<uint8_t> data;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        *error = ErrnoText(errno);
    } else if (!S_ISREG(st.st_mode)) {
        *error = "not a regular file";
    } else {
        // Read one byte past the limit to tell a file that is too big, even one still growing.
        data.resize(kMaxFileSize + 1);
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
        if (error->empty() && got > kMaxFileSize)
            *error = "larger than " + std::to_string(kMaxFileSize) + " bytes";
        data.resize(got);
    }
    ::close(fd);
    if (!error->empty()) return std::nullopt;
    return data;
}

fs::path SaveFile::AsideName(const fs::path& path, plat::DateTime now) {
    plat::CivilTime c = now.ToCivil();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", c.year, c.month, c.day, c.hour,
                  c.minute, c.second);
    const std::string base = path.string() + ".unreadable-" + stamp;
    fs::path candidate = base;
    std::error_code ec;
    for (int n = 2;
         n < 10000 && fs::symlink_status(candidate, ec).type() != fs::file_type::not_found; ++n)
        candidate = base + "-" + std::to_string(n);
    return candidate;
}

SaveFile::Loaded SaveFile::Load(const fs::path& path, const PlayerInfo& defaults,
                                plat::DateTime now) {
    std::string error;
    std::optional<std::vector<uint8_t>> bytes = ReadFile(path, &error);
    if (!bytes) {
        if (error.empty()) return {};
        return KeepAside(path, now, error);
    }
    PlayerInfoCodec::Decoded d = PlayerInfoCodec::Decode(*bytes, defaults);
    Loaded r;
    r.reason = d.reason;
    switch (d.status) {
        case PlayerInfoCodec::Status::Record:
            r.outcome = Outcome::Record;
            r.record = std::move(d.record);
            return r;
        case PlayerInfoCodec::Status::Outdated:
            // An older version's tile layout: replaced by a new record without a word.
            r.outcome = Outcome::Outdated;
            return r;
        case PlayerInfoCodec::Status::Unreadable:
            break;
    }
    return KeepAside(path, now, d.reason);
}

std::optional<std::string> SaveFile::SaveAtomic(const fs::path& path, const PlayerInfo& record) {
    const std::vector<uint8_t> bytes = PlayerInfoCodec::Encode(record);
    std::string error;
    std::string temp = path.string() + ".tmp-XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        error = "cannot create a temporary file beside it: " + ErrnoText(errno);
    } else {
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
        if (error.empty() && ::fsync(fd) != 0)
            error = "cannot flush " + temp + ": " + ErrnoText(errno);
        if (::close(fd) != 0 && error.empty())
            error = "cannot close " + temp + ": " + ErrnoText(errno);
        if (error.empty() && std::rename(temp.c_str(), path.c_str()) != 0)
            error = "cannot rename " + temp + " over it: " + ErrnoText(errno);
        if (!error.empty()) ::unlink(temp.c_str());
    }
    if (!error.empty()) {
        error = "cannot save " + path.string() + ": " + error;
        eng::Log::Error(error);
        return error;
    }
    // Make the rename itself durable. The new file is in place either way.
    fs::path dir = path.parent_path();
    if (dir.empty()) dir = ".";
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0 || ::fsync(dfd) != 0)
        eng::Log::Warning("saved " + path.string() +
                          " but could not flush its folder: " + ErrnoText(errno));
    if (dfd >= 0) ::close(dfd);
    return std::nullopt;
}
