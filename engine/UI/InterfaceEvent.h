#pragma once
// The events of interface controls (Button::onClick, Toggle and Slider onValueChanged): an
// Engine::Event with the listener calls game code expects of controls.
//
//   button->onClick.Add(this, &MainMenu::OnPlay);          // removable by (this, method)
//   int key = button->onClick.AddListener([] { ... });     // removable by key
//   button->onClick.RemoveAllListeners();                  // no further calls
#include <functional>

#include "engine/Events/Event.h"

namespace Engine::UI {

template <class... Args>
class InterfaceEvent : public Event<Args...> {
public:
    // Adds an anonymous listener; returns its key for RemoveListener.
    int AddListener(std::function<void(Args...)> listener) { return this->AddFunction(std::move(listener)); }
    // Removes the listener added with the key.
    void RemoveListener(int key) { this->RemoveKey(key); }
    // Removes every listener, bound or anonymous.
    void RemoveAllListeners() { this->Clear(); }
    // Number of listeners.
    size_t ListenerCount() const { return this->Count(); }
};

}  // namespace Engine::UI
