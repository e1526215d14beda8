/*
 * Connects the page's JavaScript with the program in both directions. Handlers registered from C++
 * are kept in function-local statics, one for each kind of event, and the exported C functions
 * look them up when the page calls in. A call that comes before its handler is registered does
 * nothing or answers with empty text, and registering again replaces the earlier handler.
 */
#include "platform/page_events.h"

#include <emscripten.h>

#include <string>
#include <utility>

namespace plat {

namespace {
std::function<void(bool)>& Hidden() {
    static std::function<void(bool)> handler;
    return handler;
}
std::function<void()>& Back() {
    static std::function<void()> handler;
    return handler;
}
std::function<void()>& Record() {
    static std::function<void()> handler;
    return handler;
}
std::function<std::string(const std::string&)>& Requests() {
    static std::function<std::string(const std::string&)> handler;
    return handler;
}
}  // namespace

void OnPageHidden(std::function<void(bool hidden)> handler) {
    Hidden() = std::move(handler);
}

void OnPageBack(std::function<void()> handler) {
    Back() = std::move(handler);
}

void OnPageRecord(std::function<void()> handler) {
    Record() = std::move(handler);
}

void RecordingChanged(bool recording, const std::string& path) {
    // UTF8ToString copies the path into a JavaScript string, so the page may keep it after path is
    // gone.
    EM_ASM(
        {
            if (Module.pawnrollRecording) Module.pawnrollRecording($0 != 0, UTF8ToString($1));
        },
        recording, path.c_str());
}

void ServePageRequests(std::function<std::string(const std::string& line)> handler) {
    Requests() = std::move(handler);
    // The handler is stored before the page gets its function, so the first request already finds
    // it. The first-frame hook is called here too, without waiting for the main loop.
    EM_ASM({
        Module.pawnrollDrive = function(line) {
            return ccall("pawnroll_drive", "string", ["string"], [line]);
        };
        if (Module.pawnrollFirstFrame) Module.pawnrollFirstFrame();
    });
}

}  // namespace plat

// Called by the page (platform/web/page/pawnroll-pre.js and page.js).
extern "C" {
EMSCRIPTEN_KEEPALIVE void pawnroll_page_hidden(int hidden) {
    if (plat::Hidden()) plat::Hidden()(hidden != 0);
}
EMSCRIPTEN_KEEPALIVE void pawnroll_back() {
    if (plat::Back()) plat::Back()();
}
EMSCRIPTEN_KEEPALIVE void pawnroll_record() {
    if (plat::Record()) plat::Record()();
}
EMSCRIPTEN_KEEPALIVE const char* pawnroll_drive(const char* line) {
    static std::string answer;  // read by the caller before the next request
    answer = plat::Requests() ? plat::Requests()(line) : std::string();
    return answer.c_str();
}
}
