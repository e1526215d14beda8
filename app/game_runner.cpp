/*
 * Builds the services, the scene and the session tape of one game, then drives them frame by
 * frame. Init must succeed before Run: it makes the services, loads the tuning table, starts the
 * backend, wraps the services for the tape and builds the scene on them. Services are real or
 * simulated in a window game, scripted in a scripted run, and fed from the tape in a replay. Each
 * Frame takes its time step from the backend, passes it through the session and steps the scene.
 * Quit tells the scene and closes a recording.
 */
#include "app/game_runner.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "app/hand_over.h"
#include "content/config_file.h"
#include "content/config_table.h"
#include "content/content.h"
#include "content/settings_defaults.h"
#include "core/die_physics.h"
#include "core/save_file.h"
#include "engine/log.h"
#include "platform/desktop/ad_id_desktop.h"
#include "platform/desktop/attribution_sdk_desktop.h"
#include "platform/desktop/deep_link_plugin.h"
#include "platform/desktop/instance_lock_desktop.h"
#include "platform/desktop/local_clock_real.h"
#include "platform/desktop/physics_bullet.h"
#include "platform/desktop/url_opener_desktop.h"
#include "platform/doubles/ad_id_scripted.h"
#include "platform/doubles/ad_network_scripted.h"
#include "platform/doubles/ad_network_simulated.h"
#include "platform/doubles/attribution_sdk_scripted.h"
#include "platform/doubles/url_opener_recording.h"
#include "platform/http_client.h"
#include "platform/java_bridge.h"
#include "platform/main_loop.h"
#include "platform/mixer.h"
#include "platform/page_events.h"
#include "platform/pure/bounded_file.h"
#include "platform/quit_signals.h"
#include "platform/settings.h"

