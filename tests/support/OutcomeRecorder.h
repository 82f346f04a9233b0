#pragma once
// Stands in for the kit's gameplay controller in tests of the stealth game: registered with the
// game manager, it records the outcomes the level reports ("win", "loss (guard)", "loss (blades)")
// in call order, with the game time of each. Header-only, for any test folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Portico/GameManager.h"
#include "engine/Scene/Component.h"
#include "engine/Scene/GameObject.h"
#include "engine/Time/Time.h"

namespace TestSupport {

class OutcomeRecorder : public Engine::Component, public IGameplayController {
public:
    std::vector<std::string> calls;
    std::vector<double> times;  // game time of each call

    // Creates one on a new root object and registers it with the game manager.
    static OutcomeRecorder& Install() {
        auto* recorder = Engine::GameObject::Create("Gameplay")->AddComponent<OutcomeRecorder>();
        GameManager::Instance().InitializeGC();
        EXPECT_EQ(GameManager::Instance().Controller(), recorder);
        return *recorder;
    }

    int Wins() const { return static_cast<int>(std::count(calls.begin(), calls.end(), "win")); }
    int Losses() const {
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return IsLoss(c); }));
    }
    // Game time of the first loss; -1 before it.
    double FirstLossTime() const {
        for (size_t i = 0; i < calls.size(); ++i)
            if (IsLoss(calls[i])) return times[i];
        return -1;
    }

    void UpdateScore() override {}
    void GameWin() override { Record("win"); }
    void GameLoose(HalvaneInteractive::Portico::LossCause cause) override {
        Record(cause == HalvaneInteractive::Portico::LossCause::Guard ? "loss (guard)" : "loss (blades)");
    }
    // The recorder never ends a run: guards keep acting on the player after a bust.
    bool IsGameEnded() const override { return false; }
    void OverrideRewardsValue(int) override {}

private:
    static bool IsLoss(const std::string& call) { return call.starts_with("loss"); }
    void Record(const char* outcome) {
        calls.emplace_back(outcome);
        times.push_back(Engine::Time::TimeSinceStart());
    }
};

}  // namespace TestSupport
