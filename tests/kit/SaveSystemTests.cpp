/*
 * Runs PTK_SaveSystem's load, save and delete calls in a TestEngine's data folder and compares the
 * record in SaveData::Instance with the JSON on disk. Several tests store known progress with
 * PlayForAWhile, then edit the file or stop a write, and call Restart to load the result into a
 * new record. Whether the file was accepted shows in the number of reset warnings and in the
 * values left in memory. The record, the log switch and the storage hook are shared static state,
 * so a test creates its engine first, sets a record before loading or saving, and clears its hook
 * before the next normal save.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Portico/PTK_SaveSystem.h"
#include "engine/Content/Json.h"
#include "engine/Storage/Storage.h"
#include "engine/Testing/TestEngine.h"
#include "shared/SharedUtils.h"

using namespace HalvaneInteractive::Portico;
using HalvaneInteractive::Shared::SharedUtils;
using Engine::Json;
using Engine::TestEngine;

namespace {

// CountWarnings compares whole lines with this text, so it must equal the logged message to the
// character.
constexpr const char* Warning = "Save file modification detected, Resetting your progress !";

// A missing file gives a null value and text that is not JSON gives a discarded one, without an
// exception. Neither is an object, so is_object covers both.
Json ReadSaveFile() {
    auto text = Engine::Storage::ReadText(PTK_SaveSystem::GetSavePath());
    if (!text) return Json();
    return Json::parse(*text, nullptr, false);
}

// A failed ASSERT leaves only this helper, not the test that called it; the macro also requires
// the void return type.
void WriteSaveFile(const std::string& text) {
    ASSERT_TRUE(Engine::Storage::WriteText(PTK_SaveSystem::GetSavePath(), text));
}

// What the next application start does: a new record, then one read of the file.
void Restart() {
    SaveData::Instance = std::make_unique<SaveData>();
    PTK_SaveSystem::LoadProgress();
}

// Some progress worth losing: level 3, 120 coins, the first character unlocked.
void PlayForAWhile() {
    Restart();
    // Taken after Restart, which replaces the object; an earlier reference would point to the old
    // record.
    SaveData& save = *SaveData::Instance;
    save.Level = 3;
    save.SubLevel = 2;
    save.Coins = 120;
    save.PlayersData = {PlayerData(true), PlayerData(false), PlayerData(false)};
    save.HalvaneAdsConditionalCounter = 1;
    PTK_SaveSystem::SaveProgress();
}

// Counts instead of searching, so a load that warned twice would fail as well. The level has to be
// Warning too.
int CountWarnings(const TestEngine& engine) {
    int n = 0;
    for (const auto& line : engine.Logs())
        if (line.level == Engine::LogLevel::Warning && line.text == Warning) ++n;
    return n;
}

void ExpectFreshProgressOnDiskAndInMemory() {
    const SaveData& save = *SaveData::Instance;
    EXPECT_EQ(save.Level, 1);
    EXPECT_EQ(save.SubLevel, 0);
    EXPECT_EQ(save.Coins, 0);
    EXPECT_TRUE(save.PlayersData.empty());
    EXPECT_EQ(save.HalvaneAdsConditionalCounter, 0);
    Json file = ReadSaveFile();
    ASSERT_TRUE(file.is_object());
    EXPECT_EQ(file["Coins"], 0);
    EXPECT_EQ(file["Level"], 1);
    // The digest stored in the file is compared with one computed from the live record, which ties
    // the two together beyond the fields checked above.
    EXPECT_EQ(file["hashOfSaveData"], PTK_SaveSystem::HashGenerator(PTK_SaveSystem::SaveObjectJSON()));
}

}  // namespace

TEST(SaveSystem, TheDigestIsTheStandardSha256InLowerCaseHex) {
    // A published test value. The other tests call HashGenerator for the expected digest too, so
    // only this fixed one would notice a change in the algorithm.
    EXPECT_EQ(PTK_SaveSystem::HashGenerator("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(SaveSystem, TheFirstStartCreatesTheFileWithTheTenKeysInOrderAndAMatchingDigest) {
    TestEngine engine;
    // The created message is written only while logs are on.
    SharedUtils::EnableLogs = true;
    SaveData::Instance = std::make_unique<SaveData>();
    PTK_SaveSystem::LoadProgress();

    std::string path = PTK_SaveSystem::GetSavePath();
    EXPECT_EQ(path, engine.DataDir() + "/SavedGame.json");
    EXPECT_TRUE(engine.LogContains("Portico: Game save file successfully created at: " + path));
    Json file = ReadSaveFile();
    ASSERT_TRUE(file.is_object());
    std::vector<std::string> keys;
    // Collected in file order, so the comparison fails on a moved key as well as on a missing or
    // extra one.
    for (auto& [key, value] : file.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"MusicVolume", "SFXVolume", "Level", "SubLevel", "Coins", "RateCounter",
                                              "PlayersData", "HalvaneAdsCounter", "HalvaneAdsConditionalCounter",
                                              "hashOfSaveData"}));
    EXPECT_EQ(file["Level"], 1);
    EXPECT_EQ(file["Coins"], 0);
    EXPECT_EQ(file["MusicVolume"], 1.0);
    EXPECT_EQ(file["SFXVolume"], 1.0);
    EXPECT_TRUE(file["PlayersData"].is_array());
    std::string digest = file["hashOfSaveData"];
    EXPECT_EQ(digest, PTK_SaveSystem::HashGenerator(PTK_SaveSystem::SaveObjectJSON()));
    // SHA-256 gives 256 bits, and at four bits a hex digit that makes 64 characters.
    EXPECT_EQ(digest.size(), 64u);
    EXPECT_EQ(digest.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(CountWarnings(engine), 0);
}

// Volumes and the rating counter enter the digest text as their starting values, so a player can
// change them without breaking the digest. The digest's own field is empty there, since a digest
// cannot include itself.
TEST(SaveSystem, TheDigestTextHoldsNewVolumesAndRatingCounterWhateverTheRecordHolds) {
    TestEngine engine;
    PlayForAWhile();
    SaveData::Instance->MusicVolume = 0.2f;
    SaveData::Instance->RateCounter = 6;
    Json digestText = Json::parse(PTK_SaveSystem::SaveObjectJSON());
    EXPECT_EQ(digestText["MusicVolume"], 1.0);
    EXPECT_EQ(digestText["RateCounter"], 0);
    EXPECT_EQ(digestText["hashOfSaveData"], "");
    EXPECT_EQ(digestText["Coins"], 120);
    EXPECT_EQ(digestText["PlayersData"][0]["isUnlocked"], true);

    PTK_SaveSystem::SaveProgress();
    // The file keeps the real values; only the text that is hashed has them replaced.
    Json file = ReadSaveFile();
    EXPECT_FLOAT_EQ(file["MusicVolume"].get<float>(), 0.2f);
    EXPECT_EQ(file["RateCounter"], 6);
}

TEST(SaveSystem, AHandEditedFileIsJudgedByItsDigestEvenWithLogsOff) {
    struct Case {
        const char* edit;
        std::function<void(Json&)> apply;
        bool resets;
    };
    // Edits to values covered by the digest, or to the digest itself, must reset. The rest must
    // not: a music volume of 0.3 still enters the digest text as 1.0, so the digest stays the
    // same, and an unknown key is not part of that text.
    const std::vector<Case> cases = {
        {"coins raised to 500", [](Json& j) { j["Coins"] = 500; }, true},
        {"level skipped ahead", [](Json& j) { j["Level"] = 5; }, true},
        {"character unlocked", [](Json& j) { j["PlayersData"][2]["isUnlocked"] = true; }, true},
        {"digest removed", [](Json& j) { j.erase("hashOfSaveData"); }, true},
        {"digest replaced", [](Json& j) { j["hashOfSaveData"] = std::string(64, 'a'); }, true},
        {"music volume lowered", [](Json& j) { j["MusicVolume"] = 0.3; }, false},
        {"effects volume muted", [](Json& j) { j["SFXVolume"] = 0.0; }, false},
        {"rating counter set", [](Json& j) { j["RateCounter"] = 4; }, false},
        {"unknown key added", [](Json& j) { j["Cheats"] = true; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        TestEngine engine;
        PlayForAWhile();
        Json file = ReadSaveFile();
        c.apply(file);
        WriteSaveFile(file.dump(4));
        engine.ClearLogs();

        Restart();
        // Nothing in this test turns logs on, so the warning must not depend on that switch.
        EXPECT_EQ(CountWarnings(engine), c.resets ? 1 : 0);
        if (c.resets) {
            ExpectFreshProgressOnDiskAndInMemory();
            continue;
        }
        const SaveData& save = *SaveData::Instance;
        EXPECT_EQ(save.Level, 3);
        EXPECT_EQ(save.Coins, 120);
        EXPECT_EQ(save.PlayersData.size(), 3u);
        if (file.contains("MusicVolume")) {
            EXPECT_FLOAT_EQ(save.MusicVolume, file["MusicVolume"].get<float>());
        }
        // Compared with the edited file instead of a fixed number, so one check serves the muted
        // case and the untouched ones.
        EXPECT_FLOAT_EQ(save.SFXVolume, file["SFXVolume"].get<float>());
        EXPECT_EQ(save.RateCounter, file["RateCounter"].get<int>());
    }
}

TEST(SaveSystem, AResetWarnsBeforeTheLoadedFromMessage) {
    TestEngine engine;
    PlayForAWhile();
    Json file = ReadSaveFile();
    file["Coins"] = 500;
    WriteSaveFile(file.dump(4));
    SharedUtils::EnableLogs = true;
    engine.ClearLogs();

    Restart();
    std::string loaded = "Portico: Game save file successfully loaded from: " + PTK_SaveSystem::GetSavePath();
    // -1 means not found. The two ASSERT_GE checks have to come before the comparison, because a
    // missing warning at -1 would otherwise count as earlier than the loaded message.
    int warningAt = -1, loadedAt = -1;
    for (int i = 0; i < static_cast<int>(engine.Logs().size()); ++i) {
        if (engine.Logs()[i].text == Warning) warningAt = i;
        if (engine.Logs()[i].text == loaded) loadedAt = i;
    }
    ASSERT_GE(warningAt, 0);
    ASSERT_GE(loadedAt, 0);
    EXPECT_LT(warningAt, loadedAt);
    // A reset writes a new file too, but must not be announced as a first start.
    EXPECT_FALSE(engine.LogContains("successfully created"));
}

TEST(SaveSystem, AFileThatDoesNotReadAsASaveResetsProgressAndLeavesAUsableFile) {
    struct Case {
        const char* what;
        std::string text;
    };
    // The binary text is given its length because it begins with a zero byte; without it the
    // string would end there and repeat the empty case. The last text is valid JSON and fails on
    // the type of a value.
    const std::vector<Case> cases = {
        {"cut off", "{\n    \"MusicVolume\": 1.0,\n    \"SFXVolume\": 1.0,\n    \"Level\": 3,"},
        {"empty", ""},
        {"binary", std::string("\x00\xff\x13\x37", 4)},
        {"an array", "[1, 2, 3]"},
        {"coins as text", "{\"Coins\": \"lots\", \"hashOfSaveData\": \"\"}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestEngine engine;
        PlayForAWhile();
        WriteSaveFile(c.text);
        engine.ClearLogs();

        Restart();
        ASSERT_NE(SaveData::Instance, nullptr);
        EXPECT_EQ(CountWarnings(engine), 1);
        ExpectFreshProgressOnDiskAndInMemory();

        // The new file is a good one: the start after it keeps its progress.
        engine.ClearLogs();
        // 40 differs from the starting 0, so finding it after the restart proves that it came from
        // the file.
        SaveData::Instance->Coins = 40;
        PTK_SaveSystem::SaveProgress();
        Restart();
        EXPECT_EQ(SaveData::Instance->Coins, 40);
        EXPECT_EQ(CountWarnings(engine), 0);
    }
}

TEST(SaveSystem, ASaveInterruptedBeforeTheRenameLeavesThePreviousFile) {
    TestEngine engine;
    PlayForAWhile();
    std::string before = *Engine::Storage::ReadText(PTK_SaveSystem::GetSavePath());

    // Stops the save after its content is prepared but before it takes the old file's place.
    Engine::Storage::SetBeforeReplaceHook([](const auto&, const auto&) { return false; });
    SaveData::Instance->Coins = 999;
    PTK_SaveSystem::SaveProgress();
    Engine::Storage::SetBeforeReplaceHook({});

    EXPECT_EQ(*Engine::Storage::ReadText(PTK_SaveSystem::GetSavePath()), before);
    engine.ClearLogs();
    Restart();
    EXPECT_EQ(CountWarnings(engine), 0);
    // The 999 coins were only in memory and went with the old record; 120 is what the last
    // complete save stored.
    EXPECT_EQ(SaveData::Instance->Coins, 120);
    EXPECT_EQ(SaveData::Instance->Level, 3);
}

TEST(SaveSystem, AFirstSaveThatCannotBeWrittenIsNotReportedAsCreated) {
    TestEngine engine;
    SharedUtils::EnableLogs = true;
    Engine::Storage::SetBeforeReplaceHook([](const auto&, const auto&) { return false; });
    // No file exists, so this load tries to create one and the hook stops it. The game still has
    // to get a usable record.
    Restart();
    Engine::Storage::SetBeforeReplaceHook({});

    EXPECT_FALSE(engine.LogContains("successfully created"));
    EXPECT_FALSE(Engine::Storage::Exists(PTK_SaveSystem::GetSavePath()));
    ASSERT_NE(SaveData::Instance, nullptr);
    EXPECT_EQ(SaveData::Instance->Level, 1);

    Restart();  // the next start creates it
    EXPECT_TRUE(engine.LogContains("Portico: Game save file successfully created at: " + PTK_SaveSystem::GetSavePath()));
}

TEST(SaveSystem, AGameResetDeletesTheFileAndStartsAgainFromNewProgress) {
    TestEngine engine;
    SaveData::Instance = std::make_unique<SaveData>();
    PTK_SaveSystem::DeleteProgress();  // no file yet: nothing happens
    EXPECT_FALSE(Engine::Storage::Exists(PTK_SaveSystem::GetSavePath()));

    PlayForAWhile();
    SharedUtils::EnableLogs = true;
    SaveData::Instance.reset();
    PTK_SaveSystem::DeleteProgress();
    // The delete alone must not write a new file; that is left to the load below.
    EXPECT_FALSE(Engine::Storage::Exists(PTK_SaveSystem::GetSavePath()));
    SaveData::Instance = std::make_unique<SaveData>();
    PTK_SaveSystem::LoadProgress();
    EXPECT_TRUE(engine.LogContains("Portico: Game save file successfully created at: "));
    ExpectFreshProgressOnDiskAndInMemory();
    // A missing file counts as a first start, not as a changed save.
    EXPECT_EQ(CountWarnings(engine), 0);
}

TEST(SaveSystem, EngineTeardownClearsTheLiveRecord) {
    {
        TestEngine engine;
        Restart();
        // Without this the check after the engine is gone could pass on a record that was never
        // set.
        ASSERT_NE(SaveData::Instance, nullptr);
    }
    EXPECT_EQ(SaveData::Instance, nullptr);
}
