/*
 * Builds, describes and finally drops the shared progress record.
 */
#include "Portico/SaveData.h"

#include <utility>

#include "engine/Content/JsonCodec.h"
#include "Portico/PorticoStartup.h"
#include "engine/Core/Runtime.h"

namespace HalvaneInteractive::Portico {

namespace {
void ResetOnTeardown() { SaveData::Instance.reset(); }
}  // namespace

// There is no start-up hook: the record is created by loading, and just the teardown is handled
// here.
const Engine::Subsystem SaveDataSubsystem{"SaveData", nullptr, &ResetOnTeardown};

// Sets the six progress fields and leaves volumes, rating counter and digest at their defaults,
// which is the shape the digest copy needs.
SaveData::SaveData(int level, int subLevel, int coins, std::vector<PlayerData> playersData, int halvaneAdsCounter,
                   int halvaneAdsConditionalCounter)
    : Level(level),
      SubLevel(subLevel),
      Coins(coins),
      PlayersData(std::move(playersData)),
      HalvaneAdsCounter(halvaneAdsCounter),
      HalvaneAdsConditionalCounter(halvaneAdsConditionalCounter) {}

// These names shape the JSON text the digest is taken over. Renaming, adding or reordering fields
// can change that text, and existing saves would then fail verification and be reset.
void SaveData::DescribeFields(Engine::FieldList<SaveData>& f) {
    f.Field("MusicVolume", &SaveData::MusicVolume)
        .Field("SFXVolume", &SaveData::SFXVolume)
        .Field("Level", &SaveData::Level)
        .Field("SubLevel", &SaveData::SubLevel)
        .Field("Coins", &SaveData::Coins)
        .Field("RateCounter", &SaveData::RateCounter)
        .Field("PlayersData", &SaveData::PlayersData)
        .Field("HalvaneAdsCounter", &SaveData::HalvaneAdsCounter)
        .Field("HalvaneAdsConditionalCounter", &SaveData::HalvaneAdsConditionalCounter)
        .Field("hashOfSaveData", &SaveData::hashOfSaveData);
}

}  // namespace HalvaneInteractive::Portico
