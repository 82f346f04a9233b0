/*
 * Holds the one call log that the first-person utilities append to, created on first use and
 * emptied when the subsystem is torn down.
 */
#include "plugins/FirstPerson/FirstPersonRecording.h"

#include "engine/Core/Runtime.h"
#include "plugins/PluginStartup.h"

namespace FirstPerson {

namespace {
void ResetOnTeardown() { FirstPersonRecording::Calls().Clear(); }
}  // namespace

const Engine::Subsystem FirstPersonUtilitiesSubsystem{"FirstPersonUtilities", nullptr, &ResetOnTeardown};

Plugins::CallLog& FirstPersonRecording::Calls() {
    static Plugins::CallLog log;
    return log;
}

}  // namespace FirstPerson
