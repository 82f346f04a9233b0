#pragma once
// The visible form of the ad-network stand-in's ads: a test banner at the top or bottom edge in
// the size asked for, and a full-screen interstitial or rewarded video on a modal overlay with a
// close control (and, for the video, a countdown). Each ad says whether it is personalised. The
// views exist headless too (so tests can press the close control); they are just not drawn.
#include "plugins/AdNetwork/AdNetwork.h"

namespace AdNetworkSDK {

class AdNetworkView {
public:
    static void ShowBanner(AdNetwork::Size size, AdNetwork::Position position, bool personalised);
    static void HideBanner();
    static Engine::GameObject* Banner();

    // Opens the full-screen ad; `rewarded` adds the countdown of `seconds`.
    static void ShowFullScreen(bool rewarded, bool personalised, float seconds);
    // Updates the countdown label (whole seconds left; 0 or less: the reward is earned).
    static void SetCountdown(double secondsLeft);
    static void CloseFullScreen();
    static Engine::UI::Button* CloseButton();

    // Drops the views' handles (engine teardown destroys the objects).
    static void Forget();
};

}  // namespace AdNetworkSDK
