/*
 * Runs a game session against a tape: recording writes frame times, input, window margins and
 * service answers, while replaying feeds them back and compares state. Record or Replay builds the
 * session, Wrap then swaps the tape's services in, and each frame runs between BeginFrame and
 * EndFrame. The deck decides the mode, and everything a frame holds has to be loaded into it
 * before the game asks for it. StateDigest reduces the game to one number per part, so that a
 * mismatch can be reported by part name. Once the replay leaves the tape, frames run on live input
 * and nothing more is compared.
 */
#include "app/session.h"

#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "app/game_runner.h"
#include "core/game_manager.h"
#include "core/player_info_codec.h"
#include "core/save_file.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "panels/panel_base.h"
#include "panels/panel_manager.h"
#include "platform/pure/bounded_file.h"

namespace app {
namespace {

// Also the index of the save file's digest, which EndDigest appends after the named parts.
constexpr size_t kParts = std::size(kStateParts);

// Bytes of plain values, for a digest.
struct Bytes {
    std::string b;
    template <typename T>
    void Add(const T& v) {
        // Copies the raw object representation, so pass only types without padding: padding bytes
        // may differ between equal values. Floats are compared bit for bit, which makes 0.0 and
        // -0.0 different.
        b.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    // The length goes first to keep neighbours apart: without it "ab", "c" and "a", "bc" would
    // give the same bytes.
    void Add(const std::string& s) {
        // Eight bytes on every target: size_t has four in the browser.
        Add(static_cast<uint64_t>(s.size()));
        b.append(s);
    }
    uint64_t Digest() const { return plat::TapeDigest(b); }
};

// A null transform yields the digest of no bytes. A slot that StateDigest never fills holds a
// plain 0 instead.
uint64_t PoseDigest(const eng::Transform* t) {
    Bytes b;
    if (t) {
        const eng::Vec3 p = t->position();
        const eng::Quat q = t->rotation();
        for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w})
            b.Add(f);
    }
    return b.Digest();
}

// Selects what BeginFrame takes off the deck as player input; the other kinds stay there for the
// services and the checks.
bool IsInput(plat::TapeKind k) {
    return k == plat::TapeKind::Tap || k == plat::TapeKind::Key || k == plat::TapeKind::Pause;
}

}  // namespace

bool IsSecretSetting(const std::string& key) {
    // The rfind from position 0 is a prefix test: "TOKEN_X" is secret, while "MY_TOKEN_X" does not
    // match.
    return key == "APP_KEY" || key == "APP_TOKEN" || key.rfind("TOKEN_", 0) == 0;
}

std::string PublicSettingsJson(const plat::Settings& settings) {
    nlohmann::json out = nlohmann::json::object();
    for (const std::string& key : settings.Keys()) {
        if (IsSecretSetting(key)) continue;
        // The dereference relies on each key from Keys() having a type.
        switch (*settings.TypeOf(key)) {
            case plat::Settings::Type::String:
                // A string setting without a value is written as null, which keeps it distinct
                // from an empty string.
                if (auto v = settings.GetOptional(key))
                    out[key] = *v;
                else
                    out[key] = nullptr;
                break;
            case plat::Settings::Type::Int:
                out[key] = settings.GetInt(key);
                break;
            case plat::Settings::Type::Bool:
                out[key] = settings.GetBool(key);
                break;
            case plat::Settings::Type::Double:
                out[key] = settings.GetDouble(key);
                break;
        }
    }
    // Compact output on one line. The replace handler turns invalid UTF-8 into the replacement
    // character; the default handler would throw on such a setting.
    return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string DigestText(std::string_view text) {
    // Sixteen digits and the terminator. Zero padding keeps the text at a fixed width, so a digest
    // of 255 ends in "00ff".
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx",
                  static_cast<unsigned long long>(plat::TapeDigest(text)));
    return hex;
}

