/*
 * Checks the JSON codec by writing records to text and reading them back. Save and Item list their
 * members in DescribeFields, and that one list drives both ToJsonText and FromJsonText. The tests
 * cover round trips, key order, number and enum formatting, tolerance of absent or unknown keys,
 * and error messages.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Content/JsonCodec.h"

using namespace Engine;

namespace SerializerFixture {
enum class Kind { Free, Locked, Bought };
struct Item {
    std::string Name;
    int Price = 0;
    Kind State = Kind::Free;
    static void DescribeFields(FieldList<Item>& f) {
        f.Field("Name", &Item::Name).Field("Price", &Item::Price).Field("State", &Item::State);
    }
};
struct Save {
    // Non-zero defaults let the absent-key test tell a kept default from a cleared member.
    int Coins = 5;
    float Volume = 0.3f;
    bool FirstLaunch = true;
    std::string Player = "default";
    Item Current;
    std::vector<Item> Items;
    std::vector<int> Levels;
    Vector3 Spot;
    // The order of these calls is the key order in the output, so reordering them changes the
    // saved text.
    static void DescribeFields(FieldList<Save>& f) {
        f.Field("Coins", &Save::Coins)
            .Field("Volume", &Save::Volume)
            .Field("FirstLaunch", &Save::FirstLaunch)
            .Field("Player", &Save::Player)
            .Field("Current", &Save::Current)
            .Field("Items", &Save::Items)
            .Field("Levels", &Save::Levels)
            .Field("Spot", &Save::Spot);
    }
};
}  // namespace SerializerFixture
// The names stand in enumerator order and are what the text holds, so text written with a name
// since changed fails as an unknown value.
HS_ENUM_NAMES(SerializerFixture::Kind, "Free", "Locked", "Bought");

using namespace SerializerFixture;

TEST(SerializerTest, ARecordRoundTripsWithNestedRecordsListsEnumsFloatsAndStrings) {
    Save s;
    s.Coins = 120;
    s.Volume = -12.5f;
    s.FirstLaunch = false;
    // Quotes and a newline have to be escaped on writing and restored on reading.
    s.Player = "Ninja \"Shadow\"\n";
    s.Current = {"Blade", 200, Kind::Bought};
    s.Items = {{"A", 0, Kind::Free}, {"B", 50, Kind::Locked}};
    s.Levels = {1, 2, 3};
    s.Spot = {1.5f, -2, 0.1f};
    std::string text = ToJsonText(s);
    Save back;
    ASSERT_TRUE(FromJsonText(text, back));
    EXPECT_EQ(back.Coins, 120);
    EXPECT_FLOAT_EQ(back.Volume, -12.5f);
    EXPECT_FALSE(back.FirstLaunch);
    EXPECT_EQ(back.Player, s.Player);
    EXPECT_EQ(back.Current.Name, "Blade");
    EXPECT_EQ(back.Current.State, Kind::Bought);
    ASSERT_EQ(back.Items.size(), 2u);
    EXPECT_EQ(back.Items[1].Price, 50);
    EXPECT_EQ(back.Levels, (std::vector<int>{1, 2, 3}));
    EXPECT_FLOAT_EQ(back.Spot.z, 0.1f);
    // Comparing the text again catches members not checked one by one, such as Spot.x.
    EXPECT_EQ(ToJsonText(back), text);
}

TEST(SerializerTest, KeysFollowDeclaredOrderAndFloatsAreWrittenShortest) {
    Save s;
    std::string text = ToJsonText(s);
    // With position 0, rfind can match only at the start, so this is a prefix test. The float 0.3f
    // must appear as 0.3, not as its widened double value 0.30000001192092896.
    EXPECT_EQ(text.rfind("{\"Coins\":5,\"Volume\":0.3,\"FirstLaunch\":true,\"Player\":\"default\",\"Current\":", 0), 0u)
        << text;
    EXPECT_NE(text.find("\"State\":\"Free\""), std::string::npos) << "enums are written by name";
}

TEST(SerializerTest, AbsentKeysKeepDefaultsAndUnknownKeysAreIgnored) {
    Save s;
    ASSERT_TRUE(FromJsonText(R"({"Coins": 9, "Mystery": [1, 2], "Current": {"Price": 7, "Extra": true}})", s));
    EXPECT_EQ(s.Coins, 9);
    EXPECT_FLOAT_EQ(s.Volume, 0.3f);
    EXPECT_EQ(s.Player, "default");
    EXPECT_EQ(s.Current.Price, 7);
}

TEST(SerializerTest, MalformedTextAndWrongTypesAreReportedNotSwallowed) {
    struct Case { const char* text; const char* error; };
    // The cases fail for different reasons: unfinished text, a string for an int, an enum name not
    // listed, a number for a list.
    for (Case k : {Case{"{\"Coins\": ", "not valid JSON"}, Case{R"({"Coins": "many"})", "Coins"},
                   Case{R"({"Current": {"State": "Stolen"}})", "unknown value 'Stolen'"},
                   Case{R"({"Items": 3})", "expected an array"}}) {
        Save s;
        std::string error;
        EXPECT_FALSE(FromJsonText(k.text, s, &error)) << k.text;
        EXPECT_NE(error.find(k.error), std::string::npos) << error;
    }
}

TEST(SerializerTest, IndentedOutputIsStableByteForByte) {
    Save s;
    s.Items = {{"A", 1, Kind::Locked}};
    std::string a = ToJsonText(s, 4);
    Save copy;
    ASSERT_TRUE(FromJsonText(a, copy));
    EXPECT_EQ(ToJsonText(copy, 4), a);
    EXPECT_NE(a.find("\n    \"Coins\": 5,"), std::string::npos) << a;
}
