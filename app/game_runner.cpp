#include "app/game_runner.h"

#include <chrono>
#include <filesystem>

#include "app/hand_over.h"
#include "content/config_file.h"
#include "content/content.h"
#include "content/settings_defaults.h"
#include "core/die_physics.h"
#include "engine/log.h"
#include "platform/ad_id_desktop.h"
#include "platform/ad_id_scripted.h"
#include "platform/ad_network_scripted.h"
#include "platform/ad_network_simulated.h"
#include "platform/attribution_sdk_desktop.h"
#include "platform/attribution_sdk_scripted.h"
#include "platform/deep_link_plugin.h"
#include "platform/http_client.h"
#include "platform/instance_lock_desktop.h"
#include "platform/java_bridge.h"
#include "platform/main_loop.h"
#include "platform/mixer.h"
#include "platform/physics_bullet.h"
#include "platform/quit_signals.h"
#include "platform/settings.h"
#include "platform/url_opener_desktop.h"
#include "platform/url_opener_recording.h"

namespace app {

GameRunner::GameRunner(AppOptions options) : options_(std::move(options)) {}

GameRunner::~GameRunner() {
    // The scene goes first: its components still point at the services.
    scene_.reset();
}

bool GameRunner::MakeServices(std::string* error) {
    std::string err;
    auto folder = plat::DataFolder::Open(options_.dataDir, &err);
    if (!folder) {
        *error = err;
        return false;
    }
    dataFolder_ = std::make_unique<plat::DataFolder>(*folder);
    // One game per folder: a second one would save over this one's progress.
    instance_ = std::make_unique<plat::InstanceLockDesktop>(dataFolder_->Path());
    switch (instance_->Acquire(&err)) {
        case plat::InstanceLock::Claim::Taken:
            folderTaken_ = true;
            *error = FolderTakenMessage(dataFolder_->Path().string());
            return false;
        case plat::InstanceLock::Claim::Failed:
            *error = err;
            return false;
        case plat::InstanceLock::Claim::Held:
            if (!instance_->Serve(&err)) eng::Log::Warning(err);
            break;
    }

    settings_ = std::make_unique<plat::Settings>(DefaultSettings());
    std::vector<std::string> warnings;
    if (!settings_->ApplyFile(dataFolder_->File("settings.json"), &warnings, &err)) {
        *error = err;
        return false;
    }
    for (const auto& w : warnings)
        eng::Log::Warning(w);
    for (const auto& s : options_.sets)
        if (!settings_->ApplyOverride(s, &err)) {
            *error = err;
            return false;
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
        fakeClock_ = fake.get();
        clock_ = std::move(fake);
    } else {
        clock_ = std::make_unique<plat::LocalClockReal>();
    }
    uint64_t seed =
        options_.seedGiven
            ? options_.seed
            : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    if (Scripted() && !options_.seedGiven) seed = 1;
    random_.Seed(seed);

    http_ = plat::MakeHttpClient();
    javaBridge_ = std::make_unique<plat::JavaBridge>();
    if (Scripted()) {
        auto ads = std::make_unique<plat::AdNetworkScripted>();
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
        ads_ = std::make_unique<plat::AdNetworkSimulated>(
            plat::SimulatedAdConfig::FromSettings(*settings_), seed ^ 0x5eedULL);
        plat::AttributionDesktopOptions o;
        o.dataDir = dataFolder_->Path();
        o.collectorUrl = settings_->GetString("collector_url");
        o.network = settings_->GetOptional("attribution_network");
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

bool GameRunner::LoadConfig(std::string* error) {
    if (config_) return true;
    std::string path = options_.configFile;
    if (path.empty()) {
        // The setting is for play-testing a table in the window; relative to the data folder.
        path = settings_->GetString("config_file");
        if (!path.empty()) path = (std::filesystem::path(dataFolder_->Path()) / path).string();
    }
    if (path.empty()) return true;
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
    if (!backend_->Init(error)) {
        backendFailed_ = true;
        return false;
    }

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
    scene_ = std::make_unique<eng::Scene>(services);
    eng::Scene* scene = scene_.get();
    scene->SetPhysicsStep([this] { physics_->StepFixed(); });

    deepLinks_ = std::make_unique<plat::DeepLinkPlugin>(
        options_.uris,
        [scene](const std::string& object, const std::string& message, const std::string& uri) {
            scene->SendMessageTo(object, message, uri);
        });
    deepLinks_->Register(*javaBridge_);

    // Platform answers reach the game at the start of a frame, in this order.
    plat::Mixer* mixer = services.mixer;
    scene->AddPoller([mixer] { mixer->Advance(eng::Time::unscaledDeltaTime()); });
    scene->AddPoller([this] { http_->Poll(); });
    if (auto* simulated = dynamic_cast<plat::AdNetworkSimulated*>(ads_.get()))
        scene->AddPoller([simulated] { simulated->AdvanceTime(eng::Time::unscaledDeltaTime()); });
    if (scriptedAds_)
        scene->AddPoller([this] { scriptedAds_->AdvanceTime(eng::Time::unscaledDeltaTime()); });
    scene->AddPoller([this] { ads_->Poll(); });
    scene->AddPoller([this] { attribution_->Poll(); });
    scene->AddPoller([this] { adId_->Poll(); });
    // A later start's links are deep links delivered to this game; its knock raises the window.
    scene->AddPoller([this] {
        plat::InstanceLock::Knocks knocks = instance_->Take();
        for (const std::string& link : knocks.links)
            deepLinks_->Deliver(link);
        if (knocks.knocked) backend_->Raise();
    });
    scene->AddPoller([this] { deepLinks_->Poll(); });

    backend_->Attach(scene);
    if (sceneBuilder_) {
        if (!sceneBuilder_(*scene)) {
            *error = "the scene could not be built";
            return false;
        }
        return true;
    }
    content::RegisterAll(content::ResourceDir());
    if (config_) content::UseConfig(config_);
    if (!content::BuildMainScene(*scene)) {
        *error = "the main scene could not be built";
        return false;
    }
    return true;
}

void GameRunner::Frame() {
    double dt = backend_->BeginFrame();
    if (fakeClock_) fakeClock_->Advance(dt);
    scene_->Step(dt);
    backend_->Present();
}

void GameRunner::Quit() {
    if (quitting_) return;
    quitting_ = true;
    scene_->BroadcastQuit();
}

int GameRunner::Run(int maxFrames) {
    int n = 0;
    plat::RunMainLoop([this, maxFrames, n]() mutable {
        if (quitting_ || (maxFrames >= 0 && n >= maxFrames)) return false;
        ++n;
        Frame();
        return !backend_->CloseRequested() && !plat::QuitSignalled();
    });
    Quit();
    return 0;
}

}  // namespace app
