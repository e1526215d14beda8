/*
 * Runs the game from text requests, moving it on only when a command asks. Run reads lines and
 * passes them to Handle, which checks and parses each one, finds the handler in commands_ and
 * turns its result or its error into one line of JSON. Here frames run only inside AdvanceFrames.
 * That call also empties hits_, the hit-test cache that TapRefusal fills; Handle empties it too
 * before commands other than tap. Handlers and state providers are added by name before the
 * requests that need them.
 */
#include "app/driver/driver.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "app/game_runner.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "platform/doubles/local_clock_fake.h"
#include "platform/pure/json_depth.h"
#include "platform/pure/json_text.h"
#include "platform/quit_signals.h"

namespace app {
namespace {

using Json = Driver::Json;

Json Vec(const eng::Vec3& v) {
    return Json::array({v.x, v.y, v.z});
}
Json QuatJson(const eng::Quat& q) {
    return Json::array({q.x, q.y, q.z, q.w});
}
Json ColorJson(const eng::Color& c) {
    return Json::array({c.r, c.g, c.b, c.a});
}

// A whole number >= 0 from the request, or an error text.
std::string Count(const Json& req, const char* key, long long& out) {
    constexpr long long kMax = 10'000'000;
    if (!req.contains(key)) return std::string("missing \"") + key + "\"";
    const Json& v = req[key];
    if (!v.is_number_integer()) return std::string("\"") + key + "\" must be a whole number";
    // Read as unsigned when it is, so that 2^64-1 is large rather than -1.
    const bool tooLarge =
        v.is_number_unsigned() ? v.get<uint64_t>() > uint64_t(kMax) : v.get<long long>() > kMax;
    if (tooLarge)
        return std::string("\"") + key + "\" is too large (at most " + std::to_string(kMax) + ")";
    out = v.get<long long>();
    if (out < 0) return std::string("\"") + key + "\" must not be negative";
    return {};
}

std::string Text(const Json& req, const char* key, std::string& out) {
    if (!req.contains(key) || !req[key].is_string())
        return std::string("missing text \"") + key + "\"";
    out = req[key].get<std::string>();
    return {};
}

// An error answer; every answer is valid JSON, whatever bytes the request held, and short
// whatever a command quoted of it.
std::string ErrorAnswer(const std::string& error) {
    return Json{{"ok", false}, {"error", Driver::Excerpt(error, 400)}}.dump(
        -1, ' ', false, Json::error_handler_t::replace);
}

// One line of at most Driver::kMaxLineBytes; the rest of a longer line is read and dropped.
// False at the end of input.
bool ReadLine(std::istream& in, std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    // Bytes come straight from the buffer, so this function must set eofbit itself; the next call
    // then stops at good().
    std::streambuf* buf = in.rdbuf();
    if (!buf || !in.good()) return false;
    for (;;) {
        const int c = buf->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            // A last line with no newline still counts, as does one too long; only an empty rest
            // ends the input.
            return !line.empty() || tooLong;
        }
        if (c == '\n') return true;
        // A line of exactly kMaxLineBytes is kept whole. The next byte marks it too long, but
        // reading goes on to the newline so that its tail is not taken for a new request.
        if (line.size() < Driver::kMaxLineBytes)
            line.push_back(static_cast<char>(c));
        else
            tooLong = true;
    }
}

}  // namespace

