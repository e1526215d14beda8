#pragma once
// Static methods reachable by Java class name and method name, the way the game calls
// native plug-ins. On the desktop the plug-ins are C++ objects registered here.
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace plat {

using JavaArgs = std::vector<std::string>;
using JavaStaticMethod = std::function<void(const JavaArgs& args)>;

class JavaBridge {
  public:
    // Replaces a method registered under the same names.
    void RegisterStatic(const std::string& class_name, const std::string& method,
                        JavaStaticMethod fn);
    bool HasClass(const std::string& class_name) const;
    // False with `reason` for an unknown class or method; the method runs synchronously.
    bool CallStatic(const std::string& class_name, const std::string& method, const JavaArgs& args,
                    std::string* reason = nullptr);

  private:
    std::map<std::pair<std::string, std::string>, JavaStaticMethod> methods_;
};

}  // namespace plat