namespace app {
namespace {

// `more` follows the notice on the same line: the F9 hint when a key started the recording,
// nothing when --record did.
void RecordingNotice(const std::string& path, const char* more) {
    std::fprintf(stderr,
                 "pawnroll: recording this session into %s: the frames' times, taps and keys, "
                 "the clock, the ad, attribution, identifier and HTTP answers, deep links, and "
                 "the record, settings and tuning table it began with (no keys or tokens).%s\n",
                 path.c_str(), more);
}

}  // namespace

GameRunner::GameRunner(AppOptions options) : options_(std::move(options)) {}

GameRunner::~GameRunner() {
    // The scene goes first: its components still point at the services.
    scene_.reset();
}

bool GameRunner::ClaimFolder(std::string* error) {
    // One game per folder: a second one would save over this one's progress.
    instance_ = std::make_unique<plat::InstanceLockDesktop>(dataFolder_->Path());
    std::string err;
    switch (instance_->Acquire(&err)) {
        case plat::InstanceLock::Claim::Taken:
            // The flag lets a caller tell a folder in use from a lock that failed, since both
            // return false with an error text.
            folderTaken_ = true;
            *error = FolderTakenMessage(dataFolder_->Path().string());
            return false;
        case plat::InstanceLock::Claim::Failed:
            *error = err;
            return false;
        case plat::InstanceLock::Claim::Held:
            // The folder is already held at this point, so failing to listen for later starts
            // costs a warning and the game goes on.
            if (!instance_->Serve(&err)) eng::Log::Warning(err);
            break;
    }
    return true;
}

// The order matters: the folder must be open before it is locked, and locked before settings or
// the saved record are read from it. The settings must be complete before the services that are
// configured from them are made. On failure `error` is filled and the caller must not go on.
bool GameRunner::MakeServices(std::string* error) {
    std::string err;
    auto folder = plat::DataFolder::Open(options_.dataDir, &err);
    if (!folder) {
        *error = err;
        return false;
    }
    dataFolder_ = std::make_unique<plat::DataFolder>(*folder);
    // A scratch folder is made fresh by its caller and known to no other game: no lock.
    if (!options_.throwAwayFolder && !ClaimFolder(error)) return false;

    settings_ = std::make_unique<plat::Settings>(DefaultSettings());
    std::vector<std::string> warnings;
    if (Replaying()) {
        // The settings the session had, as the recording kept them (no secrets: none needed).
        if (!settings_->ApplyJson(session_->Reader()->Header().settingsJson, "the recording",
                                  &warnings, &err)) {
            *error = err;
            return false;
        }
        // A replay leaves here, so neither settings.json nor the --set overrides of this start can
        // change what the session had.
        return MakeReplayServices();
    }
    if (!settings_->ApplyFile(dataFolder_->File("settings.json"), &warnings, &err)) {
        *error = err;
        return false;
    }
    for (const auto& w : warnings)
        eng::Log::Warning(w);
    // Overrides are applied after the file, in the order given, and the first bad one ends the
    // start.
    for (const auto& s : options_.sets)
        if (!settings_->ApplyOverride(s, &err)) {
            *error = err;
            return false;
        }
    // A tape starts from the record as the session found it (a window game always keeps one).
    if (KeepsTape()) {
        std::string why;
        // This has to happen before the game runs and can save again. A failed read does not stop
        // the start; the reason in `why` is dropped.
        startRecord_ =
            plat::ReadRegularFile(dataFolder_->File("data"), SaveFile::kMaxFileSize, &why);
    }

    if (Scripted()) {
        plat::DateTime start = plat::LocalClockReal().Now();
        if (!options_.clock.empty()) {
            auto t = plat::DateTime::Parse(options_.clock);
            if (!t) {
                *error = "--clock: not a date and time of the form YYYY-MM-DDTHH:MM:SS: " +
                         options_.clock;
                return false;
            }
            start = *t;
        }
        auto fake = std::make_unique<plat::LocalClockFake>(start);
        // `clock_` owns the object; the plain pointer is kept so that Frame can move it. It stays
        // null in a window game and in a replay.
        fakeClock_ = fake.get();
        clock_ = std::move(fake);
    } else {
        clock_ = std::make_unique<plat::LocalClockReal>();
    }
    // A given seed wins in every mode. Otherwise a scripted run uses 1, so that repeated runs draw
    // alike, and a window game takes the steady clock's count. The result is kept in `seed_` for
    // the recording's header.
    uint64_t seed =
        options_.seedGiven
            ? options_.seed
            : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    if (Scripted() && !options_.seedGiven) seed = 1;
    seed_ = seed;
    random_.Seed(seed);

    http_ = plat::MakeHttpClient();
    javaBridge_ = std::make_unique<plat::JavaBridge>();
    if (Scripted()) {
        auto ads = std::make_unique<plat::AdNetworkScripted>();
        // As with the clock, the plain pointers taken in this branch give access to the scripted
        // types, while the unique_ptr members own the objects.
        scriptedAds_ = ads.get();
        ads_ = std::move(ads);
        auto attribution = std::make_unique<plat::AttributionSdkScripted>();
        scriptedAttribution_ = attribution.get();
        attribution_ = std::move(attribution);
        auto adId = std::make_unique<plat::AdIdProviderScripted>();
        scriptedAdId_ = adId.get();
        adId_ = std::move(adId);
        auto urls = std::make_unique<plat::UrlOpenerRecording>();
        recordingUrls_ = urls.get();
        urlOpener_ = std::move(urls);
    } else {
        // The ad layer gets a seed of its own, derived from the game's, so its draws take nothing
        // from `random_`. Seed 1 becomes 1 ^ 0x5eed = 0x5eec, and the same game seed leads to the
        // same ad seed.
        auto simulated = std::make_unique<plat::AdNetworkSimulated>(
            plat::SimulatedAdConfig::FromSettings(*settings_), seed ^ 0x5eedULL);
        simulatedAds_ = simulated.get();
        ads_ = std::move(simulated);
        plat::AttributionDesktopOptions o;
        o.dataDir = dataFolder_->Path();
        o.collectorUrl = settings_->GetString("collector_url");
        o.network = settings_->GetOptional("attribution_network");
        // Borrowed, like the clock below: `http_` and `clock_` must stay alive as long as the
        // attribution service uses them.
        o.http = http_.get();
#ifndef __EMSCRIPTEN__
        // The queue's own client on its own thread: a backlog is not held to the frame rate.
        // A page's fetches answer on the main thread only, so the browser keeps the frames.
        o.sender = [] { return plat::MakeHttpClient(); };
#endif
        o.clock = clock_.get();
        // No `warn`: its warnings go to stderr, as the game's log switch (which the
        // deep-link receiver turns off) is for the game's own lines only.
        o.maxQueued = static_cast<size_t>(settings_->GetInt("collector_queue_max_events"));
        o.maxQueuedBytes = static_cast<size_t>(settings_->GetInt("collector_queue_max_bytes"));
        o.connectTimeoutSeconds = settings_->GetDouble("http_connect_timeout_seconds");
        o.totalTimeoutSeconds = settings_->GetDouble("http_total_timeout_seconds");
        attribution_ = std::make_unique<plat::AttributionSdkDesktop>(std::move(o));
        adId_ = std::make_unique<plat::AdIdProviderDesktop>(
            dataFolder_->Path(), settings_->GetOptional("advertising_id"));
        urlOpener_ = std::make_unique<plat::UrlOpenerDesktop>();
    }
    physics_ = std::make_unique<plat::PhysicsWorldBullet>(kDiceFixedStep);
    return true;
}

// `http_`, `ads_`, `attribution_` and `adId_` stay null here. Init passes them to the session's
// Wrap before its pollers call through the services, so a replay depends on that step.
bool GameRunner::MakeReplayServices() {
    // Everything from outside comes from the tape: no network, no ad layer, no real clock.
    const plat::TapeHeader& h = session_->Reader()->Header();
    // The clock starts at the recorded tick count. `fakeClock_` is not set, so Frame moves time in
    // a replay through the session's clock alone.
    clock_ = std::make_unique<plat::LocalClockFake>(plat::DateTime(h.clockStart));
    seed_ = h.seed;
    random_.Seed(h.seed);
    javaBridge_ = std::make_unique<plat::JavaBridge>();
    auto urls = std::make_unique<plat::UrlOpenerRecording>();
    recordingUrls_ = urls.get();
    urlOpener_ = std::move(urls);
    physics_ = std::make_unique<plat::PhysicsWorldBullet>(kDiceFixedStep);
    return true;
}

// Describes the start of the session, so it must be called before the first frame. It also needs
// the clock, settings and table path in place and the backend started, as it asks the mixer
// whether a sound device exists.
plat::TapeHeader GameRunner::RecordingHeader() const {
    plat::TapeHeader h;
    h.build = PAWNROLL_VERSION;
    h.seed = seed_;
    h.clockStart = clock_->Now().Ticks();
    h.scripted = Scripted();
    const plat::Mixer* mixer = backend_ ? backend_->GetMixer() : nullptr;
    h.soundDevice = mixer && mixer->HasDevice();
    h.windowWidth = options_.windowWidth;
    h.windowHeight = options_.windowHeight;
    h.record = startRecord_;
    h.settingsJson = PublicSettingsJson(*settings_);
    h.startupLinks = options_.uris;
    if (configPath_.empty()) {
        h.configName = "built-in";
        h.configHash = DigestText(content::ConfigTableJson());
    } else {
        // Only the file name is kept: "/a/b/table.json" is stored as "table.json", without the
        // folders of this machine.
        h.configName = std::filesystem::path(configPath_).filename().string();
        std::string why;
        if (auto text = plat::ReadRegularFile(configPath_, kMaxConfigText + 1, &why)) {
            h.configHash = DigestText(*text);
            // A big table goes by its digest alone; the replay then asks for the file.
            if (text->size() <= kMaxConfigText) h.configText = std::move(*text);
        }
    }
    return h;
}

// The table named in the options comes first, then the "config_file" setting. With neither,
// `config_` stays null and the built-in table serves. A table that is already set is kept, and
// only its path is noted.
bool GameRunner::LoadConfig(std::string* error) {
    configPath_ = options_.configFile;
    if (config_) return true;
    std::string path = options_.configFile;
    if (path.empty()) {
        // The setting is for play-testing a table in the window; relative to the data folder.
        path = settings_->GetString("config_file");
        // Joining keeps an absolute path as it is: with the data folder "/d", "t.json" becomes
        // "/d/t.json" but "/x/t.json" stays.
        if (!path.empty()) path = (std::filesystem::path(dataFolder_->Path()) / path).string();
    }
    if (path.empty()) return true;
    configPath_ = path;
    config_ = content::LoadConfigFile(path, error);
    if (!config_) {
        // The caller prints one "pawnroll: " line; each further fault gets its own.
        for (size_t at = 0; error && (at = error->find('\n', at)) != std::string::npos; at += 11)
            error->insert(at + 1, "pawnroll: ");
        configRefused_ = true;
        return false;
    }
    for (const std::string& w : content::ConfigWarnings(*config_))
        eng::Log::Warning(w);
    return true;
}

bool GameRunner::Init(std::unique_ptr<Backend> backend, std::string* error) {
    backend_ = std::move(backend);
    if (!MakeServices(error) || !LoadConfig(error)) return false;
    // The backend starts only after the options, settings and table have been accepted, so a
    // refused one ends the start before this. `backendFailed_` marks this failure apart from
    // those.
    if (!backend_->Init(error)) {
        backendFailed_ = true;
        return false;
    }

    // The struct holds plain pointers only; the runner keeps ownership, which is why its
    // destructor drops the scene first.
    plat::Services services;
    services.clock = clock_.get();
    services.random = &random_;
    services.dataFolder = dataFolder_.get();
    services.mixer = backend_->GetMixer();
    services.physics = physics_.get();
    services.settings = settings_.get();
    services.http = http_.get();
    services.ads = ads_.get();
    services.attribution = attribution_.get();
    services.adId = adId_.get();
    services.javaBridge = javaBridge_.get();
    services.urlOpener = urlOpener_.get();
    // A window game keeps a tape of its session from the start, so that the record key can
    // save it; scripted runs keep one when asked (--record).
    if (!session_ && KeepsTape()) session_ = Session::Record(RecordingHeader());
    if (session_) {
        // A script's clock jumps exactly; the real clock only when it parts from the frames'
        // times by over a second (a suspend, a changed system clock).
        session_->Wrap(services, Scripted() ? 1e-3 : 1.0);
        if (!options_.record.empty()) {
            if (!StartRecording(options_.record, error)) return false;
            RecordingNotice(options_.record, "");
        }
    }
    // The scene is built on the services as Wrap left them; wrapping later would let the game
    // reach the outside past the tape.
    scene_ = std::make_unique<eng::Scene>(services);
    eng::Scene* scene = scene_.get();
    scene->SetPhysicsStep([this] { physics_->StepFixed(); });
    scene->SetFramesDrawn(!options_.undrawn);

    Session* tape = session_.get();
    // A replay gets no start links of its own, because the recorded ones come back through the
    // poller below. The callback records the object, message and link in s1, s2 and s3, and that
    // poller must read them in the same order.
    deepLinks_ = std::make_unique<plat::DeepLinkPlugin>(
        Replaying() ? std::vector<std::string>{} : options_.uris,
        [scene, tape](const std::string& object, const std::string& message,
                      const std::string& uri) {
            if (tape && tape->Recording()) {
                plat::TapeEvent e;
                e.kind = plat::TapeKind::DeepLink;
                e.s1 = object;
                e.s2 = message;
                e.s3 = uri;
                tape->Deck().Record(e);
            }
            scene->SendMessageTo(object, message, uri);
        });
    deepLinks_->Register(*javaBridge_);

    // Platform answers reach the game at the start of a frame, in this order.
    plat::Mixer* mixer = services.mixer;
    // Pollers that advance time are added before the ones that collect answers, so an ad event
    // that falls due in this step can be delivered in the same frame.
    scene->AddPoller([mixer] { mixer->Advance(eng::Time::unscaledDeltaTime()); });
    scene->AddPoller([http = services.http] { http->Poll(); });
    if (plat::AdNetworkSimulated* simulated = simulatedAds_)
        scene->AddPoller([simulated] { simulated->AdvanceTime(eng::Time::unscaledDeltaTime()); });
    if (scriptedAds_)
        scene->AddPoller([this] { scriptedAds_->AdvanceTime(eng::Time::unscaledDeltaTime()); });
    if (tape) scene->AddPoller([tape] { tape->Ads().Pump(); });
    scene->AddPoller([ads = services.ads] { ads->Poll(); });
    scene->AddPoller([sdk = services.attribution] { sdk->Poll(); });
    scene->AddPoller([adId = services.adId] { adId->Poll(); });
    // A later start's links are deep links delivered to this game; its knock raises the window.
    if (instance_)
        scene->AddPoller([this] {
            plat::InstanceLock::Knocks knocks = instance_->Take();
            for (const std::string& link : knocks.links)
                deepLinks_->Deliver(link);
            if (knocks.knocked) backend_->Raise();
        });
    if (Replaying())
        scene->AddPoller([tape, scene] {
            // The loop empties the links the tape has for this frame, as several may have arrived
            // together.
            while (auto e = tape->Deck().Take(plat::TapeKind::DeepLink))
                scene->SendMessageTo(e->s1, e->s2, e->s3);
        });
    else
        scene->AddPoller([this] { deepLinks_->Poll(); });

    // These callbacks hold `this`, so the backend must not call them once the runner is gone.
    backend_->inputSink = [this](const InputEvent& e) { Input(e); };
    backend_->recordKey = [this] { ToggleRecording(); };
    // A replay keeps to the tape's frames.
    backend_->stepNow = [this] {
        // `inFrame_` keeps a call made from inside a frame from starting a second one within it,
        // and `quitting_` keeps the scene still after Quit.
        if (!inFrame_ && !quitting_ && !Replaying()) Frame();
    };
    backend_->Attach(scene);
    // A caller's own builder replaces all that follows: no resources are registered, no table is
    // put in use and the main scene is not built.
    if (sceneBuilder_) {
        if (!sceneBuilder_(*scene)) {
            *error = "the scene could not be built";
            return false;
        }
        return true;
    }
    if (!options_.resourcesRegistered) content::RegisterAll(content::ResourceDir());
    // The table goes into use before the scene is built, so that building already sees its values.
    // A null `config_` leaves the built-in one.
    if (config_) content::UseConfig(config_);
    if (!content::BuildMainScene(*scene)) {
        *error = "the main scene could not be built";
        return false;
    }
    return true;
}

// Returns false when the session has no further frame to give, which ends Run's loop. In that case
// nothing is stepped or presented.
bool GameRunner::Frame() {
    inFrame_ = true;
    // The destructor clears the flag on each way out, the early return included; a flag left set
    // would block stepNow for good.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{inFrame_};
    double dt = backend_->BeginFrame();
    // Rounding comes before BeginFrame and Step so that the tape and the game use the same number:
    // 0.016667 becomes 166.67, then 167, then 0.0167. A scripted run keeps its exact step.
    if (session_) {
        // A window's frame times in steps of 0.1 ms keep its tape to about a byte a frame.
        if (session_->Recording() && !Scripted()) dt = std::round(dt * 1e4) / 1e4;
        if (!session_->BeginFrame(dt, *scene_)) return false;
    }
    // Both clocks move before the scene steps, so game code reads this frame's time and not the
    // last one's.
    if (fakeClock_) fakeClock_->Advance(dt);
    if (session_) session_->Clock().Advance(dt);
    scene_->Step(dt);
    // The session closes the frame after the step, when the runner's state includes all that the
    // frame did.
    if (session_) session_->EndFrame(*this);
    backend_->Present();
    return true;
}

// Input before the scene exists is dropped. Without a session it is applied at once; with one it
// goes through the session, and only while that takes live input.
void GameRunner::Input(const InputEvent& event) {
    if (!scene_) return;
    if (!session_) {
        ApplyInput(*scene_, event);
        return;
    }
    if (session_->TakesLiveInput()) session_->Input(event);
}

// Attaches a file to the tape that has been kept since the start, so the recording covers the
// whole session and not just what follows. It fails in a replay, without a tape, or while a file
// is attached.
bool GameRunner::StartRecording(const std::string& path, std::string* error) {
    if (!session_ || !session_->Recording()) {
        *error = "this game keeps no tape (a replay is not recorded again)";
        return false;
    }
    if (session_->Writer().Attached()) {
        *error = "already recording into " + session_->Writer().Path();
        return false;
    }
    return session_->Writer().Attach(path, error);
}

void GameRunner::StopRecording() {
    if (session_ && session_->Recording() && session_->Writer().Attached())
        session_->Finish(*this, false);
}

// A press does one of three things: report a finished recording, stop a running one, or start one.
// Finished is tested first because a session's tape can be saved only once.
void GameRunner::ToggleRecording() {
    if (!session_ || !session_->Recording()) return;
    plat::TapeWriter& w = session_->Writer();
    if (w.Finished()) {
        std::fprintf(stderr,
                     "pawnroll: this session's recording is saved in %s; start the game again "
                     "to record another\n",
                     w.Path().c_str());
        return;
    }
    if (w.Attached()) {
        StopRecording();
        std::fprintf(stderr, "pawnroll: recording saved in %s (%zu bytes)\n", w.Path().c_str(),
                     w.Size());
        plat::RecordingChanged(false, w.Path());
        return;
    }
    // The name uses the real clock even when the game's own clock is scripted. Fields are padded
    // with zeros, so 9:07:02 ends the name in 090702 and names sort by time.
    const plat::CivilTime t = plat::LocalClockReal().Now().ToCivil();
    char name[64];
    std::snprintf(name, sizeof name, "recording-%04d-%02d-%02d-%02d%02d%02d.pawnrec", t.year,
                  t.month, t.day, t.hour, t.minute, t.second);
    std::string error;
    if (!StartRecording(dataFolder_->File(name).string(), &error)) {
        std::fprintf(stderr, "pawnroll: %s\n", error.c_str());
        return;
    }
    RecordingNotice(w.Path(), " F9 again stops it.");
    plat::RecordingChanged(true, w.Path());
}

// Later calls do nothing. The flag is set before the broadcast, so a quit handler that calls back
// in cannot repeat it. The tape is finished after the broadcast, when the handlers have done their
// work. The scene must exist.
void GameRunner::Quit() {
    if (quitting_) return;
    quitting_ = true;
    scene_->BroadcastQuit();
    if (session_ && session_->Recording()) session_->Finish(*this, true);
}

// A negative `maxFrames` means no limit, and 0 runs no frame. The callback counts in its own copy
// of `n`: with 3 it runs frames at 0, 1 and 2, and the fourth call stops the loop. A close request
// or quit signal is looked at after a frame, so that frame is completed.
int GameRunner::Run(int maxFrames) {
    int n = 0;
    plat::RunMainLoop([this, maxFrames, n]() mutable {
        if (quitting_ || (maxFrames >= 0 && n >= maxFrames)) return false;
        ++n;
        return Frame() && !backend_->CloseRequested() && !plat::QuitSignalled();
    });
    Quit();
    return 0;
}

}  // namespace app
