#pragma once
// The video player as an engine subsystem: registers VideoPlayer for content and, at the end of
// every frame, joins the decoding threads of clips that stopped.
namespace Engine {
struct Subsystem;
extern const Subsystem VideoSubsystem;
}  // namespace Engine
