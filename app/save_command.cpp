/*
 * Prints a save file as JSON and builds a save file from such JSON. Both directions walk the
 * kPlayerInfoMembers table and visit each member's typed pointer, so the member's type picks the
 * conversion. Writing is strict: a member that is unknown, missing, repeated or of the wrong type
 * is refused with a message naming it, before the target file is touched.
 */
#include "app/save_command.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <iterator>
#include <limits>
#include <set>

#include "core/player_info_codec.h"
#include "core/player_info_ranges.h"
#include "core/save_file.h"
#include "platform/desktop/instance_lock_desktop.h"
#include "platform/desktop/local_clock_real.h"
#include "platform/pure/json_text.h"

namespace app {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kUsage =
    "usage: pawnroll save show FILE            print the save file as JSON\n"
    "       pawnroll save write FILE < JSON     write a save file from that JSON\n";

// Returns false in every case, so a reader can set the message and fail in one statement.
bool Refuse(std::string* error, const std::string& member, const std::string& what) {
    *error = member + ": " + what;
    return false;
}

bool ReadInt(const Json& v, const std::string& member, int32_t* out, std::string* error) {
    // A number with a fraction or exponent, such as 1.0, is parsed as floating point and refused
    // here, even when its value is whole.
    if (!v.is_number_integer()) return Refuse(error, member, "must be an integer");
    // The parser stores non-negative integers as unsigned, so each kind is compared in its own
    // type. 2147483648 is refused as unsigned and -2147483648 passes as signed;
    // 18446744073709551615 read straight as int64_t would turn into -1 and pass.
    bool fits = v.is_number_unsigned()
                    ? v.get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX)
                    : v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX;
    if (!fits) return Refuse(error, member, v.dump() + " is out of the 32-bit integer range");
    *out = static_cast<int32_t>(v.get<int64_t>());
    return true;
}

bool ReadBool(const Json& v, const std::string& member, bool* out, std::string* error) {
    if (!v.is_boolean()) return Refuse(error, member, "must be true or false");
    *out = v.get<bool>();
    return true;
}

bool ReadDate(const Json& v, const std::string& member, plat::DateTime* out, std::string* error) {
    if (!v.is_string()) return Refuse(error, member, "must be a date text");
    auto t = plat::DateTime::Parse(v.get<std::string>());
    if (!t) return Refuse(error, member, v.dump() + " is no date (YYYY-MM-DDTHH:MM:SS.fffffff)");
    *out = *t;
    return true;
}

template <typename T, typename ReadOne>
bool ReadArray(const Json& v, const std::string& member, std::vector<T>* out, std::string* error,
               ReadOne readOne) {
    if (!v.is_array()) return Refuse(error, member, "must be an array");
    // The length must match exactly: a short array is not padded and a long one is not cut.
    if (v.size() != static_cast<size_t>(PlayerInfo::kTileCount))
        return Refuse(error, member,
                      "must have " + std::to_string(PlayerInfo::kTileCount) + " entries, not " +
                          std::to_string(v.size()));
    out->clear();
    for (size_t i = 0; i < v.size(); ++i) {
        // Read into a local first, because the elements of a std::vector<bool> are packed and have
        // no bool address to pass to readOne.
        T value{};
        // The index goes into the member name, so a bad fourth entry is reported as name[3]. The
        // entries before it stay in *out, which is harmless as the caller fills a record it then
        // drops.
        if (!readOne(v[i], member + "[" + std::to_string(i) + "]", &value, error)) return false;
        out->push_back(value);
    }
    return true;
}

int ShowCommand(const std::string& file, std::ostream& out, std::ostream& err) {
    std::string error;
    auto bytes = SaveFile::ReadFile(file, &error);
    // No bytes and no error text means that the file does not exist.
    if (!bytes) {
        err << "pawnroll save show: " << file << ": "
            << (error.empty() ? std::string("no such file") : error) << "\n";
        return 1;
    }
    // Members a file lacks show what a first start today would give them.
    PlayerInfo defaults = PlayerInfo::NewRecord(plat::LocalClockReal().Now(), 0);
    PlayerInfoCodec::Decoded d = PlayerInfoCodec::Decode(*bytes, defaults);
    // Only an unreadable file stops here; an outdated one gets a note and its decoded record is
    // still printed.
    if (d.status == PlayerInfoCodec::Status::Unreadable) {
        err << "pawnroll save show: " << file << " cannot be read: " << d.reason << "\n";
        return 1;
    }
    for (std::string_view m : d.missing)
        err << "note: " << m << " is not in the file; shown with its first-start value\n";
    if (d.status == PlayerInfoCodec::Status::Outdated)
        err << "note: " << d.reason << "; the game replaces this record with a new one\n";
    if (d.status == PlayerInfoCodec::Status::Record) {
        // The values are shown as stored; the game puts these back in range when it loads them.
        PlayerInfo corrected = d.record;
        for (const PlayerInfoCorrection& c : CorrectPlayerInfo(corrected))
            err << "note: the game would correct " << c.member << ": " << c.detail << "\n";
    }
    out << SaveRecordToJson(d.record).dump(2) << "\n";
    return 0;
}

// A record's JSON is a few KiB; more than this is not one.
constexpr size_t kMaxInputBytes = 1024 * 1024;

