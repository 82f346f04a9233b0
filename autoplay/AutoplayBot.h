#pragma once
// The autoplay bot: plays the game the way a patient player would, through the same buttons
// and joystick a person uses. With a character to choose it first picks that one in the player
// selection (CharacterPicker). It presses the menu's play button, holds the joystick forward
// during a run, and after a run presses the dialog's next button (after a win) or menu and then
// play (after a loss). Patient, it waits while the next stretch of path is watched by a guard;
// reckless, it walks straight on. It prints one line per finished run and quits after `levels`
// runs. With `revive` it takes a lost run's revive offer once per level: it taps the loss
// dialog's revive button (when it is shown), sits through the rewarded video and plays on, and
// the lost run no longer counts as finished. A privacy-consent dialog on screen is answered first,
// through its toggles and buttons, as `consent` says: accept (ticking the privacy policy), decline
// (the consent toggle off, then accept) or close. Through the window it plays as a person's fingers
// would: every tap and the on-screen stick are finger events put into the window's event queue
// (one a frame), so they reach the game through the real input path, and dialogs are answered by
// tapping their first button. A run that has not ended after `runLimit` seconds of the game's unscaled clock (the menu
// and dialogs before it count too) makes it give up: it prints why and traces "bot_gave_up",
// which ends the executable's run with an error.
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "autoplay/CharacterPicker.h"
#include "autoplay/PatientPlayer.h"
#include "autoplay/RecklessPlayer.h"
#include "engine/Content/JsonFwd.h"
#include "engine/Scene/GameObject.h"
#include "engine/UI/Selectable.h"

class AutoplayBot : public Engine::Component {
public:
    // How the bot answers the privacy-consent dialog.
    enum class ConsentAnswer { Accept, Decline, Close };
    // "accept", "decline" or "close"; false for anything else.
    static bool ParseConsentAnswer(std::string_view text, ConsentAnswer& out);

    struct Settings {
        bool reckless = false;  // walk straight on, never wait for a guard's cone
        int levels = 0;         // quit after this many finished runs; 0: never
        int choose = -1;        // character to pick in the player selection before the first run; -1: none
        double runLimit = 600;  // unscaled game seconds from one finished run to the next
        bool revive = false;    // after a loss, take the revive offer (once per level) when it is shown
        ConsentAnswer consent = ConsentAnswer::Accept;
        bool throughWindow = false;  // tap and drag with finger events of the window instead of code
    };
    // Creates the bot on a persistent object.
    static AutoplayBot* Spawn(const Settings& settings);

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    int FinishedRuns() const { return finished; }

private:
    enum class Phase { Menu, Playing, AfterWin, AfterLoss };
    void OnEvent(const std::string& event, const Engine::Json& fields);
    // Prints the finished run's line.
    void Report();
    // Gives up when the current run has taken longer than the limit; true then.
    bool GiveUpIfStuck(double now);
    // Pushes the joystick as the run's player (patient or reckless) wants.
    void Steer();
    // Creates the run's player once the rig and the level are there; false until then.
    bool FindPlayers();
    // True on the loss dialog while the revive offer is still to be taken.
    bool WantsRevive() const;
    // Answers the consent dialog when it is shown, one tap at a time; false when it is not shown.
    bool AnswerConsent(double now);
    // Clicks the first active, interactable button whose object has this name; false if none.
    bool ClickButton(const char* name);
    // Clicks the control: through the window a finger's tap at its centre, else the event
    // system's click. Whether the control is the one that takes the tap.
    bool Click(const Engine::UI::Selectable& control);
    // Through the window: holds the on-screen stick pushed towards `push` with the stick's
    // finger, or lifts the finger when `push` is zero.
    void DragStick(Engine::Vector2 push);
    // Queued finger events not yet put into the window's queue, or the event system's.
    bool InputPending() const;

    struct FingerEvent {
        std::int64_t finger;
        Engine::Vector2 point;
        bool down, up;
    };
    std::deque<FingerEvent> fingerEvents;
    bool stickHeld = false;
    Engine::Vector2 stickPoint;

    Settings settings;
    std::optional<CharacterPicker> picker;
    Phase phase = Phase::Menu;
    int observer = 0;
    int finished = 0;
    double runStart = 0;
    double waitingSince = 0;  // unscaled time the current run (with its menu and dialogs) began
    bool gaveUp = false;
    double nextAction = 0;
    int level = 0;
    int coinsEarned = 0;
    int balance = 0;
    bool outcomeShown = false;
    bool reported = false;
    bool won = false;
    bool adOnScreen = false;   // a network ad covered the screen on the last frame
    bool reviveTried = false;  // the revive button was tapped since this level's run began
    std::string cause;
    double runTime = 0;
    std::unique_ptr<Autoplay::PatientPlayer> patient;
    std::unique_ptr<Autoplay::RecklessPlayer> reckless;
};
