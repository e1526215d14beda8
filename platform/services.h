#pragma once
// The outside services a running game talks to. The app fills this in for the backend it
// picked (desktop or headless/scripted); nothing below app/ chooses an implementation.
namespace plat {

class LocalClock;
class Random;
class DataFolder;
class Mixer;
class PhysicsWorld;
class Settings;
class HttpClient;
class AdNetwork;
class AttributionSdk;
class AdIdProvider;
class JavaBridge;
class UrlOpener;

struct Services {
    LocalClock* clock = nullptr;
    Random* random = nullptr;
    const DataFolder* dataFolder = nullptr;
    Mixer* mixer = nullptr;
    PhysicsWorld* physics = nullptr;
    Settings* settings = nullptr;
    HttpClient* http = nullptr;
    AdNetwork* ads = nullptr;
    AttributionSdk* attribution = nullptr;
    AdIdProvider* adId = nullptr;
    JavaBridge* javaBridge = nullptr;
    UrlOpener* urlOpener = nullptr;
};

}  // namespace plat
