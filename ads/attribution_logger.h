#pragma once
// The attribution side of the game: starts the attribution service, hears the install's
// network, asks for the advertising identifier, runs the install-source check once per run,
// and sends the tracked events. An organic install sees the exchange only if the check or a
// deep link vouches for it while the loading screen is still up.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/ports/tracking_port.h"
#include "engine/component.h"
#include "engine/routine.h"
#include "platform/http_client.h"

namespace plat {
struct Attribution;
class AttributionSdk;
class Settings;
}  // namespace plat

class AttributionLogger : public eng::Component, public TrackingPort {
  public:
    static AttributionLogger* Instance;

    using EventParams = TrackingPort::EventParams;

    // What became of this run's install-source check (for the driver and the tests; the
    // game itself never reports it).
    enum class CheckOutcome {
        NotStarted,
        WaitingForIfa,
        InFlight,
        Unlocked,  // 200 with "1" while loading
        Declined,  // any other status or body
        Failed,    // no answer: network, time-out, body over the cap
        TooLate,   // 200 with "1" after loading ended
    };
    static const char* CheckOutcomeName(CheckOutcome outcome);

    // Reads its tokens, the app's name and the check's address and time-outs.
    explicit AttributionLogger(const plat::Settings& settings);
    ~AttributionLogger() override;

    // Tokens and the app's name come from the settings the logger is made with; they are
    // secrets of the account and never go to the log.
    std::string APP_TOKEN;
    std::string TOKEN_open;
    std::string TOKEN_ad;
    std::string TOKEN_noads;
    std::string TOKEN_stage_end;
    std::string TOKEN_deeplink;
    std::string TOKEN_packb;
    std::string AppName = "R208_pawn5";
    // Missing until the platform answers; may then be empty.
    std::optional<std::string> ifa;

    void OnCreate() override;
    void Start() override;
    void OnDestroy() override;

    const std::string& Token(TrackedEvent event) const override;
    void TrackEventNoParam(const std::string& token) override;
    void TrackEvent(const std::string& token, const EventParams& list) override;
    void GetAdID();
    eng::Routine CheckAttributeTo();
    void OnAttributionChangedCallback(const plat::Attribution& attribution);

    CheckOutcome checkOutcome() const { return checkOutcome_; }
    // The check's HTTP status (0 while none or on a failure).
    int checkStatus() const { return checkStatus_; }
    // The token constant's name for a token text ("TOKEN_open"), or "" when none matches.
    std::string TokenName(const std::string& token) const;

  private:
    plat::AttributionSdk* Sdk() const;

    std::string checkUrl_;
    plat::HttpOptions checkOptions_;
    // The check's request in flight, or 0.
    plat::HttpRequestId request_ = 0;
    CheckOutcome checkOutcome_ = CheckOutcome::NotStarted;
    int checkStatus_ = 0;
};
