/*
 * Routes static calls by class and method name to functions kept in a map ordered by that pair.
 * Registering a pair again replaces its function, and a call without a match returns false.
 */
#include "platform/java_bridge.h"

namespace plat {

void JavaBridge::RegisterStatic(const std::string& class_name, const std::string& method,
                                JavaStaticMethod fn) {
    methods_[{class_name, method}] = std::move(fn);
}

bool JavaBridge::HasClass(const std::string& class_name) const {
    // The empty method name sorts first, so the entry found here belongs to the class if it has
    // any.
    auto it = methods_.lower_bound({class_name, ""});
    return it != methods_.end() && it->first.first == class_name;
}

bool JavaBridge::CallStatic(const std::string& class_name, const std::string& method,
                            const JavaArgs& args, std::string* reason) {
    auto it = methods_.find({class_name, method});
    if (it == methods_.end()) {
        if (reason)
            *reason = HasClass(class_name) ? "no static method " + method + " in " + class_name
                                           : "no class " + class_name;
        return false;
    }
    // A copy: the method may register or replace methods while it runs.
    JavaStaticMethod fn = it->second;
    if (fn) fn(args);
    return true;
}

}  // namespace plat
