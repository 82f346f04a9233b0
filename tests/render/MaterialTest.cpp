#include <gtest/gtest.h>

#include "engine/Render/Material.h"
#include "engine/Render/RenderTypes.h"

using namespace Engine;

TEST(MaterialTest, TheMainColourIsTheColorPropertyAndOtherPropertiesAreNamed) {
    Material m;
    EXPECT_EQ(m.GetColor(), Color::White());
    EXPECT_EQ(m.GetColor("_Color1"), Color::Black());
    EXPECT_FALSE(m.HasColor("_Color1"));
    m.SetColor("_Color", Color::Red());
    EXPECT_EQ(m.GetColor(), Color::Red());
    m.SetColor(Color::Green());
    EXPECT_EQ(m.GetColor("_Color"), Color::Green());
    m.SetColor("_Color1", Color::Blue());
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
    EXPECT_EQ(SkyColors::FromMaterial(sky).horizon, Color(1, 0.6f, 0.3f));
    sky.SetColor("_Color1", Color{0.8f, 0.1f, 0.1f});
    EXPECT_GT(SkyColors::FromMaterial(sky).zenith.r, 0.5f);
}
