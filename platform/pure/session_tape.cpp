/*
 * Records a session as a compact byte stream and plays it back frame by frame. TapeWriter gathers
 * bytes in buf_: Begin lays down the mark and header, Frame and Add append frame times and events,
 * Attach gives the buffer a file and Finish writes the end mark. Equal frame times are only
 * counted in run_ and written once something else must follow. TapeReader checks the header in
 * OpenBytes, then each Next gives one frame with the events recorded after it, frame 0 holding
 * those from before the first. Writer and reader spell out the same layout separately, so they
 * must change together.
 */
#include "platform/pure/session_tape.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/pure/bounded_file.h"

namespace plat {
namespace {

// Body tags. Events use their TapeKind values (0x10..0x31).
constexpr uint8_t kRun = 0x01;    // varint n: n frames of the current frame time
constexpr uint8_t kDtRaw = 0x02;  // 8 bytes: the frame time from now on
constexpr uint8_t kDtQ = 0x03;    // zigzag varint: the frame time in 100 us units
// One frame whose time differs from the last by (tag - kDeltaZero) units of 100 us.
constexpr uint8_t kDeltaFirst = 0x40, kDeltaZero = 0x60, kDeltaLast = 0x7f;

// Limits the reader holds lengths and counts to, so that a damaged one is refused before memory is
// set aside for it; what gets recorded must stay within them.
constexpr size_t kMaxText = 1u << 20;
constexpr size_t kMaxLinks = 1000;
constexpr size_t kMaxDigests = 64;

// Puts the sign in the lowest bit so that small negative values stay short as varints: 0, -1, 1,
// -2 become 0, 1, 2, 3.
uint64_t ZigZag(int64_t v) {
    return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63);
}
int64_t UnZigZag(uint64_t v) {
    return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
}

// Low seven bits first, the high bit set while more follow: 300 becomes AC 02. A 64-bit value
// takes ten bytes at most, the most Cursor::Varint accepts.
void PutVarint(std::string& out, uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<char>((v & 0x7f) | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<char>(v));
}
void PutFixed(std::string& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void PutText(std::string& out, std::string_view s) {
    PutVarint(out, s.size());
    out.append(s);
}
void PutFloat(std::string& out, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    PutFixed(out, bits, 4);
}
void PutDouble(std::string& out, double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    PutFixed(out, bits, 8);
}

// The frame time in 100 us units when it is exactly a whole number of them, else -1.
int64_t Units(double dt) {
    // Written as a negation so that NaN is refused too; the upper bound keeps llround in range.
    // 0.0167 gives 167, while 1/60 rounds to 167 but does not divide back to itself, so it gives
    // -1.
    if (!(dt >= 0) || dt > 1e6) return -1;
    const int64_t q = std::llround(dt * 10000.0);
    return static_cast<double>(q) / 10000.0 == dt ? q : -1;
}

// Reads from a byte string; every read says whether the bytes were there.
struct Cursor {
    const std::string& data;
    size_t& pos;
    bool short_ = false;  // ran past the end

    bool Byte(uint8_t& b) {
        if (pos >= data.size()) return Short();
        b = static_cast<uint8_t>(data[pos++]);
        return true;
    }
    bool Varint(uint64_t& v) {
        v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            uint8_t b;
            if (!Byte(b)) return false;
            v |= static_cast<uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return true;
        }
        return false;  // over ten bytes: damage
    }
    bool Signed(int64_t& v) {
        uint64_t u;
        if (!Varint(u)) return false;
        v = UnZigZag(u);
        return true;
    }
    bool Fixed(uint64_t& v, int bytes) {
        if (data.size() - pos < static_cast<size_t>(bytes)) return Short();
        v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= static_cast<uint64_t>(static_cast<uint8_t>(data[pos + i])) << (8 * i);
        pos += bytes;
        return true;
    }
    bool Float(float& f) {
        uint64_t v;
        if (!Fixed(v, 4)) return false;
        const uint32_t bits = static_cast<uint32_t>(v);
        std::memcpy(&f, &bits, 4);
        return true;
    }
    bool Double(double& d) {
        uint64_t v;
        if (!Fixed(v, 8)) return false;
        std::memcpy(&d, &v, 8);
        return true;
    }
    bool Text(std::string& s, size_t max = kMaxText) {
        uint64_t n;
        if (!Varint(n)) return false;
        // Tested before the bytes left, so an oversized length counts as damage and not as a tape
        // cut short.
        if (n > max) return false;
        if (data.size() - pos < n) return Short();
        s.assign(data, pos, n);
        pos += n;
        return true;
    }
    // Returns false so reads can return it directly; the flag lets callers tell a recording that
    // broke off from one with wrong bytes.
    bool Short() {
        short_ = true;
        return false;
    }
};

// Nothing in the stream names or separates the fields, so ReadEvent must read each kind's fields
// in exactly this order and width.
void EncodeEvent(std::string& out, const TapeEvent& e) {
    out.push_back(static_cast<char>(e.kind));
    switch (e.kind) {
        case TapeKind::Tap:
        case TapeKind::Screen:
            PutFloat(out, e.x);
            PutFloat(out, e.y);
            break;
        case TapeKind::Key:
            PutVarint(out, ZigZag(e.a));
            break;
        case TapeKind::Pause:
        case TapeKind::AdAvailable:
        case TapeKind::AdReady:
            out.push_back(e.flag ? 1 : 0);
            break;
        case TapeKind::ClockSet:
            PutVarint(out, ZigZag(e.ticks));
            break;
        case TapeKind::AdEvent:
            PutVarint(out, ZigZag(e.a));
            out.push_back(e.flag ? 1 : 0);
            PutVarint(out, ZigZag(e.b));
            PutVarint(out, ZigZag(e.c));
            PutText(out, e.s1);
            PutText(out, e.s2);
            PutText(out, e.s3);
            break;
        case TapeKind::Attribution:
            out.push_back(e.flag ? 1 : 0);
            PutText(out, e.s1);
            break;
        case TapeKind::AdId:
            PutText(out, e.s1);
            out.push_back(e.flag ? 1 : 0);
            PutText(out, e.s2);
            break;
        case TapeKind::Http:
            PutVarint(out, ZigZag(e.a));
            PutVarint(out, ZigZag(e.b));
            PutText(out, e.s1);
            PutText(out, e.s2);
            break;
        case TapeKind::DeepLink:
            PutText(out, e.s1);
            PutText(out, e.s2);
            PutText(out, e.s3);
            break;
        case TapeKind::Check:
        case TapeKind::End:
            out.push_back(e.flag ? 1 : 0);
            PutVarint(out, e.digests.size());
            for (uint64_t d : e.digests)
                PutFixed(out, d, 8);
            break;
    }
}

// Tells events from frame marks for Next. A new kind must be listed here as well, or Next would
// end the frame at its tag and then refuse it as an unknown mark.
bool IsEventTag(uint8_t tag) {
    switch (static_cast<TapeKind>(tag)) {
        case TapeKind::Tap:
        case TapeKind::Key:
        case TapeKind::Pause:
        case TapeKind::ClockSet:
        case TapeKind::Screen:
        case TapeKind::AdAvailable:
        case TapeKind::AdReady:
        case TapeKind::AdEvent:
        case TapeKind::Attribution:
        case TapeKind::AdId:
        case TapeKind::Http:
        case TapeKind::DeepLink:
        case TapeKind::Check:
        case TapeKind::End:
            return true;
    }
    return false;
}

}  // namespace

