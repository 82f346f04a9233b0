/*
 * Checks the form decoder and the fault table directly, without starting a server. Tables of cases
 * feed ParseForm and FaultTable::AddFlag both good and bad text, and Describe turns a parsed fault
 * back into switch text for comparison. The later tests cover which entry Find picks for a path
 * and how the JSON form of the same table is checked.
 */
#include <gtest/gtest.h>

#include "tools/product-server/Faults.h"
#include "tools/product-server/FormFields.h"

namespace StandIn {
namespace {

TEST(FormFields, DecodeInOrderWithRepeatsAndEscapes) {
    struct Case {
        const char* body;
        // nullopt means the body is refused, while an empty list is a successful parse of an empty
        // body.
        std::optional<FormFields> fields;
    };
    // Splitting comes before decoding, so %26 and %3D stay inside a value. The first '=' divides a
    // pair, so "k=a=b" gives "a=b"; a name without '=' gets an empty value, and the empty piece in
    // "&&" adds no field.
    const Case cases[] = {
        {"", FormFields{}},
        {"b=2&a=1&b=3", FormFields{{"b", "2"}, {"a", "1"}, {"b", "3"}}},
        {"s=a%2Bb%26c%3Dd+e%20f", FormFields{{"s", "a+b&c=d e f"}}},
        {"name&empty=&&x=%C3%A9", FormFields{{"name", ""}, {"empty", ""}, {"x", "\xC3\xA9"}}},
        {"k=a=b", FormFields{{"k", "a=b"}}},
        {"k=%4", std::nullopt},
        {"k=%", std::nullopt},
        {"k=%g0", std::nullopt},
        {"%zz=1", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(ParseForm(c.body), c.fields);
    }
}

TEST(FaultFlags, ParseEachSwitchAndRefuseWhatIsNotOne) {
    struct Case {
        const char* flag;
        const char* key;          // null: refused
        const char* description;  // Describe() of the parsed fault
    };
    // `reply` takes the rest of the flag, commas and colons included, so it has to come last. The
    // refused rows sit just outside the limits (status 99 and 600, delay -1 and 60001) or lack a
    // switch, a colon or a path.
    const Case cases[] = {
        {"/ptk/fetchproject.php:status=500", "/ptk/fetchproject.php", "status=500"},
        {"*:delay=5000,drop", "*", "delay=5000,drop"},
        {"/halvaneads/ads/:truncate", "/halvaneads/ads/", "truncate"},
        {"/tg/fetchServerAdIds.php:status=200,reply=Invalid, sorry: a=b", "/tg/fetchServerAdIds.php",
         "status=200,reply=Invalid, sorry: a=b"},
        {"/p:reply=", "/p", "reply="},
        {"/p:status=99", nullptr, nullptr},
        {"/p:status=600", nullptr, nullptr},
        {"/p:delay=-1", nullptr, nullptr},
        {"/p:delay=60001", nullptr, nullptr},
        {"/p:slow", nullptr, nullptr},
        {"/p:", nullptr, nullptr},
        {"status=500", nullptr, nullptr},
        {":status=500", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        FaultTable table;
        std::string error;
        const bool ok = table.AddFlag(c.flag, error);
        EXPECT_EQ(ok, c.key != nullptr);
        if (!ok) {
            // A refusal must also leave a reason in `error`.
            EXPECT_FALSE(error.empty());
            continue;
        }
        const Fault* fault = table.Find(c.key);
        ASSERT_NE(fault, nullptr);
        EXPECT_EQ(fault->Describe(), c.description);
    }
}

TEST(FaultTable, APathsOwnEntryWinsThenTheCreativesEntryThenAnyPath) {
    FaultTable table;
    std::string error;
    ASSERT_TRUE(table.AddFlag("*:status=500", error));
    ASSERT_TRUE(table.AddFlag("/halvaneads/ads/:drop", error));
    ASSERT_TRUE(table.AddFlag("/ptk/fetchproject.php:delay=10", error));
    // The general entry was added first, so these results come from how closely a key matches and
    // not from insertion order. The key ending in '/' covers the files below it.
    EXPECT_EQ(table.Find("/ptk/fetchproject.php")->Describe(), "delay=10");
    EXPECT_EQ(table.Find("/halvaneads/ads/2001/icon.png")->Describe(), "drop");
    EXPECT_EQ(table.Find("/tg/fetchServerAdIds.php")->Describe(), "status=500");
    // Setting an empty fault removes the entry, and with no other match Find returns null.
    table.Set("*", {});
    EXPECT_EQ(table.Find("/tg/fetchServerAdIds.php"), nullptr);
}

TEST(FaultTable, ControlFileTextIsCheckedKeyByKey) {
    std::string error;
    auto table = FaultTable::FromJson(
        R"({"/ptk/fetchproject.php": {"status": 500, "delay_ms": 20, "drop": false, "truncate": true, "reply": "x"}})", error);
    ASSERT_TRUE(table) << error;
    // A switch set to false is left out, and delay_ms appears under its flag name, delay.
    EXPECT_EQ(table->Find("/ptk/fetchproject.php")->Describe(), "status=500,delay=20,truncate,reply=x");
    // Blank text counts as a table without faults, not as broken JSON.
    EXPECT_TRUE(FaultTable::FromJson(" \n", error));
    for (const char* bad : {"[1]", "{\"/p\": 1}", "{\"/p\": {\"slow\": true}}", "{\"/p\": {\"status\": 42}}",
                            "{\"/p\": {\"delay_ms\": 1e9}}", "{\"/p\": {\"drop\": 1}}", "{\"/p\": {\"reply\": 5}}", "{"}) {
        SCOPED_TRACE(bad);
        // Cleared on each pass so that a message from the previous case can't satisfy the check
        // below.
        error.clear();
        EXPECT_FALSE(FaultTable::FromJson(bad, error));
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace StandIn
