#pragma once
// The main-menu panel of the play scene: the component sits on the panel object, so the
// interface controller's switches show and hide it. Each showing restores the default time
// scale, makes sure the game is initialised (closing the settings and exit screens), requests
// the menu's ads and starts the menu music; hiding it removes the cross-promotion icon and video.
//
// The buttons call the entry points below through PTK_ButtonAction; they play, open the player
// selection, share, rate, open the studio's links, reopen the privacy dialog, open and close the
// settings and exit screens, quit, and wipe the saved progress.
//
//   The first showing in a run of the application requests only the banner (and clears
//   GameManager::FirstLaunch); every later one also requests the MainMenu placement's ads.
//
// Trace events: "share" (text, url) when the share sheet is asked for, "rate" (platform) for a
// rating request, "reset" (path, existed) after the save was wiped, "dialog" (name) when the
// settings or exit screen opens; the panels, alerts, the rating prompt and opened URLs write
// their own events.
//
// Main thread only.
#include <string>
#include <string_view>

#include "engine/Content/FieldList.h"
#include "engine/Scene/Component.h"
#include "engine/Scene/GameObject.h"
#include "plugins/NativeServices/ShareSheet.h"
#include "shared/SharedEnums.h"

class PTK_MainMenu : public Engine::Component {
public:
    // Alert shown when the share sheet reports a share.
    static constexpr const char* ShareSuccessTitle = "Share Successfull";
    static constexpr const char* ShareSuccessMessage = "Thank you for sharing our game.";
    static constexpr const char* AlertButton = "Ok";

    // Show the cross-promotion icon ad while the menu is open.
    bool EnableIconAd = true;
    // Show the cross-promotion video ad while the menu is open.
    bool EnableVideoAd = true;
    // Appended to the share text (authored).
    std::string ShareMessage;
    // The settings screen opened over the menu (authored; carries PTK_GameSettings).
    Engine::Handle<Engine::GameObject> SettingsScreen;
    // The exit confirmation screen (authored).
    Engine::Handle<Engine::GameObject> ExitScreen;

    // Button sound, then from the main-menu panel to the gameplay panel.
    void PlayGame();
    // Button sound, then from the main-menu panel to the player-selection panel.
    void PlayerSelection();
    // Opens the share sheet with ShareText(...) and the store page; FinishedSharing follows.
    void ShareGame();
    // Button sound, then shows / hides SettingsScreen.
    void OpenSettingsScreen();
    void CloseSettingsScreen();
    // Button sound, then shows / hides ExitScreen.
    void OpenExitScreen();
    void CloseExitScreen();
    // Quits the application.
    void ExitGame();
    // Asks the mediation layer to show the privacy-consent dialog again; nothing (and no log
    // line) while there is no mediation layer; before its dialog is loaded, it opens once loaded.
    void PrivacyDialogue();
    // Button sound, then opens the studio's other games for the platform (a warning on a
    // platform without that link).
    void OpenMoreGames();
    // Google and Apple: the native rating prompt now; Amazon: opens the store page; UDP: nothing.
    void RateGame();
    // Opens the studio's Facebook page.
    void Facebook();
    // Opens the studio's YouTube page.
    void Youtube();
    // Wipes the saved progress without asking: a new save file with fresh progress. The volumes
    // (player preferences, not progress) are kept, and the chosen character goes back to the
    // first one, as at every start.
    void ResetGame();
    // Completion of the share sheet: the "Share Successfull" alert unless it was dismissed.
    void FinishedSharing(NativeServices::ShareResult result);

    // The share text: product name, " - ", the platform's name, " Store \n", then `message`.
    static std::string ShareText(std::string_view productName, HalvaneInteractive::Shared::Platforms platform,
                                 std::string_view message);

    // Showing the menu (see the file comment).
    void OnEnable() override;
    // Hides the cross-promotion icon, then the video.
    void OnDisable() override;
    // No per-frame work.
    bool WantsUpdate() const override { return false; }

    // Authored fields: EnableIconAd, EnableVideoAd, ShareMessage, SettingsScreen, ExitScreen;
    // methods buttons may call: every entry point above but FinishedSharing.
    static void DescribeFields(Engine::FieldList<PTK_MainMenu>& f);

private:
    // Handler of GameManager::OnGameInitialized: removes itself, closes both screens.
    void InitializeController();
    void InitializeAds();
    void ButtonPressed();
};