int WriteCommand(const std::string& file, std::istream& in, std::ostream& err) {
    std::string text;
    char chunk[64 * 1024];
    // A last, short chunk makes read fail but leaves gcount above 0, so it is kept and the next
    // turn ends the loop. Exactly 1048576 bytes (16 chunks of 65536) still pass the test, and one
    // more read then shows whether there is more.
    while (text.size() <= kMaxInputBytes && in.read(chunk, sizeof chunk).gcount() > 0)
        text.append(chunk, static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxInputBytes) {
        err << "pawnroll save write: the input is larger than 1 MiB (1048576 bytes); nothing "
               "written\n";
        return 2;
    }
    // The parser keeps the last of two equal keys: catch them on the way.
    std::set<std::string> keys;
    std::string duplicate;
    // Depth 1 is a key of the outermost object; deeper keys are not looked at. Only the first
    // repeated key is remembered, and returning true keeps every value in the result.
    Json::parser_callback_t onEvent = [&](int depth, nlohmann::json::parse_event_t event,
                                          Json& parsed) {
        if (event == nlohmann::json::parse_event_t::key && depth == 1 &&
            !keys.insert(parsed.get<std::string>()).second && duplicate.empty())
            duplicate = parsed.get<std::string>();
        return true;
    };
    Json json;
    try {
        // Empty input throws here too, and is reported as not being JSON.
        json = Json::parse(text, onEvent);
    } catch (const nlohmann::json::exception& e) {
        err << "pawnroll save write: the input is not JSON: " << plat::JsonErrorText(text, e)
            << "\n";
        return 2;
    }
    PlayerInfo record;
    std::string error;
    // A repeated key is reported before the members are read, since the parsed object no longer
    // shows it.
    bool ok = duplicate.empty() ? SaveRecordFromJson(json, &record, &error)
                                : Refuse(&error, duplicate, "appears twice");
    if (!ok) {
        err << "pawnroll save write: " << error << "; nothing written\n";
        return 2;
    }
    // A rename over a device node or a FIFO would replace it with a file.
    struct stat st {};
    // A path that does not exist makes stat fail and goes on, so a new file can be written.
    if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        err << "pawnroll save write: " << file
            << " is not a regular file (a device, a FIFO or a folder); nothing written\n";
        return 1;
    }
    // A game playing on that folder would save over this record when it quits.
    std::filesystem::path folder = std::filesystem::path(file).parent_path();
    // A bare file name such as "data" has an empty parent path, which stands for the current
    // folder.
    if (folder.empty()) folder = ".";
    // The lock stays in scope until the function returns, so a claim that is Held covers the save
    // below.
    plat::InstanceLockDesktop lock(folder, false);
    switch (lock.Acquire(&error)) {
        case plat::InstanceLock::Claim::Taken:
            err << "pawnroll save write: a game is playing on " << folder.string()
                << "; quit it first; nothing written\n";
            return 1;
        // Unlike FolderFree, a failed claim refuses here: without the lock nothing shows that the
        // folder is free.
        case plat::InstanceLock::Claim::Failed:
            err << "pawnroll save write: " << error << "; nothing written\n";
            return 1;
        case plat::InstanceLock::Claim::Held:
            break;
    }
    // SaveAtomic returns a message on failure and nothing on success.
    if (auto failed = SaveFile::SaveAtomic(file, record)) {
        err << "pawnroll save write: " << *failed << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

// The JSON type is ordered, so the members come out in the order of the table. Dates have an
// overload of their own, which writes them as text for ReadDate to parse again; the other types go
// through the generic one unchanged.
Json SaveRecordToJson(const PlayerInfo& p) {
    Json j = Json::object();
    for (const PlayerInfoMember& m : kPlayerInfoMembers)
        std::visit(PlayerInfoVisitor{
                       [&](plat::DateTime PlayerInfo::*f) { j[m.name] = (p.*f).ToText(); },
                       [&](auto f) { j[m.name] = p.*f; },
                   },
                   m.field);
    return j;
}

// Reads into a local record and moves it to *p only once every member has been read, so refused
// input leaves *p as it was.
bool SaveRecordFromJson(const Json& j, PlayerInfo* p, std::string* error) {
    if (!j.is_object()) {
        *error = "the input must be one JSON object";
        return false;
    }
    auto known = [](const std::string& key) {
        return std::any_of(kPlayerInfoMembers.begin(), kPlayerInfoMembers.end(),
                           [&](const PlayerInfoMember& m) { return m.name == key; });
    };
    // Unknown names are looked for first, so a misspelled member is reported under the name the
    // user typed and not as a missing one.
    for (const auto& [key, value] : j.items())
        if (!known(key)) return Refuse(error, key, "is no member of the record");

    PlayerInfo r;
    for (const PlayerInfoMember& m : kPlayerInfoMembers) {
        const std::string name(m.name);
        auto it = j.find(name);
        if (it == j.end()) return Refuse(error, name, "is missing");
        const Json& v = *it;
        bool ok = std::visit(
            PlayerInfoVisitor{
                [&](bool PlayerInfo::*f) { return ReadBool(v, name, &(r.*f), error); },
                [&](int32_t PlayerInfo::*f) { return ReadInt(v, name, &(r.*f), error); },
                [&](plat::DateTime PlayerInfo::*f) { return ReadDate(v, name, &(r.*f), error); },
                [&](std::vector<int32_t> PlayerInfo::*f) {
                    return ReadArray<int32_t>(v, name, &(r.*f), error, ReadInt);
                },
                [&](std::vector<bool> PlayerInfo::*f) {
                    return ReadArray<bool>(v, name, &(r.*f), error, ReadBool);
                },
            },
            m.field);
        if (!ok) return false;
    }
    *p = std::move(r);
    return true;
}

int RunSaveCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err) {
    // Help that was asked for goes to standard output with code 0; a wrong call gets the same text
    // on the error stream with code 2.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << kUsage;
        return 0;
    }
    if (args.size() == 2 && args[0] == "show") return ShowCommand(args[1], out, err);
    if (args.size() == 2 && args[0] == "write") return WriteCommand(args[1], in, err);
    err << kUsage;
    return 2;
}

}  // namespace app
