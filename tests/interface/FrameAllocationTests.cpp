/*
 * Builds a scene with meshes, a camera, a light and interface controls, then runs whole frames by
 * hand and requires that they allocate nothing. The frame steps are called directly instead of
 * through StepFrames, so the measured work is exactly what the lambda holds. Warm-up frames run
 * first with the same lambda, letting buffers reach their working size.
 */
#include <gtest/gtest.h>

#include "InterfaceTestSupport.h"
#include "engine/Graphics/Camera.h"
#include "engine/Graphics/Graphics.h"
#include "engine/Graphics/Light.h"
#include "engine/Graphics/MeshFilter.h"
#include "engine/Graphics/MeshRenderer.h"
#include "engine/Input/Input.h"
#include "engine/Render/Internal/Renderer.h"
#include "engine/Testing/AllocationCounter.h"
#include "engine/Testing/TestEngine.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/InterfaceRenderer.h"
#include "engine/UI/Slider.h"
#include "engine/UI/Text.h"

using namespace Engine;
using namespace Engine::UI;
using namespace Engine::UI::TestSupport;

namespace {
}  // namespace

TEST(FrameAllocationTest, BuildingDrawingAndHitTestingAFrameAllocateNothingOnceWarm) {
    TestEngine engine;
    GameObject* camera = GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<Camera>();
    GameObject::Create("Sun")->AddComponent<Light>();
    for (int i = 0; i < 40; ++i) {
        GameObject* box = GameObject::Create("Box");
        // Eight boxes to a row, five rows deep: i = 17 gives x = 1 - 4 = -3 and z = 5 + 2 = 7.
        box->GetTransform().SetPosition({static_cast<float>(i % 8) - 4, 0, 5.0f + static_cast<float>(i / 8)});
        box->AddComponent<MeshFilter>()->SetPrimitive(MeshPrimitive::Box);
        // Every third box is half transparent, so both opaque and transparent meshes are in the
        // frame.
        box->AddComponent<MeshRenderer>()->SetColor({1, 0.5f, 0.2f, i % 3 == 0 ? 0.5f : 1.0f});
    }
    GameObject* cone = GameObject::Create("Cone");
    Mesh& coneMesh = cone->AddComponent<MeshFilter>()->RuntimeMesh();
    cone->AddComponent<MeshRenderer>()->SetColor({1, 1, 0, 0.3f});

    GameObject* canvas = MakeCanvas("Canvas");
    for (int i = 0; i < 10; ++i) {
        Button* b = MakeButton("Button", canvas, {static_cast<float>(i) * 120, 100, 100, 60});
        GameObject* label = MakeFullScreen("Label", &b->GetGameObject());
        // Coloured markup makes the text need parsing. The string is built here, outside the
        // measured frames.
        label->AddComponent<Text>()->SetText("Play <color=#ffcc00ff>" + std::to_string(i) + "</color>");
    }
    auto* fill = MakeElement("Timer", canvas, {600, 400, 100, 100})->AddComponent<Image>();
    fill->SetType(ImageType::Filled);
    fill->SetFillMethod(ImageFillMethod::Radial360);
    MakeElement("Volume", canvas, {100, 300, 400, 30})->AddComponent<Slider>();

    // Shared by all frames, since a new renderer would start without grown buffers.
    Renderer renderer;
    float t = 0;
    auto frame = [&] {
        t += 0.1f;
        // The vision cone is rebuilt every frame, as the guards do.
        coneMesh.Clear();
        auto& v = coneMesh.EditVertices();
        v.push_back({0, 0, 0});
        v.push_back({-1, 0, 3 + t});
        v.push_back({1, 0, 3 + t});
        auto& tri = coneMesh.EditTriangles();
        tri.push_back(0);
        tri.push_back(1);
        tri.push_back(2);
        coneMesh.RecalculateBounds();
        // Swings between 0.1 and 0.9, so the radial shape keeps changing and is never empty or
        // full.
        fill->SetFillAmount(0.5f + 0.4f * std::sin(t));
        Input::BeginFrame();
        // The pointer moves right at y 120, across the row of buttons, while the mouse button goes
        // up and down, so hover and press changes are measured too.
        Input::InjectMouse({100.0f + 50.0f * t, 120}, 0, static_cast<int>(t * 10) % 2 == 0);
        EventSystem::Process();
        Graphics::BuildFrame(renderer, 1280, 720);
        renderer.Interface().Clear();
        InterfaceRenderer::Draw(renderer.Interface());
        renderer.EndFrame();
    };
    for (int i = 0; i < 30; ++i) frame();  // warm: buffers grown, glyph atlases baked
    // The count covers all ten frames together, so a single allocation in one of them fails the
    // test.
    EXPECT_EQ(AllocationCounter::During([&] {
                  for (int i = 0; i < 10; ++i) frame();
              }),
              0u);
}
