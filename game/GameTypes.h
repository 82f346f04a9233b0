#pragma once
// The stealth game's components, registered by name for its level and rig templates (called from
// the program's start-up, engine/Core/Runtime.h).
void RegisterGameTypes();
