#pragma once
// What the share sheet shares and how it ended.
#include <string>

namespace NativeServices {

// How a share sheet was closed; the completion of SharingService::ShowView receives it.
enum class ShareResult {
    CLOSED = 0,  // dismissed without sharing
    SHARED = 1,  // the player shared
};

struct ShareSheet {
    // Labels of the sheet's two buttons (what NativeDialogs::Press takes for it).
    static constexpr const char* ShareButton = "Share";
    static constexpr const char* CancelButton = "Cancel";

    std::string text;  // the message shared
    std::string url;   // the link shared with it; may be empty
};

}  // namespace NativeServices