// The handlers capture `this`, so the driver must stay where it was built: handlers in a copy
// would still act on the first one. Each returns an empty string for success, and Handle drops
// whatever `out` holds when an error is returned.
Driver::Driver(GameRunner& runner) : runner_(runner) {
    AddCommand("frames", [this](const Json& req, Json& out) {
        long long n = 0;
        if (auto e = Count(req, "n", n); !e.empty()) return e;
        AdvanceFrames(n);
        out["frame"] = eng::Time::frameCount();
        return std::string();
    });
    AddCommand("wait", [this](const Json& req, Json& out) {
        if (!req.contains("seconds") || !req["seconds"].is_number())
            return std::string("missing number \"seconds\"");
        double s = req["seconds"].get<double>();
        // Written as a negation so that a NaN fails too. By the rounding below, 0.01 seconds is
        // 0.6 of a frame and runs one, while 0.008 is 0.48 and runs none. The top value gives
        // 6,000,000 frames, within the limit Count sets for the frames command.
        if (!(s >= 0) || s > 100000) return std::string("\"seconds\" must be 0 to 100000");
        // Real seconds at the headless frame rate, rounded to the nearest frame.
        AdvanceFrames(std::llround(s * 60.0));
        out["frame"] = eng::Time::frameCount();
        return std::string();
    });
    AddCommand("state", [this](const Json&, Json& out) {
        out["frame"] = eng::Time::frameCount();
        out["time"] = eng::Time::time();
        out["realtime"] = eng::Time::realtimeSinceStartup();
        out["timeScale"] = eng::Time::timeScale();
        out["objects"] = runner_.scene().ObjectCount();
        // Providers run in the order they were added. One that shares a name with a field above
        // replaces its value, and "log" is written after them, so it wins over a provider of that
        // name.
        for (auto& [name, provider] : state_)
            out[name] = provider();
        Json log = Json::array();
        for (auto& line : eng::Log::TakeLines())
            log.push_back(line);
        out["log"] = log;
        return std::string();
    });
    AddCommand("find", [this](const Json& req, Json& out) {
        std::string path, err;
        if (auto e = Text(req, "path", path); !e.empty()) return e;
        eng::GameObject* go = Lookup(path, &err);
        if (!go) return err;
        out["object"] = Describe(go);
        return std::string();
    });
    AddCommand("tap", [this](const Json& req, Json& out) {
        std::string path, err;
        if (auto e = Text(req, "path", path); !e.empty()) return e;
        eng::GameObject* go = Lookup(path, &err);
        if (!go) return err;
        if (std::string why = Tap(go); !why.empty())
            return "cannot tap " + Excerpt(path) + ": " + why;
        out["frame"] = eng::Time::frameCount();
        return std::string();
    });
    AddCommand("clock", [this](const Json& req, Json& out) {
        plat::LocalClockFake* clock = runner_.FakeClock();
        if (!clock) return std::string("the clock can only be set in a headless run");
        // "set" wins when both it and "advance" are given. "get" is only looked for and its value
        // ignored; each form that succeeds answers with the time now on the clock.
        if (req.contains("set")) {
            if (!req["set"].is_string()) return std::string("\"set\" must be a date text");
            auto t = plat::DateTime::Parse(req["set"].get<std::string>());
            if (!t) return std::string("\"set\" is not a date YYYY-MM-DDTHH:MM:SS[.fffffff]");
            clock->Set(*t);
        } else if (req.contains("advance")) {
            if (!req["advance"].is_number()) return std::string("\"advance\" must be seconds");
            clock->Advance(req["advance"].get<double>());
        } else if (!req.contains("get")) {
            return std::string("clock needs \"set\", \"advance\" or \"get\"");
        }
        out["now"] = clock->Now().ToText();
        return std::string();
    });
    // `paused` is captured by value, since the loop variable is gone when the handler runs. One
    // frame is run so that the event is delivered before the answer.
    for (bool paused : {true, false}) {
        AddCommand(paused ? "pause" : "resume", [this, paused](const Json&, Json& out) {
            runner_.Input(InputEvent::Pause(paused));
            AdvanceFrames(1);
            out["frame"] = eng::Time::frameCount();
            return std::string();
        });
    }
    AddCommand("quit", [this](const Json&, Json&) {
        runner_.Quit();
        finished_ = true;
        return std::string();
    });
}

// A name added twice keeps the later handler, whereas AddState keeps both providers and the later
// value ends up in the answer.
void Driver::AddCommand(const std::string& name, Command command) {
    commands_[name] = std::move(command);
}

void Driver::AddState(const std::string& name, std::function<Json()> provider) {
    state_.emplace_back(name, std::move(provider));
}

void Driver::AdvanceFrames(long long n) {
    // Cleared even for zero frames, before the scene can change under the cached hit tests.
    hits_.Clear();
    for (long long i = 0; i < n && !runner_.Quitting() && !plat::QuitSignalled(); ++i)
        runner_.Frame();
}

eng::GameObject* Driver::Lookup(const std::string& path, std::string* error) const {
    eng::Scene& scene = runner_.scene();
    // The path is tried first. An object waiting to be destroyed does not count as found, and the
    // search goes on by name when the text has no slash.
    if (eng::GameObject* go = scene.Find(path); go && !go->destroyPending()) return go;
    if (path.find('/') == std::string::npos) {
        auto all = scene.FindAllNamed(path);
        if (all.size() == 1) return all.front();
        if (all.size() > 1) {
            *error = "more than one object is named " + Excerpt(path) + "; give its path";
            return nullptr;
        }
    }
    *error = "no object at " + Excerpt(path);
    return nullptr;
}

