#include "plugins/FirstPerson/FirstPersonRecording.h"

#include "engine/Core/Runtime.h"

namespace FirstPerson {

namespace {
void ResetOnTeardown() { FirstPersonRecording::Calls().Clear(); }
}  // namespace

HS_REGISTER_SUBSYSTEM(FirstPersonUtilities, 60, nullptr, &ResetOnTeardown);

Plugins::CallLog& FirstPersonRecording::Calls() {
    static Plugins::CallLog log;
    return log;
}

}  // namespace FirstPerson
