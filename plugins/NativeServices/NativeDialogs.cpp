/*
 * Keeps native dialogs in a queue and carries each from opening to the delivery of its answer.
 * Open appends a record to the history and a Pending to the open list; Answer fills in the record,
 * moves the Pending to the answered list and shows the next dialog. The frame hook then delivers
 * answers from earlier frames, rebuilds a lost overlay and applies the auto-answer policy, in that
 * order. All of it works on one shared State, where ids link the lists to the history.
 */
#include "plugins/NativeServices/NativeDialogs.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/Core/FrameHooks.h"
#include "engine/Core/Log.h"
#include "engine/Core/Object.h"
#include "engine/Scene/GameObject.h"
#include "engine/Time/Time.h"
#include "plugins/NativeServices/DialogView.h"

namespace NativeServices {

using Engine::Time;

namespace {

// The live part of a dialog, moved from open to answered to due. It refers to its record by id
// rather than by pointer, because the history vector may reallocate when another dialog opens.
struct Pending {
    uint64_t id = 0;
    NativeDialogs::Delivery deliver;
    Engine::Handle<Engine::GameObject> view;
    double shownAt = -1;  // real seconds when its overlay first appeared
};

struct State {
    std::vector<DialogRecord> history;
    std::vector<Pending> open;      // front is the one shown
    std::vector<Pending> answered;  // waiting for a later frame
    std::vector<Pending> due;       // scratch of the delivery pass
    uint64_t lastId = 0;
    AutoAnswerPolicy autoAnswer;
    int hook = 0;
};
State& S() {
    static State s;
    return s;
}

DialogRecord* Record(uint64_t id) {
    auto& h = S().history;
    // Ids grow with the history, so the record is found from the back in a step or two.
    for (size_t i = h.size(); i-- > 0;)
        if (h[i].id == id) return &h[i];
    return nullptr;
}

void ShowFront() {
    auto& s = S();
    if (s.open.empty()) return;
    Pending& front = s.open.front();
    if (front.view) return;
    const DialogRecord* record = Record(front.id);
    if (!record) return;
    front.view = DialogView::Build(*record);
    // Set only the first time, so rebuilding a destroyed overlay does not restart the auto-answer
    // delay.
    if (front.shownAt < 0) front.shownAt = Time::RealtimeSinceStartup();
}

void Deliver() {
    auto& s = S();
    if (s.answered.empty()) return;
    uint64_t now = Time::FrameCount();
    s.due.clear();
    for (size_t i = 0; i < s.answered.size();) {
        const DialogRecord* r = Record(s.answered[i].id);
        // Strictly earlier frames only: a dialog answered in frame 10 is held back by the pass of
        // frame 10 and delivered in frame 11. An entry without a record is moved out as well, and
        // the loop below drops it without calling its completion.
        if (!r || r->answeredFrame < now) {
            s.due.push_back(std::move(s.answered[i]));
            s.answered.erase(s.answered.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    // Completions may open and answer dialogs (which touch `open`, `answered` and the history,
    // never `due`), so each one gets a copy of its record.
    for (Pending& p : s.due) {
        // Looked up again for each entry, since the completion before it may have opened a dialog
        // and so moved the history in memory.
        DialogRecord* r = Record(p.id);
        if (!r) continue;
        r->delivered = true;
        r->deliveredFrame = now;
        DialogRecord copy = *r;
        if (p.deliver) p.deliver(copy);
    }
    s.due.clear();
}

void AutoAnswer() {
    auto& s = S();
    const AutoAnswerPolicy& policy = s.autoAnswer;
    if (!policy.enabled || s.open.empty()) return;
    Pending& front = s.open.front();
    // The small tolerance absorbs floating-point rounding: with an overlay shown at 10.0 and a
    // delay of 0.5, the first pass at 10.5 or later answers.
    if (front.shownAt < 0 || Time::RealtimeSinceStartup() + 1e-9 < front.shownAt + policy.delaySeconds) return;
    const DialogRecord* r = Record(front.id);
    if (!r || r->buttons.empty()) return;
    // Label and id are copied because Answer takes the front entry out of the queue; after it
    // returns, `front` must not be used.
    std::string label = policy.choice == AutoAnswerPolicy::Choice::FirstButton ? r->buttons.front() : r->buttons.back();
    uint64_t id = front.id;
    if (NativeDialogs::Answer(id, label))
        if (DialogRecord* answered = Record(id)) answered->automatic = true;
}

void Pass(float) {
    Deliver();
    // Someone may have destroyed the overlay (a scene tear-down, a test); the dialog stays open.
    ShowFront();
    AutoAnswer();
}
}  // namespace

uint64_t NativeDialogs::Open(DialogRecord request, Delivery deliver) {
    auto& s = S();
    // Incremented before use, so the first id is 1.
    request.id = ++s.lastId;
    request.openedFrame = Time::FrameCount();
    request.answered = request.delivered = request.automatic = false;
    request.pressedButton.clear();
    request.answeredFrame = request.deliveredFrame = 0;
    uint64_t id = request.id;
    s.history.push_back(std::move(request));
    s.open.push_back({id, std::move(deliver), {}, -1});
    ShowFront();
    return id;
}

bool NativeDialogs::IsOpen() { return !S().open.empty(); }

const DialogRecord* NativeDialogs::Current() {
    auto& s = S();
    return s.open.empty() ? nullptr : Record(s.open.front().id);
}

int NativeDialogs::OpenCount() { return static_cast<int>(S().open.size()); }

bool NativeDialogs::Press(std::string_view label) {
    auto& s = S();
    return !s.open.empty() && Answer(s.open.front().id, label);
}

bool NativeDialogs::DismissShareSheet(ShareResult result) {
    const DialogRecord* r = Current();
    if (!r || r->kind != DialogKind::ShareSheet) return false;
    return Press(result == ShareResult::SHARED ? ShareSheet::ShareButton : ShareSheet::CancelButton);
}

bool NativeDialogs::Answer(uint64_t id, std::string_view label) {
    auto& s = S();
    // Only the front dialog can be answered, so a late or second click carrying the id of a dialog
    // already answered changes nothing.
    if (s.open.empty() || s.open.front().id != id) return false;
    DialogRecord* r = Record(id);
    if (!r) return false;
    if (std::find(r->buttons.begin(), r->buttons.end(), label) == r->buttons.end()) {
        Engine::Log::Warning("NativeServices: dialog '", r->title, "' has no button '", label, "'");
        return false;
    }
    r->answered = true;
    r->pressedButton = std::string(label);
    r->answeredFrame = Time::FrameCount();
    if (r->kind == DialogKind::ShareSheet)
        r->shareResult = label == ShareSheet::ShareButton ? ShareResult::SHARED : ShareResult::CLOSED;

    // The entry leaves the queue before its overlay is closed and the next one is shown, because
    // ShowFront looks only at the front. The completion travels along in the moved entry and is
    // not called here.
    Pending front = std::move(s.open.front());
    s.open.erase(s.open.begin());
    DialogView::Close(front.view.Get());
    front.view.Reset();
    s.answered.push_back(std::move(front));
    ShowFront();
    return true;
}

Engine::GameObject* NativeDialogs::CurrentView() {
    auto& s = S();
    return s.open.empty() ? nullptr : s.open.front().view.Get();
}

Engine::UI::Button* NativeDialogs::ViewButton(std::string_view label) {
    Engine::GameObject* view = CurrentView();
    return view ? DialogView::FindButton(*view, label) : nullptr;
}

void NativeDialogs::SetAutoAnswer(const AutoAnswerPolicy& policy) { S().autoAnswer = policy; }

const AutoAnswerPolicy& NativeDialogs::GetAutoAnswer() { return S().autoAnswer; }

const std::vector<DialogRecord>& NativeDialogs::History() { return S().history; }

const DialogRecord* NativeDialogs::Find(uint64_t id) { return Record(id); }

int NativeDialogs::CountOpened(DialogKind kind) {
    int n = 0;
    for (const DialogRecord& r : S().history)
        if (r.kind == kind) ++n;
    return n;
}

void NativeDialogs::Install() {
    Uninstall();
    S().hook = Engine::FrameHooks::Add(Engine::FramePhase::AfterUpdate, Pass);
}

void NativeDialogs::Uninstall() {
    auto& s = S();
    if (s.hook) Engine::FrameHooks::Remove(s.hook);
    for (Pending& p : s.open) DialogView::Close(p.view.Get());
    // Replacing the state drops the completions of open and answered dialogs without calling them,
    // clears the history and the auto-answer policy, and starts ids at 1 again. The hook and the
    // overlays must be released first, as their handles are lost here.
    s = State{};
}

}  // namespace NativeServices
