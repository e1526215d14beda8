#pragma once
// Resources by path, as a level editor's packaged assets would be: every loadable thing
// derives from Resource and is made by a loader registered under its path. Loads are
// cached; UnloadUnusedAssets drops what nothing else holds. A path that names nothing gives
// an empty result.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace eng {

class GameObject;
class Scene;
class Transform;

class Resource {
  public:
    virtual ~Resource() = default;
    const std::string& path() const { return path_; }

  private:
    friend class Resources;
    std::string path_;
};

// A prefab: builds its objects under a parent. Instantiate it through Scene::Instantiate.
class Template : public Resource {
  public:
    using Builder = std::function<GameObject*(Scene&, Transform* parent)>;
    explicit Template(Builder b) : build(std::move(b)) {}
    Builder build;
};

class Resources {
  public:
    using Loader = std::function<std::shared_ptr<Resource>()>;

    static void Register(const std::string& path, Loader loader);
    static bool IsRegistered(std::string_view path);
    static std::shared_ptr<Resource> LoadAny(std::string_view path);
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return std::dynamic_pointer_cast<T>(LoadAny(path));
    }
    // Drops cached resources that only the cache still holds; returns how many.
    static size_t UnloadUnusedAssets();
    static size_t CachedCount();
    static size_t LoadCount();  // loader calls so far, for tests of caching
    // Forget every loader and cached resource (tests, and a scene being torn down).
    static void Clear();
    // Drops every cached resource but keeps the loaders: the next load makes each anew, as
    // after a Clear() and the same registrations.
    static void ClearCache();
};

}  // namespace eng