// The slots follow kStateParts, so a new part needs a label there and a slot here at the same
// index. Without a ready GameManager slots 0, 1, 3 and 4 stay 0, and without a PanelManager slot 2
// does.
std::vector<uint64_t> StateDigest(GameRunner& runner) {
    std::vector<uint64_t> d(kParts, 0);
    if (GameManager* gm = GameManager::Instance; gm && gm->Ready()) {
        const std::vector<uint8_t> record = PlayerInfoCodec::Encode(gm->Player());
        d[0] = plat::TapeDigest(
            std::string_view(reinterpret_cast<const char*>(record.data()), record.size()));
        Bytes reward;
        reward.Add(static_cast<int>(gm->nextRewardType));
        reward.Add(gm->nextRewardNum);
        reward.Add(gm->nextRewardMutiple);
        for (bool flag : {gm->canRollDice, gm->canGetExtraBonus, gm->needRateUs, gm->loadEnd,
                          gm->coinCollectIsGold})
            reward.Add(flag);
        d[1] = reward.Digest();
        d[3] = PoseDigest(gm->player_Trans);
        d[4] = PoseDigest(gm->dice_Trans);
    }
    if (PanelManager* pm = PanelManager::Instance) {
        Bytes panels;
        // Names are added in stack order, so the same panels stacked differently give another
        // digest. A null entry or one without an object still counts, as "?".
        for (PanelBase* p : pm->PanelStack)
            panels.Add(p && p->gameObject() ? p->gameObject()->name() : std::string("?"));
        d[2] = panels.Digest();
    }
    Bytes random;
    for (uint64_t s : runner.random().State())
        random.Add(s);
    d[5] = random.Digest();
    Bytes time;
    time.Add(eng::Time::frameCount());
    time.Add(eng::Time::time());
    time.Add(eng::Time::timeScale());
    d[6] = time.Digest();
    return d;
}

std::unique_ptr<Session> Session::Record(const plat::TapeHeader& header) {
    std::unique_ptr<Session> s(new Session);
    s->writer_ = std::make_unique<plat::TapeWriter>();
    s->writer_->Begin(header);
    s->deck_ = std::make_unique<plat::TapeDeck>(s->writer_.get());
    s->clockStart_ = plat::DateTime(header.clockStart);
    return s;
}

// The deck gets no writer, which sets it apart from the one Record makes.
std::unique_ptr<Session> Session::Replay(std::unique_ptr<plat::TapeReader> reader) {
    std::unique_ptr<Session> s(new Session);
    s->deck_ = std::make_unique<plat::TapeDeck>();
    s->clockStart_ = plat::DateTime(reader->Header().clockStart);
    // The tape says what the window showed; until it does, the column alone.
    eng::SetScreenMargins({});
    plat::TapeReader::Frame startup;
    // The first block on the tape holds the start-up events. It is consumed here as frame 0, so
    // the first BeginFrame gets the first real frame.
    if (reader->Next(startup)) s->deck_->Load(0, std::move(startup.events));
    s->reader_ = std::move(reader);
    return s;
}

// The wrappers are built from the real services before the pointers are overwritten. `services`
// then holds raw pointers into this session, so the session must outlive their use. Replaying, the
// wrappers get null in place of the real services.
void Session::Wrap(plat::Services& services, double toleranceSeconds) {
    const bool rec = Recording();
    clock_ =
        std::make_unique<plat::TapeClock>(*deck_, rec ? services.clock : nullptr, toleranceSeconds);
    clock_->Set(clockStart_);
    ads_ = std::make_unique<plat::AdNetworkTape>(*deck_, rec ? services.ads : nullptr);
    attribution_ =
        std::make_unique<plat::AttributionTape>(*deck_, rec ? services.attribution : nullptr);
    adId_ = std::make_unique<plat::AdIdTape>(*deck_, rec ? services.adId : nullptr);
    http_ = std::make_unique<plat::HttpTape>(*deck_, rec ? services.http : nullptr);
    services.clock = clock_.get();
    services.ads = ads_.get();
    services.attribution = attribution_.get();
    services.adId = adId_.get();
    services.http = http_.get();
}

