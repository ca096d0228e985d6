// "カメラ制御": turns the layers it covers into a 3-D scene seen through a camera. When its
// run starts it decides the camera of the frame (eye, target, roll, field of view and the
// matrix to clip space) and hands it to the objects under it through their view records;
// when the run ends it lights, resolves the translucent layer, blurs by depth and runs the
// camera filters stacked below it. On the main preview it offers the camera anchor, which
// orbits, zooms and pans the eye, and the free-view marker; in free view the eye's own
// position anchors, which move it like an object's.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "effect/anchor/MoveEffect.h"
#include "effect/item/EffectItemLayerObject.h"
#include "effect/item/EffectItemLayerRange.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/item/EffectItemNumberGroup.h"
#include "effect/output/CameraView.h"
#include "effect/output/OutputShaderEffect.h"

namespace Effect {

class CameraControl : public MoveEffect, public OutputShaderEffect {
public:
    // The camera record; the scene keeps one of the same layout as its free-view camera.
    struct CameraParam {
        Float4 eye { 0, 0, -1024, 1 };
        Float4 target { 0, 0, 0, 1 };
        Float4 up { 0, 1, 0, 0 };
        float roll = 0; // degrees
        float focal = 1024; // distance of the plane on which one unit is one pixel
    };
    static_assert(sizeof(CameraParam) == 14 * sizeof(float));

    // The eye around the target: polar angle from the +y axis, azimuth about y from +z
    // (radians) and distance.
    struct Orbit {
        float polar = 0;
        float azimuth = 0;
        float distance = 0;
    };

    // A line of the camera guides, in world units.
    struct Segment {
        Float4 a;
        Float4 b;
    };

    // The camera anchor, the free-view marker's index and the drag event that orbits.
    static constexpr uint32_t cameraAnchorFlags = 0x40000000;
    static constexpr int cameraMarkerIndex = 200000001;
    static constexpr int cameraDragKind = 4;

    CameraControl();
    std::shared_ptr<EffectBase> createInstance() override;

    void preInputVideo(RenderContext& section) override;
    void controlVideo(RenderContext& section) override;
    void addAnchors(RenderContext& section, int width, int height) override;
    bool anchorEvent(Anchor::AnchorEvent& event) override;
    // The context's view record moved by the eye (X, Y, Z), seen through this run's camera.
    DrawRecord getOutputView(RenderContext& section) override;
    EffectItemLayerRange& getLayerRange() override { return layerRange; }

    // The camera mathematics, for a target of width × height pixels.
    // Focal distance for a vertical field of view in degrees (0 or less: 1024).
    static float focalFor(float fieldOfView, float height);
    // The view matrix with the roll, without projection (a target on the eye is pushed 1
    // along z first).
    static Matrix4 makeViewMatrix(const CameraParam& camera);
    // World to clip space: view, roll and the perspective with the view plane at focal.
    static Matrix4 makeCameraMatrix(const CameraParam& camera, float width, float height);
    // A camera record set by a script: the view takes it and its matrix follows.
    static void setCameraParam(CameraView& view, const CameraParam& camera, float width, float height);
    static CameraParam getCameraParam(const CameraView& view);
    // Unit vectors from the view plane's corners (top-left, top-right, bottom-right,
    // bottom-left) to the eye, in world space.
    static void getFrustumCornerDirections(const CameraParam& camera, float width, float height, Float4 corners[4]);

    // The scene camera's text and its reading (see Edit::CameraText: a text that cannot
    // be read leaves the default eye and target with a WARN line).
    static std::string writeCameraParam(const CameraParam& camera);
    static bool readCameraParam(CameraParam& camera, std::string_view text);

