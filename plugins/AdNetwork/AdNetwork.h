#pragma once
// The ad-mediation network SDK stand-in: start with an app key and a consent flag, banners
// (four sizes, top or bottom), interstitials and rewarded videos, a pause notice, and the six
// callbacks of a mediation SDK.
//
//   AdNetwork::BannerLoaded.Add(this, &Tollgate::BannerAdLoadedEvent);
//   AdNetwork::Init(key);
//   AdNetwork::LoadBanner(AdNetwork::Size::SMART, AdNetwork::Position::Bottom);
//
// Callbacks are always raised on the main thread on a later frame than the call that caused them
// (after Update, with finished web requests): a load answers after the settings' latency, filled
// or not by the settings' fill rate (engine Random, so seeded runs repeat). A rewarded video
// loads by itself once the SDK is started and again after each one shown.
//
// In the window a displayed banner is drawn at the top or bottom edge; a shown interstitial covers
// the screen until its close control is pressed; a rewarded video counts down and grants its
// reward when closed after the countdown (closed early: no reward). Headless, a shown ad closes
// itself after its authored length on the engine clock. Every ad says whether it is personalised,
// which follows the consent flag the SDK was started with.
//
// Each call and callback is recorded (Recording()) and written to the trace as an "ad" event
// whose "call" starts with "Network.". The app key is the network's public app id, not a secret.
// Main thread only; everything is reset when the engine stops.
#include <string>

#include "engine/Events/Event.h"
#include "plugins/AdNetwork/AdNetworkSettings.h"
#include "plugins/Common/CallLog.h"

namespace Engine {
class GameObject;
}
namespace Engine::UI {
class Button;
}

namespace AdNetworkSDK {

class AdNetwork {
public:
    enum class Size { LARGE = 1, RECTANGLE = 2, BANNER = 3, SMART = 4 };
    enum class Position { Top = 1, Bottom = 2 };
    enum class Shown { None, Interstitial, Rewarded };

    // The six callbacks.
    static inline Engine::Event<> BannerLoaded;
    static inline Engine::Event<std::string> BannerLoadFailed;  // the error's text
    static inline Engine::Event<> InterstitialReady;
    static inline Engine::Event<> InterstitialClosed;
    static inline Engine::Event<bool> RewardedAvailabilityChanged;
    static inline Engine::Event<std::string> RewardedVideoRewarded;  // the placement's name

    // Sets the consent to personalised ads; the ads of a later Init follow it.
    static void SetConsent(bool consent);
    // Logs the integration diagnostic (adapters and the key's presence).
    static void ValidateIntegration();
    // Starts the SDK; an empty key is refused (logged) and nothing starts. A second Init keeps
    // the first start. Starts loading a rewarded video.
    static void Init(const std::string& appKey);
    static bool IsStarted();
    // Whether the started SDK serves personalised ads (its consent flag at Init).
    static bool IsPersonalised();

    // Loads a banner, hidden or not, replacing the one there was; answers BannerLoaded or
    // BannerLoadFailed later. Not started: BannerLoadFailed.
    static void LoadBanner(Size size, Position position);
    static void DisplayBanner();
    static void HideBanner();
    static void DestroyBanner();
    // Loads an interstitial; answers InterstitialReady later (no fill: nothing, as the SDK does
    // not report interstitial failures through the six callbacks; the failure is logged).
    static void LoadInterstitial();
    // Shows the loaded interstitial; false (logged) when none is loaded or an ad is on screen.
    static bool ShowInterstitial();
    static bool IsRewardedVideoAvailable();
    // Shows the loaded rewarded video; false when none is available or an ad is on screen.
    static bool ShowRewardedVideo();
    // The application was paused or resumed.
    static void OnApplicationPause(bool paused);

    // What is on screen now, its close control (null when none) and whether the rewarded video
    // on screen has played its countdown (closing it now grants the reward).
    static Shown ShownAd();
    static bool IsRewardEarned();
    static Engine::UI::Button* CloseButton();
    // Presses the close control of the ad on screen (as a click does); false when none.
    static bool PressClose();
    // The banner's view while displayed; null otherwise.
    static Engine::GameObject* BannerView();
    static bool IsBannerDisplayed();

    // The settings in force (loaded from the asset on first use); overrides from the command
    // line or tests change them for the rest of the run.
    static AdNetworkSettings& Settings();
    static Plugins::CallLog& Recording();

    // Subsystem hooks.
    static void Install();
    static void Uninstall();
};

}  // namespace AdNetworkSDK
