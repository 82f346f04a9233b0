#pragma once
// Platform game services (reached as NativeBinding::GameServices()): the settings that describe
// the game's leaderboards, and the leaderboard types the game code holds.
//
//   for (const LeaderboardDescription& board : NativeBinding::GameServices().Settings().Leaderboards)
//       ids.push_back(board.GlobalID);
//
// The settings are a resource of the plug-in (SettingsResourcePath), read once on first use.
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Content/FieldList.h"
#include "engine/Resources/Asset.h"

namespace NativeServices {

// Which scores a leaderboard query covers.
enum class LeaderboardTimeScope : std::int32_t { TODAY = 0, WEEK = 1, ALL_TIME = 2 };

// One leaderboard as configured: the identifier the game uses on every platform, and the
// identifiers of each platform's own service.
struct LeaderboardDescription {
    std::string GlobalID;
    std::string IOSID;
    std::string AndroidID;

    static void DescribeFields(Engine::FieldList<LeaderboardDescription>& f);
};

// The game-services settings asset.
struct GameServicesSettings : Engine::Asset {
    // The leaderboards, in the authored order.
    std::vector<LeaderboardDescription> Leaderboards;

    static void DescribeFields(Engine::FieldList<GameServicesSettings>& f);
    // Reads "<resources>/<resourcePath>.json" strictly: unknown or wrong-typed fields are logged
    // with the file and field and keep their defaults. Null when the file is missing, not JSON
    // or not an object.
    static std::shared_ptr<GameServicesSettings> LoadAsset(const std::string& resourcePath);
};

// A leaderboard of the platform's service, as a query is made on it.
struct Leaderboard {
    std::string GlobalID;
    LeaderboardTimeScope TimeScope = LeaderboardTimeScope::TODAY;
    std::int32_t MaxResults = 20;
};

class GameService {
public:
    // Where the settings asset lives in the resources.
    static constexpr const char* SettingsResourcePath = "NativeServices/GameServicesSettings";

    // The settings, loaded on first use; without a usable asset, settings with no leaderboards
    // (logged once). Valid until Reset.
    const GameServicesSettings& Settings();
    // Forgets the loaded settings (engine stop).
    void Reset() { settings.reset(); }

private:
    std::shared_ptr<GameServicesSettings> settings;
};

}  // namespace NativeServices

HS_ENUM_NAMES(NativeServices::LeaderboardTimeScope, "TODAY", "WEEK", "ALL_TIME");