    // The drag mathematics of the camera anchor.
    static Orbit orbitOf(const Float4& eye, const Float4& target);
    // A drag of dx, dy pixels: with control the distance (never below 4), else the angles
    // (the polar angle stays clear of the poles).
    static Orbit dragOrbit(Orbit orbit, int dx, int dy, bool control);
    static Float4 orbitEye(const Orbit& orbit, const Float4& target);
    // The free-view target for a new eye: the target, pushed to 256 from the eye when closer.
    static Float4 freeViewTarget(const Float4& eye, Float4 target);

    // The ground grid of the guides for the scene's grid step and range: lines along z and
    // along x at every step from -range to range. A step of 0 or less, a negative range or
    // a grid of more than maxGridLines lines a side gives no grid.
    static constexpr int maxGridLines = 4001;
    static std::vector<Segment> groundGrid(float step, float range);

    // One guide line through the camera matrix as a screen-space band of width pixels on a
    // width × height target: two triangles in clip coordinates (w 1), appended to vertices
    // (x, y, z, premultiplied r, g, b, a each). A line behind the near plane adds nothing;
    // one that crosses it is cut there. Returns whether it added anything.
    static bool guideLine(std::vector<float>& vertices, const Matrix4& matrix, const Float4& p1, const Float4& p2,
        const float colour[4], float lineWidth, float width, float height);

    EffectItemNumber x { items, L"X", 0, -100000, 100000, 0.01 };
    EffectItemNumber y { items, L"Y", 0, -100000, 100000, 0.01 };
    EffectItemNumber z { items, L"Z", -1024, -100000, 100000, 0.01 };
    EffectItemNumberGroup group { items, L"Group", { &x, &y, &z }, true };
    EffectItemNumber targetX { items, L"目標X", 0, -100000, 100000, 0.01 };
    EffectItemNumber targetY { items, L"目標Y", 0, -100000, 100000, 0.01 };
    EffectItemNumber targetZ { items, L"目標Z", 0, -100000, 100000, 0.01 };
    EffectItemNumberGroup group2 { items, L"Group2", { &targetX, &targetY, &targetZ }, true };
    EffectItemLayerObject targetLayer { items, L"目標レイヤー", 0, 0, 1000, 1 };
    EffectItemLayerObject focusLayer { items, L"焦点レイヤー", 0, 0, 1000, 1 };
    EffectItemNumber roll { items, L"傾き", 0, -3600, 3600, 0.01 };
    EffectItemNumber depthBlur { items, L"深度ぼけ", 0, 0, 20, 0.01 };
    EffectItemNumber fieldOfView { items, L"視野角", 0, 0, 120, 0.01 };
    EffectItemLayerRange layerRange { items, L"対象レイヤー数", 0, 0, 1000 };

private:
    // Whether the target follows the camera: 目標レイヤー is a constant naming the
    // camera's own layer.
    bool targetFollowsCamera(const RenderContext& section) const;
    // The point looked at (w 1) at the section's time.
    Float4 computeTarget(RenderContext& section) const;
    // The view position of the input object on a layer (counted from 1), if it has one.
    static bool followLayer(RenderContext& section, int layer, Float4& position);

public:
    // The same as the layer-object items' follower, which the program entry installs.
    static bool followLayerPosition(int layer, const RenderContext& section, std::array<double, 3>& position);

    // Whether the eye and target groups may be set at a point index of the object (the
    // whole object: only while no item moves; a middle point: only where every moving
    // item holds one value per point).
    bool canEditPosition(int index, const ObjectFrames& object) const;
    // The world offset on the plane through point that moves its projection by dx, dy
    // pixels of a view of viewWidth × viewHeight.
    static Float4 screenOffsetToLocal(
        const Matrix4& matrix, const Float4& point, float dx, float dy, float viewWidth, float viewHeight);

private:
    void dragCamera(Anchor::AnchorEvent& event);
    // The guides of the main preview, drawn when the run starts so that its objects cover
    // them: the ground grid, the axes through the target of a focused camera and, in free
    // view, the control's own camera.
    void drawGuides(VideoContext& context, const CameraView& view);
};

} // namespace Effect
