/*
 * Runs the main menu: what happens when it appears or goes, and what its buttons do. OnEnable sets
 * the time scale and has GameManager initialise the game, which calls InitializeController back to
 * close the two dialogs; it then requests ads and starts the menu music. DescribeFields exposes
 * the button actions by name, and several of them play the click sound before they switch a panel,
 * open a dialog or follow a link. ResetGame replaces the saved progress but carries the volumes
 * over.
 */
#include "Portico/PTK_MainMenu.h"

#include <memory>
#include <optional>

#include "Portico/Dialogs.h"
#include "Portico/GameManager.h"
#include "Portico/PTKSettings.h"
#include "Portico/PTK_InterfaceController.h"
#include "Portico/PTK_SFXController.h"
#include "Portico/PTK_SaveSystem.h"
#include "Portico/SaveData.h"
#include "Tollgate/AdsManager.h"
#include "Tollgate/Tollgate.h"
#include "engine/Content/EnumTraits.h"
#include "engine/Content/JsonCodec.h"
#include "engine/Diagnostics/Trace.h"
#include "engine/Platform/Application.h"
#include "engine/Storage/Storage.h"
#include "engine/Time/Time.h"
#include "plugins/NativeServices/NativeBinding.h"
#include "shared/SharedUtils.h"

using HalvaneInteractive::Portico::PTK_SaveSystem;
using HalvaneInteractive::Portico::PTKSettings;
using HalvaneInteractive::Portico::SaveData;
using HalvaneInteractive::Portico::SoundType;
using HalvaneInteractive::Shared::PlacementNames;
using HalvaneInteractive::Shared::Platforms;
using HalvaneInteractive::Shared::SharedUtils;
using HalvaneInteractive::Tollgate::AdsManager;
using NativeServices::NativeBinding;

namespace {

// Returns null after a warning that names the ignored operation, so callers must test the result.
// The click sound has already been requested by then; only the panel change is dropped.
PTK_InterfaceController* Panels(const char* operation) {
    PTK_InterfaceController* panels = PTK_InterfaceController::Instance();
    if (!panels)
        SharedUtils::ShowWarning_PTK(std::string("PTK_MainMenu: no interface controller; ") + operation + " ignored");
    return panels;
}

// A handle without a live object is skipped, so a menu without one of its dialogs still works.
void SetActive(const Engine::Handle<Engine::GameObject>& object, bool on) {
    if (Engine::GameObject* o = object.Get()) o->SetActive(on);
}

}  // namespace

void PTK_MainMenu::DescribeFields(Engine::FieldList<PTK_MainMenu>& f) {
    f.Field("EnableIconAd", &PTK_MainMenu::EnableIconAd)
        .Field("EnableVideoAd", &PTK_MainMenu::EnableVideoAd)
        .Field("ShareMessage", &PTK_MainMenu::ShareMessage)
        .Field("SettingsScreen", &PTK_MainMenu::SettingsScreen)
        .Field("ExitScreen", &PTK_MainMenu::ExitScreen)
        .Method("PlayGame", &PTK_MainMenu::PlayGame)
        .Method("PlayerSelection", &PTK_MainMenu::PlayerSelection)
        .Method("ShareGame", &PTK_MainMenu::ShareGame)
        .Method("OpenSettingsScreen", &PTK_MainMenu::OpenSettingsScreen)
        .Method("CloseSettingsScreen", &PTK_MainMenu::CloseSettingsScreen)
        .Method("OpenExitScreen", &PTK_MainMenu::OpenExitScreen)
        .Method("CloseExitScreen", &PTK_MainMenu::CloseExitScreen)
        .Method("ExitGame", &PTK_MainMenu::ExitGame)
        .Method("PrivacyDialogue", &PTK_MainMenu::PrivacyDialogue)
        .Method("OpenMoreGames", &PTK_MainMenu::OpenMoreGames)
        .Method("RateGame", &PTK_MainMenu::RateGame)
        .Method("Facebook", &PTK_MainMenu::Facebook)
        .Method("Youtube", &PTK_MainMenu::Youtube)
        .Method("ResetGame", &PTK_MainMenu::ResetGame);
}

