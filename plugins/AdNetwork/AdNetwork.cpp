/*
 * Plays out an ad SDK's behaviour inside the process: banners, interstitials and rewarded videos
 * are loaded, shown and closed, and their events raised, from one shared state. Nothing answers
 * inside the call that asked; work is queued with a delay and Pump runs it after a later frame's
 * update. Install hooks Pump up, consent must be set before Init, and loads succeed only after
 * Init. Each kind of load carries a number, so that a superseded answer is dropped. Uninstall
 * returns everything to the start.
 */
#include "plugins/AdNetwork/AdNetwork.h"

#include <functional>
#include <vector>

#include "engine/Content/JsonCodec.h"
#include "engine/Content/RecordAsset.h"
#include "engine/Core/EngineLoop.h"
#include "engine/Core/FrameHooks.h"
#include "engine/Core/Log.h"
#include "engine/Core/Runtime.h"
#include "engine/Diagnostics/Trace.h"
#include "engine/Platform/Random.h"
#include "engine/Time/Time.h"
#include "plugins/AdNetwork/AdNetworkView.h"
#include "plugins/PluginStartup.h"

namespace AdNetworkSDK {

namespace {

// Both conditions must hold: even with no delay, work queued in frame 10 runs in frame 11 at the
// earliest, so callers are not re-entered from their own request.
struct Pending {
    uint64_t frame;  // the frame it was scheduled in; it runs on a later one
    double due;      // engine realtime
    std::function<void()> run;
};

struct State {
    std::shared_ptr<AdNetworkSettings> settings;
    Plugins::CallLog recording;
    std::vector<Pending> pending;
    std::vector<Pending> running;  // the batch being run, kept to reuse its storage
    bool consent = false;
    bool started = false;
    // Consent as it stood at Init; a later SetConsent does not alter it.
    bool personalised = false;
    // A load in flight answers only if nothing newer replaced it.
    uint64_t bannerLoad = 0, interstitialLoad = 0, rewardedLoad = 0;
    // Kept apart because hiding a banner leaves it loaded, ready to be displayed again without a
    // new load.
    bool bannerLoaded = false, bannerDisplayed = false;
    AdNetwork::Size bannerSize = AdNetwork::Size::SMART;
    AdNetwork::Position bannerPosition = AdNetwork::Position::Bottom;
    bool interstitialLoaded = false, rewardedAvailable = false;
    // A single slot for both full-screen kinds, so only one can be up at a time; shownAt means
    // something only while this is not None.
    AdNetwork::Shown shown = AdNetwork::Shown::None;
    double shownAt = 0;
    int hook = 0;
};

// Built on first use, so it does not depend on the initialisation order of other static objects.
State& S() {
    static State s;
    return s;
}

const char* SizeName(AdNetwork::Size size) {
    switch (size) {
        case AdNetwork::Size::LARGE: return "LARGE";
        case AdNetwork::Size::RECTANGLE: return "RECTANGLE";
        case AdNetwork::Size::BANNER: return "BANNER";
        case AdNetwork::Size::SMART: return "SMART";
    }
    return "?";
}

// Logs a call twice: in the recording under its bare name, and in the trace with the "Network."
// prefix. The fields are dumped before "call" is added, so the recording holds just the arguments,
// or an empty string when there are none.
void Record(const char* call, Engine::Json fields = Engine::Json::object()) {
    S().recording.Add(call, fields.empty() ? std::string() : fields.dump());
    fields["call"] = std::string("Network.") + call;
    Engine::Trace::Write("ad", fields);
}

void Later(double seconds, std::function<void()> run) {
    S().pending.push_back({Engine::Time::FrameCount(), Engine::Time::RealtimeSinceStartup() + seconds, std::move(run)});
}

// Draws afresh for each load. Rates at or beyond 0 and 1 are settled without a draw, so those
// outcomes are certain; at 0.25 a draw below 0.25 fills.
bool Fills() {
    const float rate = AdNetwork::Settings().FillRate;
    if (rate >= 1.0f) return true;
    if (rate <= 0.0f) return false;
    return Engine::Random::Value() < rate;
}

// Runs the due work first, then ends or counts down the ad on screen, so an ad shown by a callback
// is already taken into account in the same frame.
void Pump(float) {
    State& s = S();
    const uint64_t frame = Engine::Time::FrameCount();
    const double now = Engine::Time::RealtimeSinceStartup();
    s.running.clear();
    // Due entries move out before any of them runs, because a callback may add to the list being
    // walked. They keep the order they were queued in, whatever their due times, and the index
    // stays put after an erase since the next entry slides into it.
    for (size_t i = 0; i < s.pending.size();) {
        if (s.pending[i].frame < frame && s.pending[i].due <= now) {
            s.running.push_back(std::move(s.pending[i]));
            s.pending.erase(s.pending.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // Callbacks may schedule more; those land in `pending` for a later frame.
    for (size_t i = 0; i < s.running.size(); ++i) s.running[i].run();
    // Releases what the callbacks captured but keeps the storage for the next batch.
    s.running.clear();

    // Headless nobody can press the close control: the ad ends after its authored length.
    if (s.shown != AdNetwork::Shown::None && Engine::EngineLoop::Headless()) {
        const float length = s.shown == AdNetwork::Shown::Interstitial ? AdNetwork::Settings().InterstitialSeconds
                                                                        : AdNetwork::Settings().RewardedSeconds;
        if (now - s.shownAt >= length) AdNetwork::PressClose();
    }
    // Checked again because the close above may just have emptied the slot.
    if (s.shown == AdNetwork::Shown::Rewarded)
        AdNetworkView::SetCountdown(AdNetwork::Settings().RewardedSeconds - (now - s.shownAt));
}

// Taking a new number makes any earlier rewarded load stale. A no-fill queues another attempt
// after the full latency, without nesting calls: with a latency of 2 seconds and a fill rate of 0
// it warns every 2 seconds or so.
void LoadRewarded() {
    State& s = S();
    const uint64_t load = ++s.rewardedLoad;
    Later(AdNetwork::Settings().LoadLatencySeconds, [load] {
        State& st = S();
        if (load != st.rewardedLoad || !st.started) return;
        if (!Fills()) {
            Engine::Log::Warning("AdNetwork: rewarded video ", AdNetwork::Settings().NoFillError);
            LoadRewarded();  // the SDK keeps trying for a rewarded video by itself
            return;
        }
        // Set before the event, so a listener that asks about availability already sees the new
        // ad.
        st.rewardedAvailable = true;
        Record("RewardedAvailabilityChanged", {{"available", true}});
        AdNetwork::RewardedAvailabilityChanged.Raise(true);
    });
}

// Puts the loaded ad of `kind` on screen, using up `loaded`; false (logged) when it is not
// loaded, the SDK has not started or another ad is on screen.
bool ShowFullScreen(AdNetwork::Shown kind, bool& loaded, float seconds) {
    State& s = S();
    const char* what = kind == AdNetwork::Shown::Rewarded ? "rewarded video" : "interstitial";
    // The first reason that applies is the one logged.
    const char* refusal = !s.started                          ? " asked before Init"
                          : s.shown != AdNetwork::Shown::None ? " asked while an ad is on screen"
                          : !loaded                           ? " asked with none loaded"
                                                              : nullptr;
    if (refusal) {
        Engine::Log::Warning("AdNetwork: ", what, refusal);
        return false;
    }
    // Refers to the caller's flag in the shared state and is cleared only past the checks, so a
    // refused show does not use up a loaded ad.
    loaded = false;
    s.shown = kind;
    s.shownAt = Engine::Time::RealtimeSinceStartup();
    AdNetworkView::ShowFullScreen(kind == AdNetwork::Shown::Rewarded, s.personalised, seconds);
    return true;
}

void InstallFromRuntime(const Engine::RuntimeOptions&) { AdNetwork::Install(); }

}  // namespace

const Engine::Subsystem AdNetworkSubsystem{"AdNetwork", &InstallFromRuntime, &AdNetwork::Uninstall};

void AdNetworkSettings::DescribeFields(Engine::FieldList<AdNetworkSettings>& f) {
    f.Field("FillRate", &AdNetworkSettings::FillRate)
        .Field("LoadLatencySeconds", &AdNetworkSettings::LoadLatencySeconds)
        .Field("NoFillError", &AdNetworkSettings::NoFillError)
        .Field("InterstitialSeconds", &AdNetworkSettings::InterstitialSeconds)
        .Field("RewardedSeconds", &AdNetworkSettings::RewardedSeconds);
}

std::shared_ptr<AdNetworkSettings> AdNetworkSettings::LoadAsset(const std::string& resourcePath) {
    return Engine::LoadRecordAsset<AdNetworkSettings>(resourcePath);
}

// Loads on first use and falls back to the built-in defaults when the asset is missing, so there
// is always an object to return. Uninstall lets go of it; do not hold the reference beyond that.
AdNetworkSettings& AdNetwork::Settings() {
    State& s = S();
    if (!s.settings) {
        s.settings = AdNetworkSettings::LoadAsset(AdNetworkSettings::ResourcePath);
        if (!s.settings) s.settings = std::make_shared<AdNetworkSettings>();
    }
    return *s.settings;
}

Plugins::CallLog& AdNetwork::Recording() { return S().recording; }

void AdNetwork::SetConsent(bool consent) {
    S().consent = consent;
    Record("SetConsent", {{"consent", consent}});
}

void AdNetwork::ValidateIntegration() {
    Record("ValidateIntegration");
    Engine::Log::Info("AdNetwork: integration check: stand-in adapter present, app key ",
                      S().started ? "in use" : "not set yet");
}

// Each call is recorded, even one that is refused or repeated, but only the first with a key
// starts anything. Starting also begins the first rewarded load; banners and interstitials wait to
// be asked for.
void AdNetwork::Init(const std::string& appKey) {
    State& s = S();
    Record("Init", {{"key", appKey}});
    if (appKey.empty()) {
        Engine::Log::Error("AdNetwork: Init refused an empty app key");
        return;
    }
    if (s.started) return;
    s.started = true;
    s.personalised = s.consent;
    Engine::Log::Info("AdNetwork: started, ", s.personalised ? "personalised" : "non-personalised", " ads");
    LoadRewarded();
}

bool AdNetwork::IsStarted() { return S().started; }
bool AdNetwork::IsPersonalised() { return S().personalised; }

void AdNetwork::LoadBanner(Size size, Position position) {
    State& s = S();
    Record("LoadBanner", {{"size", SizeName(size)}, {"position", position == Position::Top ? "top" : "bottom"}});
    // Takes the old banner down at once, so nothing is displayed until the new load answers.
    DestroyBanner();
    s.bannerSize = size;
    s.bannerPosition = position;
    const uint64_t load = ++s.bannerLoad;
    // Captured at the time of the request: a banner asked for before Init fails even if Init
    // follows before the answer. That failure has no latency but still arrives on a later frame.
    const bool started = s.started;
    Later(started ? Settings().LoadLatencySeconds : 0.0, [load, started] {
        State& st = S();
        if (load != st.bannerLoad) return;
        if (!started || !Fills()) {
            const std::string error = started ? Settings().NoFillError : "Load failed: SDK not started (code 508)";
            Record("BannerLoadFailed", {{"error", error}});
            BannerLoadFailed.Raise(error);
            return;
        }
        st.bannerLoaded = true;
        // A loaded banner shows at once, as the SDK's banners do; the caller hides it if it wants.
        st.bannerDisplayed = true;
        AdNetworkView::ShowBanner(st.bannerSize, st.bannerPosition, st.personalised);
        Record("BannerLoaded");
        // Raised last, after the banner is up, so a listener that hides it has the final say.
        BannerLoaded.Raise();
    });
}

void AdNetwork::DisplayBanner() {
    State& s = S();
    Record("DisplayBanner");
    // A request made too early is not remembered.
    if (!s.bannerLoaded) return;
    s.bannerDisplayed = true;
    AdNetworkView::ShowBanner(s.bannerSize, s.bannerPosition, s.personalised);
}

void AdNetwork::HideBanner() {
    Record("HideBanner");
    S().bannerDisplayed = false;
    AdNetworkView::HideBanner();
}

void AdNetwork::DestroyBanner() {
    State& s = S();
    Record("DestroyBanner");
    ++s.bannerLoad;  // a load in flight no longer answers
    s.bannerLoaded = s.bannerDisplayed = false;
    AdNetworkView::HideBanner();
}

// Gives up an interstitial that was ready, even if the new load then fails. Unlike rewarded videos
// there is no retry: after a no-fill the caller has to load again.
void AdNetwork::LoadInterstitial() {
    State& s = S();
    Record("LoadInterstitial");
    s.interstitialLoaded = false;
    if (!s.started) {
        Engine::Log::Warning("AdNetwork: interstitial load asked before Init");
        return;
    }
    const uint64_t load = ++s.interstitialLoad;
    Later(Settings().LoadLatencySeconds, [load] {
        State& st = S();
        if (load != st.interstitialLoad) return;
        if (!Fills()) {
            Engine::Log::Warning("AdNetwork: interstitial ", Settings().NoFillError);
            return;
        }
        st.interstitialLoaded = true;
        Record("InterstitialReady");
        InterstitialReady.Raise();
    });
}

bool AdNetwork::ShowInterstitial() {
    Record("ShowInterstitial");
    return ShowFullScreen(Shown::Interstitial, S().interstitialLoaded, Settings().InterstitialSeconds);
}

// A loaded video counts as unavailable while another ad holds the screen, matching what
// ShowFullScreen would refuse.
bool AdNetwork::IsRewardedVideoAvailable() { return S().rewardedAvailable && S().shown == Shown::None; }

bool AdNetwork::ShowRewardedVideo() {
    Record("ShowRewardedVideo");
    if (!ShowFullScreen(Shown::Rewarded, S().rewardedAvailable, Settings().RewardedSeconds)) return false;
    // Listeners hear that the video is used up on a later frame, after this call has returned.
    Later(0, [] {
        Record("RewardedAvailabilityChanged", {{"available", false}});
        RewardedAvailabilityChanged.Raise(false);
    });
    return true;
}

void AdNetwork::OnApplicationPause(bool paused) {
    Record("OnApplicationPause", {{"paused", paused}});
}

AdNetwork::Shown AdNetwork::ShownAd() { return S().shown; }

Engine::UI::Button* AdNetwork::CloseButton() { return AdNetworkView::CloseButton(); }

// True only while the video is still on screen and its full length has passed: with 30 seconds,
// not at 29.9 but at 30.
bool AdNetwork::IsRewardEarned() {
    const State& s = S();
    return s.shown == Shown::Rewarded && Engine::Time::RealtimeSinceStartup() - s.shownAt >= Settings().RewardedSeconds;
}

// Returns false when there was nothing to close. A rewarded video closed early raises no reward
// event, yet the next one is loaded either way; an interstitial is not reloaded.
bool AdNetwork::PressClose() {
    State& s = S();
    if (s.shown == Shown::None) return false;
    const Shown was = s.shown;
    // Has to be read before the slot is cleared, since the answer depends on the video still being
    // shown.
    const bool rewarded = IsRewardEarned();
    s.shown = Shown::None;
    AdNetworkView::CloseFullScreen();
    Record("Close", {{"ad", was == Shown::Rewarded ? "rewarded" : "interstitial"}, {"rewarded", rewarded}});
    if (was == Shown::Interstitial) {
        Later(0, [] {
            Record("InterstitialClosed");
            InterstitialClosed.Raise();
        });
        return true;
    }
    if (rewarded)
        Later(0, [] {
            Record("RewardedVideoRewarded", {{"placement", "DefaultRewardedVideo"}});
            RewardedVideoRewarded.Raise("DefaultRewardedVideo");
        });
    LoadRewarded();
    return true;
}

Engine::GameObject* AdNetwork::BannerView() { return AdNetworkView::Banner(); }
bool AdNetwork::IsBannerDisplayed() { return S().bannerDisplayed; }

void AdNetwork::Install() {
    // Removes an earlier hook first, so installing twice does not leave two pumps running. It also
    // clears the listeners, so subscribe after installing.
    Uninstall();
    S().hook = Engine::FrameHooks::Add(Engine::FramePhase::AfterUpdate, &Pump);
}

void AdNetwork::Uninstall() {
    State& s = S();
    if (s.hook) Engine::FrameHooks::Remove(s.hook);
    BannerLoaded.Clear();
    BannerLoadFailed.Clear();
    InterstitialReady.Clear();
    InterstitialClosed.Clear();
    RewardedAvailabilityChanged.Clear();
    RewardedVideoRewarded.Clear();
    AdNetworkView::Forget();
    s.settings.reset();
    s.recording.Clear();
    // Must go along with the counters reset below: a leftover load numbered 1 would otherwise pass
    // for the first load of the next start.
    s.pending.clear();
    s.running.clear();
    s.consent = s.started = s.personalised = false;
    s.bannerLoad = s.interstitialLoad = s.rewardedLoad = 0;
    s.bannerLoaded = s.bannerDisplayed = s.interstitialLoaded = s.rewardedAvailable = false;
    s.shown = AdNetwork::Shown::None;
    s.hook = 0;
}

}  // namespace AdNetworkSDK
