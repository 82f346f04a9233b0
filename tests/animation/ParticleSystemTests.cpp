// Particle systems: playing, stopping, cycle duration, the fixed pool and the simulation.
#include "AnimationTestSupport.h"

#include "engine/Animation/ParticleSystem.h"
#include "engine/Time/Time.h"

using namespace AnimationTest;

namespace {
// Drives particle systems through quarter-second frames and checks playing state, particle counts
// and particle motion. Most tests build their system with Make, call Play themselves and then step
// the engine. Rates are picked so that a frame gives birth to a whole number of particles, which
// lets the counts be compared exactly. The awake test skips Make, because it needs the default
// start-up behaviour.
class Particles : public QuarterSecondFixture {
protected:
    // A system configured before it wakes, as content would author it.
    template <class Configure> ParticleSystem* Make(Configure configure) {
        GameObject* go = GameObject::Create("Sparks");
        // The object is inactive while the component is added; on an active one the system would
        // start playing inside AddComponent, before any field could be set.
        go->SetActive(false);
        auto* ps = go->AddComponent<ParticleSystem>();
        // Set before configure runs, so a test that wants the automatic start can still turn it
        // back on.
        ps->playOnAwake = false;
        configure(*ps);
        // Waking comes last, once the configured values are in place.
        go->SetActive(true);
        return ps;
    }
};
}  // namespace

TEST_F(Particles, ANonLoopingSystemPlaysForItsDurationPlusTheParticleLifetimeThenStops) {
    ParticleSystem* ps = Make([](ParticleSystem& p) {
        p.loop = false;
        p.duration = 1;
        p.startLifetime = 0.5f;
        // 8 per second * 0.25 s = 2 particles a frame.
        p.emissionRate = 8;
    });
    EXPECT_FALSE(ps->IsPlaying());
    engine.StepFrames(2);
    EXPECT_EQ(ps->ParticleCount(), 0) << "not playing: nothing emitted";
    ps->Play();
    EXPECT_TRUE(ps->IsPlaying());
    engine.StepFrames(2);  // 0.5 s: 4 born, none old enough to die
    EXPECT_EQ(ps->ParticleCount(), 4);
    EXPECT_TRUE(ps->IsEmitting());
    engine.StepFrames(2);  // 1.0 s: emission over
    EXPECT_FALSE(ps->IsEmitting());
    EXPECT_TRUE(ps->IsPlaying());
    // The clock stands exactly at the duration here: emission has ended, but playing goes on until
    // the last particles have had their 0.5 s.
    EXPECT_FLOAT_EQ(ps->Time(), 1.0f);
    engine.StepFrames(1);  // 1.25 s
    EXPECT_TRUE(ps->IsPlaying());
    // Particles born after 0.75 s are younger than their lifetime at 1.25 s, so some must remain.
    EXPECT_GT(ps->ParticleCount(), 0);
    engine.StepFrames(1);  // 1.5 s = duration + lifetime
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_EQ(ps->ParticleCount(), 0) << "its last particle died with it";
    ps->Play();
    EXPECT_TRUE(ps->IsPlaying()) << "a finished system plays again";
}

TEST_F(Particles, ALoopingSystemKeepsPlayingAcrossCyclesAndBurstsAtEachCycleStart) {
    ParticleSystem* ps = Make([](ParticleSystem& p) {
        // The loop flag is left at its default, which this test relies on being true. A cycle
        // lasts two frames.
        p.duration = 0.5f;
        p.emissionRate = 0;
        p.burstCount = 3;
        // Longer than the 2.5 s the test runs, so no particle dies and the count equals everything
        // emitted.
        p.startLifetime = 10;
    });
    ps->Play();
    // The first burst comes out of Play itself, before any frame is stepped.
    EXPECT_EQ(ps->ParticleCount(), 3);
    engine.StepFrames(1);
    EXPECT_EQ(ps->ParticleCount(), 3);
    engine.StepFrames(1);  // 0.5 s: the second cycle starts
    EXPECT_EQ(ps->ParticleCount(), 6);
    engine.StepFrames(8);
    EXPECT_TRUE(ps->IsPlaying());
    // Ten frames make 2.5 s, or five completed cycles: five restarts plus the burst from Play are
    // 6 bursts of 3.
    EXPECT_EQ(ps->ParticleCount(), 3 * 6);
    // Time counts within the current cycle, so it has wrapped rather than reached 2.5.
    EXPECT_LT(ps->Time(), 0.5f);
}