void PTK_MainMenu::OnEnable() {
    // The time scale is global, so a value left by earlier play would otherwise carry over into
    // the menu.
    Engine::Time::SetTimeScale(PTKSettings::GetDefaultTimeScale());
    GameManager& gm = GameManager::Instance();
    // InitializeGame raises the event at once, so InitializeController runs inside this call.
    gm.OnGameInitialized.Add(this, &PTK_MainMenu::InitializeController);
    gm.InitializeGame();
    InitializeAds();
    if (gm.IsSFXControllerAvailable()) PTK_SFXController::Instance()->PlayMusicLoop(SoundType::MenusMusic);
}

// Hides both kinds whatever the Enable flags say, so a flag changed while the menu was open leaves
// no ad behind. The banner is not withdrawn here.
void PTK_MainMenu::OnDisable() {
    AdsManager::HideCrosspromoIcon();
    AdsManager::HideCrosspromoVideo();
}

void PTK_MainMenu::InitializeController() {
    // Each OnEnable adds the handler again. Removing it here keeps registrations from piling up
    // and stops a later initialisation from closing a dialog the player has open.
    GameManager::Instance().OnGameInitialized.Remove(this, &PTK_MainMenu::InitializeController);
    SetActive(SettingsScreen, false);
    SetActive(ExitScreen, false);
}

void PTK_MainMenu::InitializeAds() {
    // FirstLaunch is cleared only when a placement exists. Without one it stays set, and the first
    // menu that does have a placement skips its full-screen ad.
    if (std::optional placement = PTKSettings::GetPlacementByName(PlacementNames::MainMenu)) {
        GameManager& gm = GameManager::Instance();
        // The very first menu of a run follows the splash directly; a full-screen ad there
        // would be the player's first sight of the game.
        if (gm.FirstLaunch)
            gm.FirstLaunch = false;
        else
            AdsManager::ShowAds(*placement);
        // Outside the first-launch choice, so the banner is requested on the first menu as well.
        AdsManager::ShowBanner(placement->PlacementName);
    } else {
        SharedUtils::ShowWarning_PTK("Placement not defined for MainMenu in PTKSettings !");
    }
    // The cross-promotion ads depend only on their flags and are requested even when no placement
    // is defined.
    if (EnableIconAd) AdsManager::ShowCrosspromoIcon();
    if (EnableVideoAd) AdsManager::ShowCrosspromoVideo();
}

void PTK_MainMenu::ButtonPressed() {
    if (GameManager::Instance().IsSFXControllerAvailable())
        PTK_SFXController::Instance()->PlaySingleSFX(SoundType::ButtonPressed);
}

void PTK_MainMenu::PlayGame() {
    ButtonPressed();
    if (PTK_InterfaceController* panels = Panels("PlayGame"))
        panels->ToggleGameObjects(panels->MainMenu.Get(), panels->GamePlay.Get());
}

void PTK_MainMenu::PlayerSelection() {
    ButtonPressed();
    if (PTK_InterfaceController* panels = Panels("PlayerSelection"))
        panels->ToggleGameObjects(panels->MainMenu.Get(), panels->PlayerSelection.Get());
}

// Builds the text from its arguments alone. Product "My Game", a platform whose enum name is
// "Google" and message "Try it!" give "My Game - Google Store ", a line break, then "Try it!".
std::string PTK_MainMenu::ShareText(std::string_view productName, Platforms platform, std::string_view message) {
    std::string text(productName);
    text += " - ";
    text += Engine::EnumName(platform);
    text += " Store \n";
    text += message;
    return text;
}

void PTK_MainMenu::ShareGame() {
    NativeServices::ShareSheet sheet;
    sheet.text = ShareText(Engine::Application::ProductName(), PTKSettings::GetPlatform(), ShareMessage);
    // A platform without a rating link gives an empty url; the sheet is still shown with its text.
    sheet.url = PTKSettings::GetRateUsURL().value_or("");
    Engine::Trace::Write("share", {{"text", sheet.text}, {"url", sheet.url}});
    // Must come before ShowView, because a sheet shown as a popover takes its position from this
    // point.
    NativeBinding::UI().SetPopoverPointAtLastTouchPosition();
    NativeBinding::Sharing().ShowView(sheet, this, &PTK_MainMenu::FinishedSharing);
}

