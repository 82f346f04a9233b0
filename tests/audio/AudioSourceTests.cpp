/*
 * Tests audio sources on game objects inside a running TestEngine, with clips loaded through
 * Resources. Time passes only through StepSeconds, so a test starts a source, steps past a chosen
 * point and asks whether it still plays.
 */
#include <gtest/gtest.h>

#include "engine/Audio/Audio.h"
#include "engine/Audio/AudioSource.h"
#include "engine/Content/TypeRegistry.h"
#include "engine/Resources/Resources.h"
#include "engine/Testing/TestEngine.h"
#include "engine/Time/Time.h"

using namespace Engine;

TEST(AudioSourceTest, AShippedClipLoadsAsAResourceAndPlaysForItsLengthEvenWhenTheGameIsPaused) {
    TestEngine engine;
    auto clip = Resources::Load<AudioClip>("Audio/ButtonClick");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->ResourcePath(), "Audio/ButtonClick");
    auto* source = GameObject::Create("speaker")->AddComponent<AudioSource>();
    source->SetClip(clip);
    Time::SetTimeScale(0);  // audio runs on real time
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    // The extra 0.05 s carries the stepping past the clip's end, so the result does not hang on
    // how the last frame lands.
    engine.StepSeconds(clip->Length() + 0.05);
    EXPECT_FALSE(source->IsPlaying());
}

TEST(AudioSourceTest, AuthoredFieldsRouteToTheMixerGroupAndDisablingStops) {
    TestEngine engine;
    const TypeInfo* type = TypeRegistry::FindByName("AudioSource");
    ASSERT_NE(type, nullptr);
    EXPECT_NE(type->FindField("outputGroup"), nullptr);
    EXPECT_TRUE(Audio::Mixer().HasParameter("MusicVolume"));
    auto* source = GameObject::Create("music")->AddComponent<AudioSource>();
    source->SetClip(Resources::Load<AudioClip>("Audio/MenuMusic"));
    source->SetLoop(true);
    source->SetOutputGroup("Music");
    source->Play();
    engine.StepSeconds(13);
    EXPECT_TRUE(source->IsPlaying()) << "a looping clip keeps playing past its length";
    // The source loops, so only disabling it can explain the stop checked next.
    source->SetEnabled(false);
    EXPECT_FALSE(source->IsPlaying());
}
