/*
 * Checks that the inventory survives a restart through its file and refuses a file that fails its
 * digest or breaks its rules. Tests write a file or change the inventory, call Restart to drop
 * what is in memory, and then read the items back. The inventory is static, so what is held in
 * memory and the file at GetPath are the state that the helpers and tests share.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Portico/PTK_Inventory.h"
#include "engine/Content/Json.h"
#include "engine/Content/JsonCodec.h"
#include "engine/Storage/Storage.h"
#include "engine/Testing/TestEngine.h"

using namespace HalvaneInteractive::Portico;
using Engine::Json;

namespace {

// A missing file reads as empty text here, so tests that care about the difference ask Exists as
// well.
std::string FileText() { return Engine::Storage::ReadText(PTK_Inventory::GetPath()).value_or(""); }

// The file as the inventory itself writes it, for these items.
std::string SignedFile(std::vector<InventoryItem> items) {
    InventoryData data;
    data.Items = std::move(items);
    // The digest is taken after the items are in place. The text, down to its indentation of 4,
    // has to equal what the inventory writes, because tests compare whole files.
    data.hashOfInventory = PTK_Inventory::Digest(data);
    return Engine::ToJsonText(data, 4);
}

// What the next application start sees: the file read again.
void Restart() { PTK_Inventory::Reset(); }

TEST(Inventory, ItemsAddedAndUsedAreInTheFileAcrossARestart) {
    Engine::TestEngine engine;
    EXPECT_EQ(PTK_Inventory::Count("smoke_bomb"), 0) << "no file, no items";
    EXPECT_FALSE(Engine::Storage::Exists(PTK_Inventory::GetPath())) << "asking writes nothing";
    PTK_Inventory::Add("smoke_bomb");
    // The call without a number adds one, so the total comes to 1 + 2 = 3.
    PTK_Inventory::Add("smoke_bomb", 2);
    PTK_Inventory::Add("shadow_cloak");
    EXPECT_TRUE(PTK_Inventory::Use("shadow_cloak"));
    EXPECT_FALSE(PTK_Inventory::Use("shadow_cloak")) << "none left";
    Restart();
    EXPECT_EQ(PTK_Inventory::Count("smoke_bomb"), 3);
    EXPECT_EQ(PTK_Inventory::Count("shadow_cloak"), 0);
    ASSERT_EQ(PTK_Inventory::Items().size(), 1u) << "a used-up item leaves the list";
    EXPECT_EQ(FileText(), SignedFile({{"smoke_bomb", 3}}));

    PTK_Inventory::Clear();
    EXPECT_FALSE(Engine::Storage::Exists(PTK_Inventory::GetPath()));
    Restart();
    EXPECT_TRUE(PTK_Inventory::Items().empty());
}

// The file is given as a function, so its text and digest are made inside the test, once the
// engine is running.
struct FileCase {
    const char* name;
    std::function<std::string()> file;
    std::vector<InventoryItem> expected;  // what is held after reading it
    bool refused;                         // the tamper warning, and an empty file written
};

class InventoryFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(InventoryFile, AFileIsReadOnlyWhenItVerifiesAndKeepsTheRules) {
    const FileCase& c = GetParam();
    Engine::TestEngine engine;
    ASSERT_TRUE(Engine::Storage::WriteText(PTK_Inventory::GetPath(), c.file()));
    Restart();
    const auto& items = PTK_Inventory::Items();
    ASSERT_EQ(items.size(), c.expected.size());
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].Identifier, c.expected[i].Identifier);
        EXPECT_EQ(items[i].Count, c.expected[i].Count);
    }
    // Compares both ways: a refused file must log the warning and an accepted one must not.
    EXPECT_EQ(engine.LogContains(PTK_Inventory::TamperWarning), c.refused);
    if (c.refused) EXPECT_EQ(FileText(), SignedFile({})) << "the refused file is replaced by an empty inventory";
}

std::string Edited() {
    Json j = Json::parse(SignedFile({{"smoke_bomb", 1}}));
    // The count changes after the digest was taken for 1, so the two no longer agree.
    j["Items"][0]["Count"] = 50;
    return j.dump(4);
}

// The cases with a zero count, a count over the limit, a space or too many entries carry a correct
// digest, so they are refused for their contents alone. Repeated identifiers are not an error: 2
// and 3 are added up to one entry of 5.
INSTANTIATE_TEST_SUITE_P(
    Files, InventoryFile,
    ::testing::Values(
        FileCase{"Signed", [] { return SignedFile({{"smoke_bomb", 2}, {"shadow_cloak", 1}}); },
                 {{"smoke_bomb", 2}, {"shadow_cloak", 1}}, false},
        FileCase{"ListedTwiceCountsOnce", [] { return SignedFile({{"smoke_bomb", 2}, {"smoke_bomb", 3}}); },
                 {{"smoke_bomb", 5}}, false},
        FileCase{"EditedCount", Edited, {}, true},
        FileCase{"NoDigest", [] { return std::string(R"({"Items": [{"Identifier": "smoke_bomb", "Count": 1}]})"); }, {},
                 true},
        FileCase{"NotJson", [] { return std::string("{\"Items\": [{\"Ident"); }, {}, true},
        FileCase{"ZeroCount", [] { return SignedFile({{"smoke_bomb", 0}}); }, {}, true},
        FileCase{"CountOverTheLimit", [] { return SignedFile({{"smoke_bomb", PTK_Inventory::MaxCount + 1}}); }, {}, true},
        FileCase{"SpaceInTheIdentifier", [] { return SignedFile({{"smoke bomb", 1}}); }, {}, true},
        FileCase{"TooManyEntries",
                 [] {
                     std::vector<InventoryItem> many;
                     // The loop includes MaxEntries itself and so makes one entry too many. The
                     // names differ, so merging cannot bring the number back under the limit.
                     for (size_t i = 0; i <= PTK_Inventory::MaxEntries; ++i) many.push_back({"item" + std::to_string(i), 1});
                     return SignedFile(many);
                 },
                 {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Inventory, AFileTooLargeToReadIsKeptAndNeverWrittenOver) {
    Engine::TestEngine engine;
    // One byte over the limit, so size alone decides.
    const std::string big(PTK_Inventory::MaxFileBytes + 1, ' ');
    ASSERT_TRUE(Engine::Storage::WriteText(PTK_Inventory::GetPath(), big));
    Restart();
    EXPECT_TRUE(PTK_Inventory::Items().empty());
    // The new item lives in memory, while the file on disk keeps its old text.
    PTK_Inventory::Add("smoke_bomb");
    EXPECT_EQ(PTK_Inventory::Count("smoke_bomb"), 1) << "the run plays on with what it buys";
    EXPECT_EQ(FileText(), big) << "a file that was not read is not replaced";
}

}  // namespace