TEST_F(Particles, StopEndsPlayingAtOnceAndLetsLivingParticlesFinishUnlessCleared) {
    ParticleSystem* ps = Make([](ParticleSystem& p) {
        p.emissionRate = 4;
        p.startLifetime = 1;
    });
    ps->Play();
    engine.StepFrames(2);
    int living = ps->ParticleCount();
    // One particle a frame. The later checks compare against this count, so a wrong start ends the
    // test.
    ASSERT_EQ(living, 2);
    ps->Stop();
    EXPECT_FALSE(ps->IsPlaying());
    engine.StepFrames(1);
    EXPECT_EQ(ps->ParticleCount(), living) << "no new ones, old ones still flying";
    // Five frames after Stop, 1.25 s have passed, more than the 1 s lifetime of the youngest
    // particle.
    engine.StepFrames(4);
    EXPECT_EQ(ps->ParticleCount(), 0);

    ps->Play();
    engine.StepFrames(2);
    // With true the living particles are removed at once; no frame is stepped before the count.
    ps->Stop(true);
    EXPECT_EQ(ps->ParticleCount(), 0);
}

TEST_F(Particles, PlayOnAwakeStartsWhenEnabledAndDisablingStopsAndClears) {
    auto* ps = GameObject::Create("Puff")->AddComponent<ParticleSystem>();
    EXPECT_TRUE(ps->IsPlaying());
    engine.StepFrames(2);
    EXPECT_GT(ps->ParticleCount(), 0);
    ps->GetGameObject().SetActive(false);
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_EQ(ps->ParticleCount(), 0);
    // Reactivating counts as a new start, so the automatic play happens again and not just the
    // first time.
    ps->GetGameObject().SetActive(true);
    EXPECT_TRUE(ps->IsPlaying());
}

TEST_F(Particles, ThePoolNeverGrowsPastMaxParticles) {
    ParticleSystem* ps = Make([](ParticleSystem& p) {
        p.maxParticles = 5;
        p.emissionRate = 1000;
        // The burst alone is ten times the pool, and the rate then asks for 1000 more over the
        // second, so both ways of emitting meet the limit.
        p.burstCount = 50;
    });
    ps->Play();
    engine.StepFrames(4);
    EXPECT_EQ(ps->ParticleCount(), 5);
    EXPECT_EQ(ps->Particles().size(), 5u);
}

TEST_F(Particles, ParticlesLeaveTheEmitterAtTheirSpeedWithinTheConeAndFallWithGravity) {
    ParticleSystem* ps = Make([](ParticleSystem& p) {
        p.emissionRate = 0;
        p.burstCount = 20;
        p.startSpeed = 2;
        p.shapeAngle = 30;
        p.gravityModifier = 1;
        p.startColor = Color::Red();
        p.startSize = 0.3f;
    });
    // The emitter moves before Play, since the burst takes its position at birth.
    ps->GetTransform().SetPosition({1, 2, 3});
    ps->Play();
    // Read before any frame is stepped, so gravity has not yet changed the velocities and they
    // still show the launch speed and direction.
    for (const Particle& p : ps->Particles()) {
        EXPECT_EQ(p.position, Vector3(1, 2, 3));
        EXPECT_NEAR(p.velocity.Magnitude(), 2.0f, 1e-4f);
        // The y part divided by the speed is the cosine of the angle from straight up; at most 30
        // degrees means at least about 0.866.
        EXPECT_GE(p.velocity.y / 2.0f, std::cos(30.0f * Mathf::Deg2Rad) - 1e-4f) << "within 30 degrees of up";
        EXPECT_EQ(p.color, Color::Red());
        EXPECT_FLOAT_EQ(p.size, 0.3f);
    }
    std::vector<float> upBefore;
    for (const Particle& p : ps->Particles()) upBefore.push_back(p.velocity.y);
    engine.StepFrames(1);
    // An unchanged count means nobody was born or died, which the index-by-index comparison below
    // depends on. Gravity takes 9.81 * 0.25 = 2.4525 off each y velocity.
    ASSERT_EQ(ps->ParticleCount(), 20);
    for (size_t i = 0; i < upBefore.size(); ++i)
        EXPECT_NEAR(ps->Particles()[i].velocity.y, upBefore[i] - 9.81f * 0.25f, 1e-4f);
}

TEST_F(Particles, AScaledSystemPausesWithTheTimeScaleAndAnUnscaledOneDoesNot) {
    auto make = [this](bool unscaled) {
        return Make([unscaled](ParticleSystem& p) {
            p.emissionRate = 4;
            p.useUnscaledTime = unscaled;
        });
    };
    ParticleSystem* scaled = make(false);
    ParticleSystem* unscaled = make(true);
    scaled->Play();
    unscaled->Play();
    // Frames still pass in real time, so the unscaled system emits 4 per second for 1 s while the
    // scaled one sees no time at all.
    Time::SetTimeScale(0);
    engine.StepFrames(4);
    EXPECT_EQ(scaled->ParticleCount(), 0);
    EXPECT_EQ(unscaled->ParticleCount(), 4);
}
