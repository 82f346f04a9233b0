/*
 * Registers the VideoPlayer component and a frame-end hook that joins retired streams; on
 * uninstall it joins the rest, waiting for their workers, and puts the default limits back.
 */
#include "engine/Content/TypeRegistry.h"
#include "engine/Core/FrameHooks.h"
#include "engine/Core/Runtime.h"
#include "engine/Video/Internal/VideoStream.h"
#include "engine/Video/Video.h"
#include "engine/Video/VideoPlayer.h"

namespace Engine {

namespace {
void Install(const RuntimeOptions&) {
    TypeRegistry::RegisterComponent<VideoPlayer>("VideoPlayer");
    FrameHooks::Add(FramePhase::EndFrame, [](float) { VideoStream::ReapRetired(); });
}

void Uninstall() {
    VideoStream::JoinRetired();
    VideoPlayer::SetLimits({});
}
}  // namespace

const Subsystem VideoSubsystem{"Video", &Install, &Uninstall};

}  // namespace Engine
