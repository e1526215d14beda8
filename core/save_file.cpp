/*
 * Moves the player record between memory and disk. Load reads the bytes, has the codec decode them
 * over the defaults and sorts the result into an outcome; a file that exists but cannot be read or
 * decoded is renamed out of the way. SaveAtomic encodes the record and hands the bytes to the
 * atomic writer. Neither throws away an error silently: each is logged and also given back to the
 * caller.
 */
#include "core/save_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/player_info_codec.h"
#include "engine/log.h"
#include "platform/pure/aside_name.h"
#include "platform/pure/bounded_file.h"

namespace fs = std::filesystem;

namespace {

std::string ErrnoText(int err) {
    return std::strerror(err);
}

// Renaming clears the original path, so the next save does not overwrite the unreadable data. The
// outcome is Unreadable even if the rename fails; an empty keptAs then tells the caller so.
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
    std::optional<std::string> text = plat::ReadRegularFile(path, kMaxFileSize, error);
    if (!text) return std::nullopt;
    return std::vector<uint8_t>(text->begin(), text->end());
}

fs::path SaveFile::AsideName(const fs::path& path, plat::DateTime now) {
    return plat::AsideName(path, now);
}

SaveFile::Loaded SaveFile::Load(const fs::path& path, const PlayerInfo& defaults,
                                plat::DateTime now) {
    std::string error;
    std::optional<std::vector<uint8_t>> bytes = ReadFile(path, &error);
    if (!bytes) {
        // No bytes and no error text means there is no file: the default Loaded already says
        // NoFile, and nothing is moved or logged.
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
    // The view borrows the encoded bytes without copying, so `bytes` has to live until the call
    // returns.
    std::optional<std::string> error = plat::WritePrivateFileAtomic(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // The optional holds an error, so an empty one means success, both from the writer and to the
    // caller.
    if (!error) return std::nullopt;
    std::string message = "cannot save " + path.string() + ": " + *error;
    eng::Log::Error(message);
    return message;
}