// The outcome arrives here after ShareGame has returned. Each result other than CLOSED brings up
// the success message.
void PTK_MainMenu::FinishedSharing(NativeServices::ShareResult result) {
    if (result == NativeServices::ShareResult::CLOSED) return;
    NativeBinding::UI().ShowAlertDialogWithSingleButton(ShareSuccessTitle, ShareSuccessMessage, AlertButton);
}

void PTK_MainMenu::OpenSettingsScreen() {
    ButtonPressed();
    // Opening goes through ShowDialog, while closing only deactivates the object.
    HalvaneInteractive::Portico::ShowDialog(SettingsScreen.Get());
}

void PTK_MainMenu::CloseSettingsScreen() {
    ButtonPressed();
    SetActive(SettingsScreen, false);
}

void PTK_MainMenu::OpenExitScreen() {
    ButtonPressed();
    HalvaneInteractive::Portico::ShowDialog(ExitScreen.Get());
}

void PTK_MainMenu::CloseExitScreen() {
    ButtonPressed();
    SetActive(ExitScreen, false);
}

void PTK_MainMenu::ExitGame() { Engine::Application::Quit(); }

void PTK_MainMenu::PrivacyDialogue() {
    // Before the mediation layer exists there is no consent flow to reopen; the press is
    // silently ignored. A flow that has not loaded its dialog yet opens it once it has.
    if (auto* tollgate = HalvaneInteractive::Tollgate::Tollgate::Instance()) tollgate->ShowConsentDialogue();
}

void PTK_MainMenu::OpenMoreGames() {
    ButtonPressed();
    // The link is optional per platform; without one the press ends in a warning that names the
    // platform.
    if (std::optional url = PTKSettings::GetMoreGamesURL())
        Engine::Application::OpenURL(*url);
    else
        SharedUtils::ShowWarning_PTK(std::string("PTK_MainMenu: no more-games link for the platform ") +
                                     std::string(Engine::EnumName(PTKSettings::GetPlatform())));
}

void PTK_MainMenu::RateGame() {
    const Platforms platform = PTKSettings::GetPlatform();
    // Written before the switch, so a press is recorded even on a platform where nothing opens.
    Engine::Trace::Write("rate", {{"platform", Engine::EnumName(platform)}});
    // Google and Apple ask for a review through the native plug-in, Amazon opens the rating link
    // and does nothing when there is none, and UDP has no action.
    switch (platform) {
        case Platforms::Google:
        case Platforms::Apple: NativeBinding::RateMyApp().AskForReviewNow(); break;
        case Platforms::Amazon:
            if (std::optional url = PTKSettings::GetRateUsURL()) Engine::Application::OpenURL(*url);
            break;
        case Platforms::UDP: break;
    }
}

void PTK_MainMenu::Facebook() { Engine::Application::OpenURL(PTKSettings::GetFacebookURL()); }

void PTK_MainMenu::Youtube() { Engine::Application::OpenURL(PTKSettings::GetYoutubeURL()); }

void PTK_MainMenu::ResetGame() {
    // Volumes are the player's preferences, not progress: a wiped save must not turn the sound
    // back up (the mixer would keep the old levels until the settings screen next opened, and
    // then jump).
    const SaveData defaults;
    // Refers to the live save, or to the defaults when none is loaded. The volumes are copied out
    // as plain floats because the reset of Instance further down destroys the object behind this
    // reference.
    const SaveData& old = SaveData::Instance ? *SaveData::Instance : defaults;
    const float musicVolume = old.MusicVolume;
    const float sfxVolume = old.SFXVolume;

    const std::string path = PTK_SaveSystem::GetSavePath();
    // Asked before DeleteProgress, since afterwards the trace could no longer tell whether there
    // had been a save.
    const bool existed = Engine::Storage::Exists(path);
    SaveData::Instance.reset();
    PTK_SaveSystem::DeleteProgress();
    // A new record with default progress takes the old one's place. The volumes go in before
    // LoadProgress runs, so that call already finds them in the live record.
    SaveData::Instance = std::make_unique<SaveData>();
    SaveData::Instance->MusicVolume = musicVolume;
    SaveData::Instance->SFXVolume = sfxVolume;
    PTK_SaveSystem::LoadProgress();
    // Fresh progress owns only the first character; keeping a bought one chosen would let the
    // next run use a character the save no longer unlocks.
    GameManager::Instance().CurrentPlayer = 0;
    Engine::Trace::Write("reset", {{"path", path}, {"existed", existed}});
}
