/*
 * Keeps loaders and the resources they made in one registry, both keyed by path. LoadAny answers
 * from the cache when it can, and otherwise runs the loader, stamps the path on the result and
 * caches it.
 */
#include "engine/resources.h"

#include <string>

namespace eng {
namespace {
struct Registry {
    std::unordered_map<std::string, Resources::Loader> loaders;
    std::unordered_map<std::string, std::shared_ptr<Resource>> cache;
    size_t loads = 0;
};
Registry& Reg() {
    static Registry r;
    return r;
}
}  // namespace

void Resources::Register(const std::string& path, Loader loader) {
    // Without this, loads would go on returning what the previous loader made. Those who already
    // hold the old resource keep it.
    Reg().cache.erase(path);
    Reg().loaders[path] = std::move(loader);
}

bool Resources::IsRegistered(std::string_view path) {
    return Reg().loaders.count(std::string(path)) != 0;
}

std::shared_ptr<Resource> Resources::LoadAny(std::string_view path) {
    Registry& r = Reg();
    std::string key(path);
    if (auto it = r.cache.find(key); it != r.cache.end()) return it->second;
    auto loader = r.loaders.find(key);
    if (loader == r.loaders.end() || !loader->second) return nullptr;
    ++r.loads;
    std::shared_ptr<Resource> res = loader->second();
    // A failed load is counted but not cached, so the next request runs the loader again.
    if (!res) return nullptr;
    res->path_ = key;
    r.cache[key] = res;
    return res;
}

size_t Resources::UnloadUnusedAssets() {
    size_t dropped = 0;
    auto& cache = Reg().cache;
    for (auto it = cache.begin(); it != cache.end();) {
        // A count of one is the cache's own reference, so nobody else holds the resource.
        if (it->second.use_count() == 1) {
            it = cache.erase(it);
            ++dropped;
        } else {
            ++it;
        }
    }
    return dropped;
}

size_t Resources::CachedCount() {
    return Reg().cache.size();
}
size_t Resources::LoadCount() {
    return Reg().loads;
}
void Resources::Clear() {
    Reg() = Registry{};
}
void Resources::ClearCache() {
    Reg().cache.clear();
}

}  // namespace eng
