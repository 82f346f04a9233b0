#pragma once
// Opens one screen of the game for a picture or a layout check, the way a player gets there:
// it waits for the main menu, then switches panels, presses the screen's button or ends a run
// (won or lost), and once the screen has settled (fades and outcome delays over) it is Ready()
// and writes the trace event "screen" (name). The screens, in contact-sheet order:
//   MainMenu, Consent (the privacy dialog from the menu's button), Settings, Exit, Store,
//   PlayerSelection, GamePlay (the HUD of a run), Pause, LeaveHeist (the exit question over the
//   pause dialog), Win, Loss, Finale (the last level won).
// Besides these, "Level<N>" shows a run of level N seen from above, its HUD hidden (the level
// contact sheet).
#include <string>
#include <string_view>
#include <vector>

#include "Portico/PTK_GamePlay.h"
#include "engine/Routines/Routine.h"
#include "engine/Scene/GameObject.h"

class ScreenOpener : public Engine::Component {
public:
    static const std::vector<std::string>& ScreenNames();
    // N of a "Level<N>" view, 0 for any other name.
    static int LevelOfView(std::string_view screen);
    // A persistent object with an opener for `screen`; null (an error line) for an unknown name.
    static ScreenOpener* Spawn(const std::string& screen);

    // True once the screen shows and has settled.
    bool Ready() const { return ready; }
    // The panel or dialog that the screen shows on top (null before Ready()).
    Engine::GameObject* Root() const { return root.Get(); }
    const std::string& Screen() const { return screen; }

    void Start() override;
    bool WantsUpdate() const override { return false; }

private:
    Engine::Routine Open();
    // Puts a camera high over the near end of the run's level, looking down over all of it.
    static void LookDownOnLevel(HalvaneInteractive::Portico::GamePlay::PTK_GamePlay& run);

    std::string screen;
    Engine::Handle<Engine::GameObject> root;
    bool ready = false;
};
