#pragma once
// Owns one running game: its outside services for the chosen backend, the scene built from
// content/, and the frame loop.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_options.h"
#include "app/backend.h"
#include "app/input.h"
#include "app/session.h"
#include "engine/scene.h"
#include "platform/data_folder.h"
#include "platform/doubles/local_clock_fake.h"
#include "platform/pure/random.h"
#include "platform/services.h"

class Config;

namespace plat {
class AdNetworkScripted;
class AdNetworkSimulated;
class AttributionSdkScripted;
class AdIdProviderScripted;
class DeepLinkPlugin;
class InstanceLock;
class UrlOpenerRecording;
class HttpClient;
class Settings;
class JavaBridge;
class AdNetwork;
class AttributionSdk;
class AdIdProvider;
class UrlOpener;
class PhysicsWorld;
}  // namespace plat

namespace app {

class GameRunner {
  public:
    explicit GameRunner(AppOptions options);
    ~GameRunner();

    // Tests may build a scene of their own instead of the game's main scene.
    void SetSceneBuilder(std::function<bool(eng::Scene&)> build) {
        sceneBuilder_ = std::move(build);
    }
    // Plays on this tuning table instead of the one --config or the setting config_file names
    // (or the built-in one).
    void SetConfig(std::shared_ptr<Config> config) { config_ = std::move(config); }
    // Makes the services, registers the content and builds the main scene.
    bool Init(std::unique_ptr<Backend> backend, std::string* error);
    // Replays `session` instead of playing live: set before Init.
    void SetReplay(std::unique_ptr<Session> session) { session_ = std::move(session); }
    // One frame: measure, (headless) move the fake clock with it, step, present. False when
    // a replay has come to the end of its tape (nothing ran).
    bool Frame();
    // Player input from the backend or the driver: recorded when the session is, dropped
    // while a replay plays from its tape, else applied.
    void Input(const InputEvent& event);
    // Starts recording the session into `path` (a new file). From the start of the game on:
    // a replay needs the whole session, so a window game keeps its tape from the start.
    bool StartRecording(const std::string& path, std::string* error);
    // Writes the end mark and closes the recording; the game goes on unrecorded.
    void StopRecording();
    // The record key: the first press saves the session's recording (from its start) into the
    // data folder and goes on recording; the second ends it.
    void ToggleRecording();
    Session* session() { return session_.get(); }
    const plat::Random& random() const { return random_; }
    // Frames until the window closes or the game quits; returns the exit code.
    int Run(int maxFrames = -1);
    // The app quitting: every component hears it (the record is saved).
    void Quit();
    bool Quitting() const { return quitting_; }
    // Init failed because the backend (the window) could not start.
    bool BackendFailed() const { return backendFailed_; }
    // Init failed because the tuning table file was refused.
    bool ConfigRefused() const { return configRefused_; }
    // Init failed because another game plays on the data folder.
    bool FolderTaken() const { return folderTaken_; }

    eng::Scene& scene() { return *scene_; }
    Backend& backend() { return *backend_; }
    const AppOptions& options() const { return options_; }
    bool Headless() const { return options_.backend == "headless"; }
    // The outside world is played by a script (the driver, tests, the demo): a fake clock
    // and scripted ads, attribution and identifier, in a window as well as headless.
    bool Scripted() const { return Headless() || options_.drive; }
    // A window game keeps a tape of its session from the start; scripted runs when asked.
    bool KeepsTape() const { return !options_.record.empty() || !Scripted(); }
    const plat::DataFolder& dataFolder() const { return *dataFolder_; }

    // The scriptable services of a scripted run (null in the window game).
    plat::LocalClockFake* FakeClock() { return fakeClock_; }
    plat::AdNetworkScripted* ScriptedAds() { return scriptedAds_; }
    plat::AttributionSdkScripted* ScriptedAttribution() { return scriptedAttribution_; }
    plat::AdIdProviderScripted* ScriptedAdId() { return scriptedAdId_; }
    plat::UrlOpenerRecording* RecordingUrls() { return recordingUrls_; }
    // The window game's simulated ad network (null in a scripted run or a replay).
    plat::AdNetworkSimulated* SimulatedAds() { return simulatedAds_; }
    plat::DeepLinkPlugin* DeepLinks() { return deepLinks_.get(); }

  private:
    bool ClaimFolder(std::string* error);
    bool MakeServices(std::string* error);
    bool MakeReplayServices();
    bool Replaying() const { return session_ && !session_->Recording(); }
    plat::TapeHeader RecordingHeader() const;
    bool LoadConfig(std::string* error);

    AppOptions options_;
    std::unique_ptr<Backend> backend_;
    std::unique_ptr<plat::LocalClock> clock_;
    plat::LocalClockFake* fakeClock_ = nullptr;
    plat::Random random_;
    uint64_t seed_ = 1;
    std::unique_ptr<plat::DataFolder> dataFolder_;
    std::unique_ptr<plat::InstanceLock> instance_;
    std::unique_ptr<plat::Settings> settings_;
    std::unique_ptr<plat::HttpClient> http_;
    std::unique_ptr<plat::AdNetwork> ads_;
    plat::AdNetworkScripted* scriptedAds_ = nullptr;
    plat::AdNetworkSimulated* simulatedAds_ = nullptr;
    std::unique_ptr<plat::AttributionSdk> attribution_;
    plat::AttributionSdkScripted* scriptedAttribution_ = nullptr;
    std::unique_ptr<plat::AdIdProvider> adId_;
    plat::AdIdProviderScripted* scriptedAdId_ = nullptr;
    std::unique_ptr<plat::JavaBridge> javaBridge_;
    std::unique_ptr<plat::DeepLinkPlugin> deepLinks_;
    std::unique_ptr<plat::UrlOpener> urlOpener_;
    plat::UrlOpenerRecording* recordingUrls_ = nullptr;
    std::unique_ptr<plat::PhysicsWorld> physics_;
    std::unique_ptr<eng::Scene> scene_;
    std::function<bool(eng::Scene&)> sceneBuilder_;
    bool quitting_ = false;
    bool inFrame_ = false;
    bool backendFailed_ = false;
    std::shared_ptr<Config> config_;
    std::string configPath_;  // the file the table came from, if any
    bool configRefused_ = false;
    bool folderTaken_ = false;
    std::unique_ptr<Session> session_;
    std::optional<std::string> startRecord_;  // the save file as the session found it
};

}  // namespace app
