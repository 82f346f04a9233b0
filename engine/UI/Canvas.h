#pragma once
// The root of a screen-space interface: the screen, measured in canvas units, that its
// children are laid out in (see RectTransform). Canvases draw in ascending sortOrder (ties in
// the order they were enabled), each over the ones before and over the 3D scene; within a
// canvas, children draw after (over) their parents and later siblings over earlier ones.
//
// Scale: ScaleWithScreenSize scales the reference resolution to the screen. With screenMatchMode
// MatchWidthOrHeight it blends between matching the width (matchWidthOrHeight 0) and the height
// (1) geometrically; with Expand it takes the smaller of the two scales, so the canvas holds the
// whole reference rectangle at any aspect and orientation and a layout made inside it stays on
// screen. ConstantPixelSize uses scaleFactor. The canvas size is the screen size / the scale
// factor.
// A canvas nested under another lays out as an ordinary child of it; with overrideSorting it
// draws (and is hit-tested) in its own sortOrder instead of with its parent.
//
// Authored fields: "scaleMode" (ScaleWithScreenSize | ConstantPixelSize), "scaleFactor" (1),
// "referenceResolution" ([1920, 1080]), "screenMatchMode" (MatchWidthOrHeight | Expand),
// "matchWidthOrHeight" (0.5), "sortOrder" (0), "overrideSorting" (false).
#include <vector>

#include "engine/Content/EnumTraits.h"
#include "engine/Scene/Component.h"
#include "engine/UI/RectTransform.h"

namespace Engine::UI {

enum class CanvasScaleMode { ScaleWithScreenSize, ConstantPixelSize };
enum class CanvasMatchMode { MatchWidthOrHeight, Expand };

class Canvas final : public Component {
public:
    bool WantsUpdate() const override { return false; }
    // The authored fields named in the file comment.
    static void DescribeFields(FieldList<Canvas>& f);

    // Pixels per canvas unit for the current screen size.
    float ScaleFactor() const;
    // The screen in canvas units.
    Vector2 Size() const;
    // (0, 0, Size()).
    Rect GetRect() const;
    // The layout frame of a root canvas: its rect centred on the screen.
    RectFrame RootFrame() const;

    // The authored fields (see the file comment), settable at run time.
    void SetScaleMode(CanvasScaleMode m) { scaleMode = m; }
    void SetScaleFactor(float f) { scaleFactor = f; }
    void SetReferenceResolution(Vector2 r) { referenceResolution = r; }
    void SetScreenMatchMode(CanvasMatchMode m) { screenMatchMode = m; }
    void SetMatchWidthOrHeight(float m) { matchWidthOrHeight = m; }
    int SortOrder() const { return sortOrder; }
    void SetSortOrder(int order) { sortOrder = order; }
    bool OverrideSorting() const { return overrideSorting; }

    // No enabled canvas above this one.
    bool IsRootCanvas() const;
    // Draws and is hit-tested as a layer of its own: a root canvas, or a nested one with
    // overrideSorting.
    bool IsSortingRoot() const { return overrideSorting || IsRootCanvas(); }

    // Every enabled canvas on an active object, in the order they were enabled.
    static const std::vector<Canvas*>& AllCanvases();
    // Forgets the registry (engine teardown).
    static void ResetRegistry();

    void OnEnable() override;
    void OnDisable() override;

private:
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    float scaleFactor = 1.0f;
    Vector2 referenceResolution{1920, 1080};
    CanvasMatchMode screenMatchMode = CanvasMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.5f;
    int sortOrder = 0;
    bool overrideSorting = false;
};

}  // namespace Engine::UI

HS_ENUM_NAMES(Engine::UI::CanvasScaleMode, "ScaleWithScreenSize", "ConstantPixelSize");
HS_ENUM_NAMES(Engine::UI::CanvasMatchMode, "MatchWidthOrHeight", "Expand");
