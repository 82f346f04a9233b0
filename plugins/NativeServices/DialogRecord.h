#pragma once
// One native dialog as it was asked for and answered: what NativeDialogs shows, what the test
// API reads and what History() keeps.
#include <cstdint>
#include <string>
#include <vector>

#include "plugins/NativeServices/ShareSheet.h"

namespace NativeServices {

enum class DialogKind { Alert, ShareSheet, RatingPrompt };

struct DialogRecord {
    uint64_t id = 0;  // unique per engine run, from 1
    DialogKind kind = DialogKind::Alert;
    std::string title;
    std::string message;  // a share sheet's text and link
    std::vector<std::string> buttons;  // labels, left to right (top to bottom)
    std::string shareText;             // share sheets only
    std::string shareUrl;
    uint64_t openedFrame = 0;  // Time::FrameCount() of the call that opened it

    bool answered = false;
    std::string pressedButton;                     // the label pressed
    ShareResult shareResult = ShareResult::CLOSED;  // share sheets only
    bool automatic = false;                        // answered by the auto-answer policy
    uint64_t answeredFrame = 0;

    bool delivered = false;  // the completion ran
    uint64_t deliveredFrame = 0;
};

}  // namespace NativeServices
