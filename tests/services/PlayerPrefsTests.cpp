/*
 * Checks that PlayerPrefs writes each change to its JSON file at once, reads it back after a
 * restart and copes with damaged files, foreign values and failed writes. PlayerPrefs keeps its
 * file in the data folder of Storage, and both hold state for the whole process. The fixture
 * therefore points the folder at a temporary one and resets both classes around each test.
 */
#include "engine/Storage/PlayerPrefs.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "engine/Storage/Storage.h"
#include "tests/services/ServicesTestSupport.h"

namespace fs = std::filesystem;

namespace Engine {
namespace {

using Testing::LogCapture;
using Testing::ScopedEnv;
using Testing::TempFolder;

class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Storage::Reset();
        PlayerPrefs::Reset();
    }
    void TearDown() override {
        // Preferences go first because they are stored through Storage, which should still be on
        // the test's folder if they touch it.
        PlayerPrefs::Reset();
        Storage::Reset();
    }
    // What a restarted game would read.
    static void Restart() {
        // Dropping what both classes hold in memory leaves the file as the one source for the next
        // read.
        PlayerPrefs::Reset();
        Storage::Reset();
    }
    // Reads through Storage rather than PlayerPrefs, so it shows what was written and not what is
    // held in memory. The file has to exist, because the result is dereferenced unchecked.
    nlohmann::json OnDisk() const { return nlohmann::json::parse(*Storage::ReadText(PlayerPrefs::FileName)); }

    // Has to be declared before dataEnv, whose initialiser uses its path. It is also destroyed
    // after dataEnv, once the variable has been restored.
    TempFolder temp;
    ScopedEnv dataEnv{Storage::DataFolderEnvVar, (temp.Path() / "data").string()};
};

TEST_F(PlayerPrefsTest, ValuesAreOnDiskAtOnceAndSurviveARestart) {
    EXPECT_FALSE(PlayerPrefs::HasKey("Coins"));
    EXPECT_EQ(PlayerPrefs::GetInt("Coins", 7), 7);
    PlayerPrefs::SetInt("Coins", 250);
    PlayerPrefs::SetInt("Level", -3);
    PlayerPrefs::SetInt("Max", std::numeric_limits<int>::max());
    PlayerPrefs::SetInt("Coins", 300);
    // Comparing the whole object also proves that the second value for "Coins" replaced the first
    // and that nothing else was stored.
    EXPECT_EQ(OnDisk(), (nlohmann::json{{"Coins", 300}, {"Level", -3}, {"Max", std::numeric_limits<int>::max()}}));

    Restart();
    EXPECT_TRUE(PlayerPrefs::HasKey("Coins"));
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 300);
    EXPECT_EQ(PlayerPrefs::GetInt("Level", 99), -3);
    EXPECT_EQ(PlayerPrefs::GetInt("Max"), std::numeric_limits<int>::max());
    EXPECT_TRUE(PlayerPrefs::Save());
}

TEST_F(PlayerPrefsTest, DeletedKeysStayDeletedAfterARestart) {
    PlayerPrefs::SetInt("A", 1);
    PlayerPrefs::SetInt("B", 2);
    PlayerPrefs::DeleteKey("A");
    PlayerPrefs::DeleteKey("NeverSet");
    Restart();
    EXPECT_FALSE(PlayerPrefs::HasKey("A"));
    EXPECT_EQ(PlayerPrefs::GetInt("B"), 2);

    PlayerPrefs::DeleteAll();
    Restart();
    EXPECT_FALSE(PlayerPrefs::HasKey("B"));
    // Deleting everything leaves a file with an empty object, not a missing file.
    EXPECT_EQ(OnDisk(), nlohmann::json::object());
}

TEST_F(PlayerPrefsTest, ADamagedFileIsKeptAsideAndPreferencesStartEmpty) {
    ASSERT_TRUE(Storage::WriteText(PlayerPrefs::FileName, "{\"Coins\": 12,"));
    LogCapture log;
    EXPECT_EQ(PlayerPrefs::GetInt("Coins", -1), -1);
    EXPECT_EQ(log.Count(LogLevel::Error, PlayerPrefs::FileName), 1);
    // The damaged text is kept unchanged under the added ".bad" ending, so the next write cannot
    // destroy it.
    EXPECT_EQ(Storage::ReadText(std::string(PlayerPrefs::FileName) + ".bad"), "{\"Coins\": 12,");

    PlayerPrefs::SetInt("Coins", 5);
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 5);
}

TEST_F(PlayerPrefsTest, EntriesThatAreNotIntsAreIgnoredWithAWarning) {
    ASSERT_TRUE(Storage::WriteText(PlayerPrefs::FileName,
                                   R"({"Good": 4, "Text": "x", "Float": 1.5, "Huge": 9999999999, "Low": -9999999999,
                                       "Flag": true, "Null": null, "Neg": -2147483648})"));
    LogCapture log;
    EXPECT_EQ(PlayerPrefs::GetInt("Good"), 4);
    // The smallest int is still accepted, while "Huge" and "Low" lie outside the range of a 32-bit
    // int and count as absent.
    EXPECT_EQ(PlayerPrefs::GetInt("Neg"), std::numeric_limits<int>::min());
    for (const char* key : {"Text", "Float", "Huge", "Low", "Flag", "Null"}) EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
    // One warning for each of the six rejected entries; "Good" and "Neg" add none.
    EXPECT_EQ(log.Count(LogLevel::Warning), 6);
}

TEST_F(PlayerPrefsTest, AnotherDataFolderHasItsOwnPreferences) {
    PlayerPrefs::SetInt("Coins", 10);
    Storage::SetDataFolder(temp.Path() / "second");
    EXPECT_FALSE(PlayerPrefs::HasKey("Coins"));
    PlayerPrefs::SetInt("Coins", 20);
    // An empty path drops the override, which brings back the folder from the environment and the
    // preferences stored there.
    Storage::SetDataFolder({});
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 10);
}

TEST_F(PlayerPrefsTest, AFailedWriteIsRetriedBySave) {
    Storage::SetBeforeReplaceHook([](const fs::path&, const fs::path&) { return false; });
    {
        LogCapture log;
        PlayerPrefs::SetInt("Coins", 42);
        // The hook still refuses the replace, so this attempt fails too and the value stays
        // unsaved until the hook is gone.
        EXPECT_FALSE(PlayerPrefs::Save());
    }
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 42) << "the value is kept in memory";
    Storage::SetBeforeReplaceHook(nullptr);
    EXPECT_TRUE(PlayerPrefs::Save());
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 42);
}

}  // namespace
}  // namespace Engine
