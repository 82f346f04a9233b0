#pragma once
// The game's finale: the last authored level won, the win dialog gives way to a screen that says
// the set is done (every vault emptied) before the level spawner starts handing out repeats. It
// sits in the win dialog, so it is asked every time that dialog opens; only a win that completes
// the last level, built in order by the run's spawner, shows it. Its buttons leave for the menu
// or go on into the repeats (the next run).
//
// Authored fields: "Screen" (the covering panel, authored inactive), "Summary" (a label whose
// "{levels}" becomes the number of levels).
//
// Trace event: "finale" (level) when the screen opens.
#include <string>

#include "engine/Content/FieldList.h"
#include "engine/Scene/GameObject.h"
#include "engine/UI/Text.h"

class FinaleScreen : public Engine::Component {
public:
    Engine::Handle<Engine::GameObject> Screen;
    Engine::Handle<Engine::UI::Text> Summary;

    // True while the finale covers the win dialog.
    bool Showing() const { return Screen && Screen->ActiveSelf(); }

    // The win dialog opened: shows the finale when this run's win completed the last level.
    void OnEnable() override;
    // The dialog closed: the finale goes with it.
    void LateUpdate() override;
    void OnDisable() override;

    // Button entry points: back to the main menu, or on to the next run (the repeats).
    void BackToMenu();
    void KeepStealing();

    static void DescribeFields(Engine::FieldList<FinaleScreen>& f);

private:
    std::string summaryFormat;  // the authored summary, before "{levels}" is filled in
};