bool Session::BeginFrame(double& dt, eng::Scene& scene) {
    if (Recording()) {
        // The frame is opened before its events are added, since Add takes no frame number.
        writer_->Frame(dt);
        ++frames_;
        for (const InputEvent& in : inputs_) {
            plat::TapeEvent e;
            switch (in.kind) {
                case InputEvent::Kind::Tap:
                    e.kind = plat::TapeKind::Tap;
                    e.x = in.at.x;
                    e.y = in.at.y;
                    break;
                case InputEvent::Kind::Key:
                    e.kind = plat::TapeKind::Key;
                    e.a = static_cast<int64_t>(in.key);
                    break;
                case InputEvent::Kind::Pause:
                    e.kind = plat::TapeKind::Pause;
                    e.flag = in.paused;
                    break;
            }
            // Written before it is applied, so whatever the input makes the wrapped services
            // record comes after it.
            writer_->Add(e);
            ApplyInput(scene, in);
        }
        inputs_.clear();
        // A window's shape moves the HUD to its edges: a replay must lay it out the same.
        const eng::ScreenMargins m = eng::GetScreenMargins();
        // Only a change is written; a replay keeps the last margins until the next Screen event.
        if (m.x != margins_.x || m.y != margins_.y) {
            margins_ = m;
            plat::TapeEvent e;
            e.kind = plat::TapeKind::Screen;
            e.x = m.x;
            e.y = m.y;
            writer_->Add(e);
        }
        return true;
    }
    // Off the tape `dt` keeps the caller's live value and frames_ stays at the last tape frame.
    if (deck_->OffTape()) {
        for (const InputEvent& in : inputs_)
            ApplyInput(scene, in);
        inputs_.clear();
        return true;
    }
    plat::TapeReader::Frame frame;
    if (!reader_->Next(frame)) return false;
    dt = frame.dt;
    frames_ = frame.number;
    deck_->Load(frame.number, std::move(frame.events));
    // The shape is taken before the input, so that taps meet the HUD laid out as it was when they
    // were recorded.
    if (auto shape = deck_->Take(plat::TapeKind::Screen)) {
        margins_ = {shape->x, shape->y};
        eng::SetScreenMargins(margins_);
    }
    if (margins_.x != 0 || margins_.y != 0) eng::ApplyEdgeAnchors(scene);
    for (const plat::TapeEvent& e : deck_->TakeWhere(IsInput)) {
        if (e.kind == plat::TapeKind::Tap)
            ApplyInput(scene, InputEvent::Tap({e.x, e.y}));
        else if (e.kind == plat::TapeKind::Pause)
            ApplyInput(scene, InputEvent::Pause(e.flag));
        else if (e.a == static_cast<int64_t>(Key::Back) ||
                 e.a == static_cast<int64_t>(Key::Confirm))
            ApplyInput(scene, InputEvent::Press(static_cast<Key>(e.a)));
        else
            deck_->Diverge("a key the game does not know");
    }
    return true;
}

void Session::EndFrame(GameRunner& runner) {
    if (Recording()) {
        // The first BeginFrame makes frames_ 1, so checks fall at frames 300, 600 and so on.
        if (frames_ % kCheckEvery == 0) {
            plat::TapeEvent e;
            e.kind = plat::TapeKind::Check;
            e.digests = StateDigest(runner);
            writer_->Add(e);
        }
        return;
    }
    if (deck_->OffTape()) return;
    // As a window does before it draws: panels made in the frame take their edges.
    if (margins_.x != 0 || margins_.y != 0) eng::ApplyEdgeAnchors(runner.scene());
    if (auto check = deck_->Take(plat::TapeKind::Check)) {
        const std::string differs = Compare(check->digests, StateDigest(runner));
        if (differs.empty())
            lastGoodCheck_ = frames_;
        else
            deck_->Diverge(differs);
    }
    // Comes after the check has been taken, otherwise the Check event itself would count as left
    // over.
    deck_->CheckAllTaken();
}

std::vector<uint64_t> Session::EndDigest(GameRunner& runner) {
    std::vector<uint64_t> d = StateDigest(runner);
    std::string why;
    auto saved =
        plat::ReadRegularFile(runner.dataFolder().File("data"), SaveFile::kMaxFileSize, &why);
    // A save file that cannot be read gives 0, so two sessions that both lack one still match. The
    // reason in `why` is not reported.
    d.push_back(saved ? plat::TapeDigest(*saved) : 0);
    return d;
}

void Session::Finish(GameRunner& runner, bool quit) {
    if (!Recording()) return;
    plat::TapeEvent e;
    e.kind = plat::TapeKind::End;
    e.flag = quit;
    e.digests = EndDigest(runner);
    writer_->Finish(e);
}

std::string Session::CheckEnd(GameRunner& runner) {
    const auto& end = reader_->End();
    // A tape without an end mark also returns empty, so an empty result alone does not show that
    // the end was compared.
    if (!end) return {};
    return Compare(end->digests, EndDigest(runner));
}

std::string Session::Compare(const std::vector<uint64_t>& recorded,
                             const std::vector<uint64_t>& now) {
    // Frame checks compare 7 digests with 7, end checks 8 with 8. A recording with just the 7
    // named parts is accepted against 8 too, and the save file is then not compared; 9 against 8
    // is refused.
    if (recorded.size() != now.size() && recorded.size() != kParts)
        return "the recording checks a state of another shape (a recording of another build?)";
    std::string parts;
    // Differences at 0, 2 and 7 read "record, panels, save file".
    for (size_t i = 0; i < recorded.size() && i < now.size(); ++i)
        if (recorded[i] != now[i])
            parts += (parts.empty() ? "" : ", ") +
                     std::string(i < kParts ? kStateParts[i] : "save file");
    if (parts.empty()) return {};
    return "the state differs from the recording in: " + parts +
           (lastGoodCheck_ > 0
                ? " (it last matched at frame " + std::to_string(lastGoodCheck_) + ")"
                : " (no check matched before)");
}

}  // namespace app
