#pragma once
// The share sheet (reached as NativeBinding::Sharing()).
//
//   NativeBinding::UI().SetPopoverPointAtLastTouchPosition();
//   NativeBinding::Sharing().ShowView({text, url}, this, &PTK_MainMenu::FinishedSharing);
//
// The sheet shows the text and the link with the buttons "Share" and "Cancel"; its completion
// gets SHARED or CLOSED on a later frame (see NativeDialogs). A completion bound to a
// component is skipped when that component has been destroyed by then. Opening it writes the
// trace event "dialog" with the name "Share".
#include <functional>

#include "engine/Events/Event.h"
#include "plugins/NativeServices/ShareSheet.h"

namespace NativeServices {

class SharingService {
public:
    // Title of the sheet and its "dialog" trace name.
    static constexpr const char* SheetTitle = "Share";

    using ShareCompletion = std::function<void(ShareResult result)>;

    // Opens the sheet; the completion (optional) gets how it was closed.
    void ShowView(const ShareSheet& sheet, ShareCompletion onCompletion = {});
    template <class C, class M> void ShowView(const ShareSheet& sheet, C* target, M method) {
        Engine::Event<ShareResult> completion;
        completion.Add(target, method);
        Show(sheet, std::move(completion));
    }

private:
    void Show(const ShareSheet& sheet, Engine::Event<ShareResult> completion);
};

}  // namespace NativeServices
