#pragma once
// All persistent progress of the game, kept in SaveData::Instance and stored in SavedGame.json by
// PTK_SaveSystem. Screens change the fields of Instance and then call
// PTK_SaveSystem::SaveProgress(); nothing else writes the file.
#include <memory>
#include <string>
#include <vector>

#include "Portico/PlayerData.h"
#include "engine/Content/FieldList.h"

namespace HalvaneInteractive::Portico {

class SaveData {
public:
    // Declared order is the key order of the file.
    float MusicVolume = 1.0f;  // not covered by the digest
    float SFXVolume = 1.0f;    // not covered by the digest
    int Level = 1;             // number of the level to play
    int SubLevel = 0;          // sub-levels completed within the level
    int Coins = 0;
    int RateCounter = 0;                  // rating-prompt interval once rated; not covered by the digest
    std::vector<PlayerData> PlayersData;  // one entry per character, in character order
    int HalvaneAdsCounter = 0;
    int HalvaneAdsConditionalCounter = 0;  // the ads manager's alternation counter
    std::string hashOfSaveData;            // SHA-256 of the progress fields, 64 lower-case hex digits

    // The live record: absent until the game manager's first InitializeGame creates it, then
    // always present (replaced, never left empty, by resets). Cleared at engine teardown.
    static inline std::unique_ptr<SaveData> Instance;

    // New progress: level 1, no coins, full volumes, no characters, no digest.
    SaveData() = default;
    // New progress carrying these six progress values (the digest copy).
    SaveData(int level, int subLevel, int coins, std::vector<PlayerData> playersData, int halvaneAdsCounter,
             int halvaneAdsConditionalCounter);

    static void DescribeFields(Engine::FieldList<SaveData>& f);
};

}  // namespace HalvaneInteractive::Portico
