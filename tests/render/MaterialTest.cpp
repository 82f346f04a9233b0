/*
 * Checks how materials store named colours and numbers, when they count as transparent, and how a
 * sky's zenith, horizon and ground colours are derived from them. Properties set on a Material are
 * read back directly or passed through SkyColors::FromMaterial. The last test reads the same kind
 * of values from JSON and checks that a wrongly shaped file is refused with a useful message.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/Content/Json.h"
#include "engine/Graphics/MaterialAsset.h"
#include "engine/Render/Material.h"
#include "engine/Render/RenderTypes.h"

using namespace Engine;

TEST(MaterialTest, TheMainColourIsTheColorPropertyAndOtherPropertiesAreNamed) {
    Material m;
    EXPECT_EQ(m.GetColor(), Color::White());
    // An unset named colour reads as black while the main colour defaults to white, so HasColor is
    // needed to tell unset from black.
    EXPECT_EQ(m.GetColor("_Color1"), Color::Black());
    EXPECT_FALSE(m.HasColor("_Color1"));
    m.SetColor("_Color", Color::Red());
    EXPECT_EQ(m.GetColor(), Color::Red());
    m.SetColor(Color::Green());
    EXPECT_EQ(m.GetColor("_Color"), Color::Green());
    m.SetColor("_Color1", Color::Blue());
    // Setting a name again replaces its value.
    m.SetColor("_Color1", Color{0.5f, 0.5f, 0.5f});
    EXPECT_TRUE(m.HasColor("_Color1"));
    EXPECT_EQ(m.GetColor("_Color1"), Color(0.5f, 0.5f, 0.5f));
}

TEST(MaterialTest, AMaterialIsTransparentWhenItsAlphaIsBelowOneOrWhenForced) {
    Material m(Color{1, 0, 0, 1});
    EXPECT_FALSE(m.IsTransparent());
    m.SetColor(Color{1, 0, 0, 0.4f});
    EXPECT_TRUE(m.IsTransparent());
    m.SetColor(Color{1, 0, 0, 1});
    // Alpha is back to 1 here, so only the forced flag can make the material transparent.
    m.SetTransparent(true);
    EXPECT_TRUE(m.IsTransparent());
}

TEST(MaterialTest, ASkyMaterialColoursTheSkyFromColor1AndOptionallyColor2) {
    Material sky;
    sky.SetShading(MaterialShading::Sky);
    sky.SetColor("_Color1", Color{0.2f, 0.4f, 0.8f});
    SkyColors s = SkyColors::FromMaterial(sky);
    EXPECT_EQ(s.zenith, SkyColors::FromColor({0.2f, 0.4f, 0.8f}).zenith);
    // Paler towards the horizon, darker below it, still recognisably the same blue.
    EXPECT_GT(s.horizon.r, s.zenith.r);
    EXPECT_LT(s.ground.b, s.horizon.b);
    EXPECT_GT(s.zenith.b, s.zenith.r);

    sky.SetColor("_Color2", Color{1, 0.6f, 0.3f});
    // The second colour is used for the horizon as it is, replacing the paler shade derived from
    // the first.
    EXPECT_EQ(SkyColors::FromMaterial(sky).horizon, Color(1, 0.6f, 0.3f));
    sky.SetColor("_Color1", Color{0.8f, 0.1f, 0.1f});
    EXPECT_GT(SkyColors::FromMaterial(sky).zenith.r, 0.5f);
}

TEST(MaterialTest, ACalmSkyKeepsTheHueOfItsColourButTakesTheLoudnessOut) {
    struct Case {
        Color loud;
        const char* name;
    };
    const Case cases[] = {{{0.6f, 1.0f, 0.1f}, "lime"}, {{0.1f, 0.9f, 0.85f}, "teal"}, {{1.0f, 0.1f, 0.9f}, "magenta"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Material sky;
        sky.SetShading(MaterialShading::Sky);
        sky.SetColor("_Color1", c.loud);
        // This value turns the calm treatment on; without it the colour is used as before, as
        // checked at the end of this test.
        sky.SetFloat("_Calm", 0.85f);
        const SkyColors calm = SkyColors::FromMaterial(sky);
        auto high = [](Color x) { return std::max({x.r, x.g, x.b}); };
        auto low = [](Color x) { return std::min({x.r, x.g, x.b}); };
        // A night: dark overhead, and far less saturated than the colour it came from.
        EXPECT_LT(high(calm.zenith), 0.35f);
        // Saturation is the spread of the channels divided by the largest. Lime has (1.0 - 0.1) /
        // 1.0 = 0.9, so its calm zenith must stay below 0.45.
        EXPECT_LT((high(calm.zenith) - low(calm.zenith)) / high(calm.zenith), 0.5f * (high(c.loud) - low(c.loud)) / high(c.loud));
        // The same hue: the channels keep their order.
        EXPECT_EQ(c.loud.r >= c.loud.g, calm.zenith.r >= calm.zenith.g);
        // Compares the order of the channels rather than their values: for lime, green is at least
        // blue both before and after.
        EXPECT_EQ(c.loud.g >= c.loud.b, calm.zenith.g >= calm.zenith.b);
        // The horizon is lighter than the zenith and the ground darker.
        EXPECT_GT(high(calm.horizon), high(calm.zenith));
        EXPECT_LT(high(calm.ground), high(calm.zenith));
    }
    Material plain;
    plain.SetColor("_Color1", Color{0.2f, 0.4f, 0.8f});
    EXPECT_EQ(SkyColors::FromMaterial(plain).zenith, SkyColors::FromColor({0.2f, 0.4f, 0.8f}).zenith) << "no _Calm: as before";
    // The second argument is returned when the number is not set; 7 could not be mistaken for a
    // stored value.
    EXPECT_EQ(plain.GetFloat("_Calm", 7.0f), 7.0f);
}

TEST(MaterialTest, AMaterialFileNamesItsNumbersUnderFloatsAndABadOneIsAnErrorNamingIt) {
    MaterialAsset sky;
    std::string error;
    EXPECT_TRUE(sky.Read(Json::parse(R"({"shading": "Sky", "colors": {"_Color1": "#27385cff"}, "floats": {"_Calm": 0.85}})"),
                         "Sky.json", &error))
        << error;
    EXPECT_FLOAT_EQ(sky.GetFloat("_Calm"), 0.85f);
    // One file has a list where named values belong, the other a text where a number belongs.
    for (const char* bad : {R"({"floats": [0.85]})", R"({"floats": {"_Calm": "high"}})"}) {
        MaterialAsset m;
        EXPECT_FALSE(m.Read(Json::parse(bad), "Bad.json", &error)) << bad;
        // The message must name both the file and the section, so that whoever wrote the file can
        // find the mistake.
        EXPECT_NE(error.find("Bad.json"), std::string::npos) << error;
        EXPECT_NE(error.find("floats"), std::string::npos) << error;
    }
}