// Fields for text, image, slider and the like appear only when the object has that component, so a
// client must test for them. Position is given both ways, but rotation and scale are the local
// ones.
Json Driver::Describe(eng::GameObject* go) {
    Json o;
    eng::Transform* t = go->transform();
    o["path"] = go->Path();
    o["active"] = go->activeInHierarchy();
    o["activeSelf"] = go->activeSelf();
    o["position"] = Vec(t->position());
    o["localPosition"] = Vec(t->localPosition());
    o["rotation"] = QuatJson(t->localRotation());
    o["scale"] = Vec(t->localScale());
    if (t->size().x > 0 || t->size().y > 0) {
        eng::CanvasRect r = eng::RectOf(t);
        o["rect"] = Json::array({r.x0, r.y0, r.x1, r.y1});
    }
    Json children = Json::array();
    for (eng::Transform* c : t->children())
        children.push_back(c->gameObject()->name());
    o["children"] = children;
    if (auto* text = go->GetComponent<eng::Text>()) {
        o["text"] = text->text;
        o["plainText"] = text->PlainText();
    }
    if (auto* img = go->GetComponent<eng::Image>()) o["sprite"] = img->SpriteName();
    if (auto* g = go->GetComponent<eng::Graphic>()) {
        o["color"] = ColorJson(g->color);
        o["alpha"] = g->EffectiveAlpha();
    }
    if (auto* cg = go->GetComponent<eng::CanvasGroup>()) {
        o["groupAlpha"] = cg->alpha;
        o["blocksRaycasts"] = cg->blocksRaycasts;
    }
    if (auto* s = go->GetComponent<eng::Slider>()) o["value"] = s->value();
    if (auto* tg = go->GetComponent<eng::Toggle>()) o["isOn"] = tg->isOn();
    if (auto* b = go->GetComponent<eng::Button>()) o["interactable"] = b->interactable;
    o["tappable"] = eng::WhyNotTappable(go).empty();
    return o;
}

std::string Driver::TapRefusal(eng::GameObject* go) {
    return eng::WhyNotTappable(go, &hits_);
}

std::string Driver::Tap(eng::GameObject* go) {
    // Lookup never gives one on its way out; a caller holding the object might.
    if (go->destroyPending()) return "it is being removed";
    // A refused tap queues nothing and runs no frame, so the cached hit tests stay good for the
    // next check.
    if (std::string why = TapRefusal(go); !why.empty()) return why;
    // Taps are input: delivered at the start of the next frame.
    runner_.Input(InputEvent::Tap(eng::RectOf(go->transform()).Center()));
    AdvanceFrames(1);
    return {};
}

std::string Driver::Handle(const std::string& line) {
    if (line.size() > kMaxLineBytes) return ErrorAnswer(TooLong());
    if (!plat::JsonNestsAtMost(line, kMaxDepth))
        return ErrorAnswer("a request nests deeper than " + std::to_string(kMaxDepth) + " levels");
    Json req;
    try {
        req = Json::parse(line);
    } catch (const Json::exception& e) {
        return ErrorAnswer("not JSON: " + plat::JsonErrorText(line, e));
    }
    if (!req.is_object() || !req.contains("cmd") || !req["cmd"].is_string())
        return ErrorAnswer("a request is an object with a text \"cmd\"");
    std::string cmd = req["cmd"].get<std::string>();
    // A tap changes nothing before its own check; any other command might.
    if (cmd != "tap") hits_.Clear();
    auto it = commands_.find(cmd);
    if (it == commands_.end()) return ErrorAnswer("unknown command: " + Excerpt(cmd));
    Json out;
    out["ok"] = true;
    std::string error;
    // A handler that throws becomes an error answer and the session goes on; frames it already ran
    // are not undone.
    try {
        error = it->second(req, out);
    } catch (const std::exception& e) {
        error = std::string("failed: ") + e.what();
    }
    if (!error.empty()) return ErrorAnswer(error);
    // Without the replace handler, dump throws on text that is not valid UTF-8, and this call is
    // outside the try.
    return out.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string Driver::Excerpt(std::string_view text, size_t max) {
    return plat::Excerpt(text, max);
}

std::string Driver::TooLong() {
    return "a request line is at most " + std::to_string(kMaxLineBytes) +
           " bytes (1 MiB); this one was skipped";
}

int Driver::Run(std::istream& in, std::ostream& out) {
    std::string line;
    bool tooLong = false;
    // finished_ is tested before ReadLine, which could otherwise block for another line after
    // `quit`. The signal is tested after it, so a line read once a quit signal has come is not
    // answered.
    while (!finished_ && ReadLine(in, line, tooLong) && !plat::QuitSignalled()) {
        std::string answer;
        if (tooLong)
            answer = ErrorAnswer(TooLong());
        else if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        else
            answer = Handle(line);
        // Flushed each time, as a client may wait for the answer before it sends more. Blank lines
        // get no answer at all.
        out << answer << '\n' << std::flush;
        // Nobody reads the answers any more: the same as the end of input.
        if (!out) break;
    }
    if (!finished_) runner_.Quit();
    return 0;
}

}  // namespace app