const char* TapeEvent::KindName(TapeKind kind) {
    switch (kind) {
        case TapeKind::Tap:
            return "tap";
        case TapeKind::Key:
            return "key";
        case TapeKind::Pause:
            return "pause";
        case TapeKind::ClockSet:
            return "clock jump";
        case TapeKind::Screen:
            return "window shape";
        case TapeKind::AdAvailable:
            return "video availability answer";
        case TapeKind::AdReady:
            return "interstitial readiness answer";
        case TapeKind::AdEvent:
            return "ad network event";
        case TapeKind::Attribution:
            return "attribution answer";
        case TapeKind::AdId:
            return "advertising identifier answer";
        case TapeKind::Http:
            return "HTTP answer";
        case TapeKind::DeepLink:
            return "deep link";
        case TapeKind::Check:
            return "state check";
        case TapeKind::End:
            return "end mark";
    }
    return "event";
}

// FNV-1a, one xor and one multiply per byte. The seed is the starting hash, so passing the digest
// of one piece as the seed of the next equals hashing both joined.
uint64_t TapeDigest(std::string_view bytes, uint64_t seed) {
    uint64_t h = seed;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

// ---- writing ----

TapeWriter::~TapeWriter() {
    if (file_) std::fclose(file_);
}

void TapeWriter::Begin(const TapeHeader& h) {
    buf_.clear();
    buf_.append(kTapeMagic);
    PutVarint(buf_, h.version);
    PutText(buf_, h.build);
    PutVarint(buf_, h.seed);
    PutVarint(buf_, ZigZag(h.clockStart));
    // ReadHeader refuses flag bits other than these three, so a new one needs its mask widened.
    // The value 4 also says that the record text follows, which keeps an absent record apart from
    // an empty one.
    buf_.push_back(
        static_cast<char>((h.scripted ? 1 : 0) | (h.soundDevice ? 2 : 0) | (h.record ? 4 : 0)));
    PutVarint(buf_, static_cast<uint64_t>(std::max(0, h.windowWidth)));
    PutVarint(buf_, static_cast<uint64_t>(std::max(0, h.windowHeight)));
    if (h.record) PutText(buf_, *h.record);
    PutText(buf_, h.settingsJson);
    PutText(buf_, h.configName);
    PutText(buf_, h.configHash);
    PutText(buf_, h.configText);
    PutVarint(buf_, h.startupLinks.size());
    for (const std::string& link : h.startupLinks)
        PutText(buf_, link);
}

bool TapeWriter::Attach(const std::string& path, std::string* error) {
    // A new file only: a recording never replaces what is there, nor writes through a link.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        *error = "cannot make the recording " + path + ": " + std::strerror(errno);
        return false;
    }
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        ::close(fd);
        *error = "cannot write the recording " + path;
        return false;
    }
    path_ = path;
    // Writes out what was gathered before there was a file, the header included when Begin came
    // first.
    Sync();
    return true;
}

