#pragma once
// The screen interface's part of a program's start-up: its components, asset loaders, pointer
// pass and draw pass. Installed after the graphics, whose overlay it draws into.
namespace Engine {
struct Subsystem;
}

namespace Engine::UI {

extern const Subsystem InterfaceSubsystem;

}  // namespace Engine::UI
