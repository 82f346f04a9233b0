#pragma once
// The phone's back button (Escape on a keyboard) for the play scene. One press does the one thing
// a mobile player expects on the screen in front of them, topmost first:
//
//   a native alert is open      -> its "Cancel" (or, without one, its last button); a share
//                                  sheet is dismissed
//   the store is open           -> the store closes
//   main menu                   -> the settings or exit screen closes; with neither open the
//                                  exit screen opens
//   player selection            -> back to the main menu
//   gameplay                    -> the leave question closes; an open pause dialog resumes; the
//                                  win or loss dialog goes to the menu; a live run pauses (the
//                                  seconds between the end of a run and its dialog do nothing)
//
// The component sits beside the interface controller and acts through the screens' own entry
// points, so a press is exactly a tap on the matching button. Trace: "back" with `action`
// (what the press did, e.g. "pause", "resume", "close_store", "open_exit", "alert_cancel").
// Main thread only.
#include <string_view>

#include "engine/Content/FieldList.h"
#include "engine/Scene/Component.h"

class PTK_BackButton : public Engine::Component {
public:
    // Serves one press; returns what it did ("" when nothing applied). Update calls it when
    // Escape goes down; tests may call it directly.
    std::string_view Press();

    void Update() override;

    // No authored fields.
    static void DescribeFields(Engine::FieldList<PTK_BackButton>& f);
};