// Must run before anything else goes into buf_, or the counted frames would land behind it. A run
// of 90 frames becomes the two bytes 01 5A.
void TapeWriter::FlushRun() {
    if (run_ == 0) return;
    buf_.push_back(static_cast<char>(kRun));
    PutVarint(buf_, run_);
    run_ = 0;
}

void TapeWriter::Sync() {
    FlushRun();
    framesSinceSync_ = 0;
    if (!file_ || buf_.empty()) return;
    if (std::fwrite(buf_.data(), 1, buf_.size(), file_) == buf_.size()) {
        written_ += buf_.size();
        buf_.clear();
    }
    // Hands the bytes to the system, so they outlive a crash of the game.
    std::fflush(file_);
}

void TapeWriter::Frame(double dt) {
    if (finished_) return;
    if (dt == dt_) {
        ++run_;
    } else {
        FlushRun();
        const int64_t q = Units(dt);
        // A change of -32 to 31 units fits one byte that also stands for the frame itself: from
        // 167 to 170 writes 0x63 and run_ stays 0.
        if (q >= 0 && q_ >= 0 && q - q_ >= kDeltaFirst - kDeltaZero &&
            q - q_ <= kDeltaLast - kDeltaZero) {
            buf_.push_back(static_cast<char>(kDeltaZero + (q - q_)));
        } else {
            if (q >= 0) {
                buf_.push_back(static_cast<char>(kDtQ));
                PutVarint(buf_, ZigZag(q));
            } else {
                buf_.push_back(static_cast<char>(kDtRaw));
                PutDouble(buf_, dt);
            }
            // The marks above only set the time, so this frame still has to be counted.
            run_ = 1;
        }
        dt_ = dt;
        // This is -1 after a time that is not whole units, which rules out a delta for the next
        // change; the reader derives the same from Units.
        q_ = q;
    }
    // Whole frames reach the file once a second of frames.
    if (++framesSinceSync_ >= 60) Sync();
}

void TapeWriter::Add(const TapeEvent& event) {
    if (finished_) return;
    // The event belongs to the latest frame, so the run ending with that frame must come first.
    FlushRun();
    EncodeEvent(buf_, event);
}

