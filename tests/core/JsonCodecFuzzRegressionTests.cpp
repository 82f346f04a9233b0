// Values found by fuzzing the record and content readers: numbers a field cannot hold and
// rotations missing a component are errors, never undefined conversions or crashes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/Content/JsonCodec.h"

using namespace Engine;

namespace {

// Every integer starts at 7, a value no test input contains, so a field that was left alone can be
// told from one set to zero or to a wrapped number.
struct Numbers {
    int small = 7;
    unsigned count = 7;
    std::int64_t big = 7;
    bool flag = false;
    Quaternion turn = Quaternion::Identity();
    static void DescribeFields(FieldList<Numbers>& f) {
        f.Field("small", &Numbers::small)
            .Field("count", &Numbers::count)
            .Field("big", &Numbers::big)
            .Field("flag", &Numbers::flag)
            .Field("turn", &Numbers::turn);
    }
};

struct IntegerCase {
    const char* json;
    bool accepted;
    // All three are 64 bits wide so that one type can hold the limits of the int, unsigned and
    // 64-bit fields.
    std::int64_t small, count, big;  // the field values afterwards
};

class IntegerFields : public ::testing::TestWithParam<IntegerCase> {};

}  // namespace

// Checks all three integer fields each time, so a refused value must leave its own field and its
// neighbours as they were.
TEST_P(IntegerFields, TakeOnlyValuesTheFieldCanHoldAndKeepTheirValueOtherwise) {
    const IntegerCase& c = GetParam();
    Numbers n;
    std::string error;
    EXPECT_EQ(FromJsonText(c.json, n, &error), c.accepted) << error;
    EXPECT_EQ(n.small, c.small);
    EXPECT_EQ(n.count, static_cast<unsigned>(c.count));
    EXPECT_EQ(n.big, c.big);
    if (!c.accepted) {
        EXPECT_NE(error.find("out of range"), std::string::npos) << error;
    }
}

// The refused values sit just past a limit or would look harmless once cut down: 4294967301 is
// 2^32 + 5 and would wrap to 5 in 32 bits, and 18446744073709551615 would become -1 in a signed
// 64-bit field. 9.3e18 lies just above 2^63, about 9.22e18. The accepted rows hold the exact
// limits, and show that a number written with a decimal point or exponent is fine when it is
// whole.
INSTANTIATE_TEST_SUITE_P(
    JsonCodecFuzzRegression, IntegerFields,
    ::testing::Values(IntegerCase{R"({"small": 1e30})", false, 7, 7, 7},
                      IntegerCase{R"({"small": -1e300})", false, 7, 7, 7},
                      IntegerCase{R"({"small": 4294967301})", false, 7, 7, 7},
                      IntegerCase{R"({"small": 2147483648})", false, 7, 7, 7},
                      IntegerCase{R"({"small": -2147483649})", false, 7, 7, 7},
                      IntegerCase{R"({"small": 2147483648.0})", false, 7, 7, 7},
                      IntegerCase{R"({"count": -1})", false, 7, 7, 7},
                      IntegerCase{R"({"big": 18446744073709551615})", false, 7, 7, 7},
                      IntegerCase{R"({"big": 9.3e18})", false, 7, 7, 7},
                      IntegerCase{R"({"small": 2147483647, "count": 4294967295})", true, 2147483647, 4294967295, 7},
                      IntegerCase{R"({"small": -2147483648.0, "big": 9223372036854775807})", true, -2147483648,
                                  7, 9223372036854775807},
                      IntegerCase{R"({"small": 5.0, "big": -9.2e18})", true, 5, 7, -9200000000000000000}));

// 1.5 is well within int's range, so it must fail with a different message from the range errors,
// and must not be rounded to 1 or 2.
TEST(JsonCodecFuzzRegression, AFractionIsNotAnIntegerWhateverItsSize) {
    Numbers n;
    std::string error;
    EXPECT_FALSE(FromJsonText(R"({"small": 1.5})", n, &error));
    EXPECT_NE(error.find("expected an integer"), std::string::npos) << error;
    EXPECT_EQ(n.small, 7);
}

TEST(JsonCodecFuzzRegression, AnyNonZeroIntegerReadsAsTrueEvenPastThirtyTwoBits) {
    Numbers n;
    // This is 2^32, whose low 32 bits are all zero. Narrowing it to int before testing for
    // non-zero would give false.
    ASSERT_TRUE(FromJsonText(R"({"flag": 4294967296})", n));
    EXPECT_TRUE(n.flag);
    ASSERT_TRUE(FromJsonText(R"({"flag": 0})", n));
    EXPECT_FALSE(n.flag);
}

TEST(JsonCodecFuzzRegression, ARotationObjectMissingAComponentIsAnErrorAndKeepsTheRotation) {
    for (const char* json : {R"({"turn": {"w": 1}})", R"({"turn": {"x": 0, "y": 0.7, "w": 0.7}})"}) {
        Numbers n;
        // A quarter turn rather than the default, so that a reset to identity would be noticed:
        // the dot product would then be about 0.71 instead of 1.
        n.turn = Quaternion::Euler(0, 90, 0);
        std::string error;
        EXPECT_FALSE(FromJsonText(json, n, &error)) << json;
        EXPECT_NE(error.find("{x, y, z, w}"), std::string::npos) << error;
        EXPECT_FLOAT_EQ(Quaternion::Dot(n.turn, Quaternion::Euler(0, 90, 0)), 1.0f) << json;
    }
    Numbers whole;
    // A complete rotation is normalized on reading, so w = 2 comes back as 1.
    ASSERT_TRUE(FromJsonText(R"({"turn": {"x": 0, "y": 0, "z": 0, "w": 2}})", whole));
    EXPECT_FLOAT_EQ(whole.turn.w, 1.0f);
}