void TapeWriter::Finish(const TapeEvent& end) {
    if (finished_) return;
    TapeEvent e = end;
    e.kind = TapeKind::End;
    Add(e);
    Sync();
    // Set only after Add, which would otherwise drop the end mark; from now on Frame, Add and
    // Finish do nothing.
    finished_ = true;
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

// ---- reading ----

bool TapeReader::Open(const std::string& path, std::string* error) {
    std::string why;
    auto bytes = ReadRegularFile(path, kMaxFileBytes, &why);
    if (!bytes) {
        *error = "cannot read the recording " + path + ": " + why;
        return false;
    }
    return OpenBytes(std::move(*bytes), error);
}

// Resets only the data and position, not the run, frame count or header, so each tape needs a
// fresh reader.
bool TapeReader::OpenBytes(std::string bytes, std::string* error) {
    data_ = std::move(bytes);
    pos_ = 0;
    if (data_.compare(0, kTapeMagic.size(), kTapeMagic) != 0) {
        *error = "not a recording of this game (no PAWNREC mark at its start)";
        return false;
    }
    pos_ = kTapeMagic.size();
    return ReadHeader(error);
}

bool TapeReader::ReadHeader(std::string* error) {
    Cursor in{data_, pos_};
    uint64_t version = 0;
    if (!in.Varint(version)) {
        *error = "the recording ends inside its header";
        return false;
    }
    // Checked before the other fields because their layout depends on the version.
    if (version != kTapeVersion) {
        *error = "the recording is of format version " + std::to_string(version) +
                 " and this build reads version " + std::to_string(kTapeVersion) +
                 ": replay it with the build that made it";
        return false;
    }
    header_.version = static_cast<uint32_t>(version);
    uint64_t w = 0, h = 0, links = 0;
    int64_t start = 0;
    uint8_t flags = 0;
    // The chain reads in Begin's order and stops at the first failure. Texts go straight into
    // header_, which is therefore partly filled when this returns false.
    bool ok = in.Text(header_.build, 200) && in.Varint(header_.seed) && in.Signed(start) &&
              in.Byte(flags) && in.Varint(w) && in.Varint(h);
    if (ok && (flags & 4)) {
        header_.record.emplace();
        ok = in.Text(*header_.record);
    }
    ok = ok && in.Text(header_.settingsJson) && in.Text(header_.configName, 4096) &&
         in.Text(header_.configHash, 200) && in.Text(header_.configText) && in.Varint(links) &&
         links <= kMaxLinks;
    for (uint64_t i = 0; ok && i < links; ++i) {
        std::string link;
        ok = in.Text(link, 64 * 1024);
        header_.startupLinks.push_back(std::move(link));
    }
    // The size limits also keep the casts to int below from losing anything.
    if (!ok || (flags & ~7) || w > 100000 || h > 100000) {
        *error = in.short_
                     ? "the recording ends inside its header"
                     : "the recording's header is damaged (at byte " + std::to_string(pos_) + ")";
        return false;
    }
    header_.clockStart = start;
    header_.scripted = flags & 1;
    header_.soundDevice = flags & 2;
    header_.windowWidth = static_cast<int>(w);
    header_.windowHeight = static_cast<int>(h);
    return true;
}

// pos_ has moved with the cursor, so the message gives where reading stopped, not where the item
// began. Setting done_ makes later Next calls return false.
bool TapeReader::Fail(const std::string& what) {
    error_ = what + " (at byte " + std::to_string(pos_) + ")";
    done_ = true;
    return false;
}

bool TapeReader::ReadEvent(TapeKind kind, TapeEvent& e) {
    Cursor in{data_, pos_};
    e.kind = kind;
    uint8_t flag = 0;
    uint64_t u = 0;
    bool ok = true;
    auto Flag = [&] {
        if (!in.Byte(flag) || flag > 1) return false;
        e.flag = flag == 1;
        return true;
    };
    switch (kind) {
        case TapeKind::Tap:
        case TapeKind::Screen:
            ok = in.Float(e.x) && in.Float(e.y) && std::isfinite(e.x) && std::isfinite(e.y);
            break;
        case TapeKind::Key:
            ok = in.Signed(e.a);
            break;
        case TapeKind::Pause:
        case TapeKind::AdAvailable:
        case TapeKind::AdReady:
            ok = Flag();
            break;
        case TapeKind::ClockSet:
            ok = in.Signed(e.ticks);
            break;
        case TapeKind::AdEvent:
            ok = in.Signed(e.a) && Flag() && in.Signed(e.b) && in.Signed(e.c) && in.Text(e.s1) &&
                 in.Text(e.s2) && in.Text(e.s3);
            break;
        case TapeKind::Attribution:
            ok = Flag() && in.Text(e.s1);
            break;
        case TapeKind::AdId:
            ok = in.Text(e.s1) && Flag() && in.Text(e.s2);
            break;
        case TapeKind::Http:
            ok = in.Signed(e.a) && in.Signed(e.b) && in.Text(e.s1) && in.Text(e.s2);
            break;
        case TapeKind::DeepLink:
            ok = in.Text(e.s1) && in.Text(e.s2) && in.Text(e.s3);
            break;
        case TapeKind::Check:
        case TapeKind::End:
            ok = Flag() && in.Varint(u) && u <= kMaxDigests;
            for (uint64_t i = 0; ok && i < u; ++i) {
                uint64_t d = 0;
                ok = in.Fixed(d, 8);
                e.digests.push_back(d);
            }
            break;
    }
    if (ok) return true;
    // Running out of bytes marks the tape as cut, without an error text; other failures are damage
    // and get one.
    if (in.short_) {
        cut_ = true;
        done_ = true;
        return false;
    }
    return Fail(std::string("a damaged ") + TapeEvent::KindName(kind));
}

bool TapeReader::Next(Frame& frame) {
    frame = Frame{};
    if (done_) return false;
    // Only the last frame of a run can have events after it, so it takes the longer way below: a
    // run of 3 gives two frames here and the third through run_ == 1.
    if (startupDone_ && run_ > 1) {
        // A frame inside a run: nothing happened in it.
        --run_;
        frame.number = ++frames_;
        frame.dt = dt_;
        return true;
    }
    Cursor in{data_, pos_};
    // The first call gives frame 0, which carries the events recorded before the first frame and
    // uses up no frame mark.
    if (!startupDone_) {
        startupDone_ = true;
        frame.number = 0;
    } else if (run_ == 1) {
        run_ = 0;
        frame.number = ++frames_;
        frame.dt = dt_;
    } else {
        // The start of the next frame: frame-time changes, then a run or a delta frame.
        for (;;) {
            uint8_t tag;
            if (!in.Byte(tag)) {
                cut_ = true;
                done_ = true;
                return false;
            }
            if (tag == kDtRaw) {
                double dt;
                if (!in.Double(dt)) {
                    cut_ = done_ = true;
                    return false;
                }
                if (!(dt >= 0) || dt > 3600) return Fail("a frame time out of range");
                dt_ = dt;
                q_ = Units(dt);
            } else if (tag == kDtQ) {
                int64_t q;
                if (!in.Signed(q)) {
                    if (in.short_) {
                        cut_ = done_ = true;
                        return false;
                    }
                    return Fail("a damaged frame time");
                }
                // 36,000,000 units are 3600 seconds, the same limit as for a raw time.
                if (q < 0 || q > 36'000'000) return Fail("a frame time out of range");
                q_ = q;
                dt_ = static_cast<double>(q) / 10000.0;
            } else if (tag == kRun) {
                uint64_t n;
                if (!in.Varint(n)) {
                    if (in.short_) {
                        cut_ = done_ = true;
                        return false;
                    }
                    return Fail("a damaged run of frames");
                }
                // dt_ is negative only while no time has been read, since the marks above refuse
                // negative ones.
                if (n == 0 || n > (1ull << 40) || dt_ < 0) return Fail("a damaged run of frames");
                run_ = n;
                // run_ is at least 1 now, so the inner call takes a branch above and goes no
                // deeper.
                return Next(frame);
            } else if (tag >= kDeltaFirst && tag <= kDeltaLast) {
                // q_ is also negative after a raw time that is not whole units, which gives a
                // delta nothing to add to.
                if (q_ < 0) return Fail("a frame-time change with no frame time before it");
                q_ += static_cast<int64_t>(tag) - kDeltaZero;
                if (q_ < 0) return Fail("a frame time out of range");
                dt_ = static_cast<double>(q_) / 10000.0;
                frame.number = ++frames_;
                frame.dt = dt_;
                break;
            } else if (IsEventTag(tag)) {
                // The loop below has already taken the events that follow a frame, so one here
                // comes after a time mark with no run.
                return Fail("an event before any frame");
            } else {
                return Fail("an unknown mark " + std::to_string(tag));
            }
        }
    }
    // The frame's events, up to the next frame's start.
    while (pos_ < data_.size()) {
        // Only looked at, not consumed: a frame mark must stay in place for the next call.
        const uint8_t tag = static_cast<uint8_t>(data_[pos_]);
        if (!IsEventTag(tag)) break;
        ++pos_;
        TapeEvent e;
        if (!ReadEvent(static_cast<TapeKind>(tag), e)) return false;
        // The last frame is still returned along with the end mark; the next call returns false.
        if (e.kind == TapeKind::End) {
            end_ = std::move(e);
            done_ = true;
            if (pos_ != data_.size()) return Fail("bytes after the end mark");
            return true;
        }
        frame.events.push_back(std::move(e));
    }
    if (pos_ >= data_.size()) {
        // No end mark: the game stopped while recording, and the frame the file ends in
        // may have lost events. The tape ends before it.
        cut_ = true;
        done_ = true;
        // The withheld frame was already counted, frame 0 never was. A tape that breaks off after
        // a run of 60 plays 59 of them.
        if (frame.number > 0) --frames_;
        return false;
    }
    return true;
}

}  // namespace plat
