// The camera control: the camera of the frame, decided on the walking thread when the run
// starts and carried by the view records of the objects under it, and the passes that
// finish the 3-D picture when the run ends.
#include "builtin/control/CameraControl.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "builtin/control/CameraLight.h"
#include "builtin/control/CameraLightAmbient.h"
#include "builtin/script/CameraScript.h"
#include "edit/CameraText.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "effect/anchor/AnchorEvent.h"
#include "effect/anchor/AnchorSink.h"
#include "effect/context/VideoContext.h"
#include "effect/core/ControlEffectNames.h"
#include "media/BlendStateList.h"
#include "media/ConstantBytes.h"
#include "media/DrawPass.h"
#include "media/RasterizerStateList.h"
#include "media/RenderBuffer.h"
#include "media/ResourceBuffer.h"
#include "media/VertexListTypes.h"
#include "render/RenderSection.h"

namespace Effect {

namespace {

constexpr float twoPi = 6.2831855f;
// A drag of one pixel turns the eye by this part of a full turn.
constexpr float turnPerPixel = 0.0005f;
// These limits lie 0.001 short of 0 and of pi. At either end sin(polar) is 0, the eye stands
// straight above or below the target, and orbitOf could no longer read the azimuth back from the
// position.
constexpr float polarMin = 0.001f;
constexpr float polarMax = 3.1405928f;
// A free-view target never comes closer to the eye than this.
constexpr float freeViewNearest = 256;

float length3(const Float4& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

Float4 minus3(const Float4& a, const Float4& b) { return { a.x - b.x, a.y - b.y, a.z - b.z, 0 }; }

// The record a view was rendered from.
CameraControl::CameraParam usedParam(const CameraView& view)
{
    CameraControl::CameraParam camera;
    camera.eye = view.eye;
    camera.target = view.target;
    camera.up = view.up;
    camera.roll = view.roll;
    camera.focal = view.focal;
    return camera;
}

// The record is 14 floats: eye at 0 to 3, target at 4 to 7, up at 8 to 11, roll at 12 and focal at
// 13. toRecord must keep the same order, and dragCamera writes the first eight by index into the
// scene's camera.
CameraControl::CameraParam fromRecord(const Edit::CameraText::Record& record)
{
    CameraControl::CameraParam camera;
    camera.eye = { record[0], record[1], record[2], record[3] };
    camera.target = { record[4], record[5], record[6], record[7] };
    camera.up = { record[8], record[9], record[10], record[11] };
    camera.roll = record[12];
    camera.focal = record[13];
    return camera;
}

Edit::CameraText::Record toRecord(const CameraControl::CameraParam& camera)
{
    return { camera.eye.x, camera.eye.y, camera.eye.z, camera.eye.w, camera.target.x, camera.target.y, camera.target.z,
        camera.target.w, camera.up.x, camera.up.y, camera.up.z, camera.up.w, camera.roll, camera.focal };
}

// Null when the section's video context is not a Render::RenderSection. Callers test for this,
// since the scene and the effect chain are reached only through that type.
Render::RenderSection* renderSectionOf(RenderContext& section)
{
    return dynamic_cast<Render::RenderSection*>(&VideoContext::of(section));
}

// The camera object and the camera filters on the layers right below it. The end of the
// run comes when the walk has gone past them, so the chain starts from the camera's layer.
Render::RenderSection cameraChain(const Render::RenderSection& section)
{
    Render::RenderSection chain(section);
    if (chain.currentObject)
        chain.layerIndex = chain.currentObject->layer;
    chain.buildEffectChain(EffectBase::mediaCamera);
    return chain;
}

// Whether a camera filter of the chain may add a light to the frame's list: the lights
// do, and a script may do anything.
bool mayAddLights(const Render::RenderSection& chain)
{
    // A wrong yes costs only the clearing of two buffers. A wrong no is caught in controlVideo,
    // which looks at the light list again after the filters have run.
    if (!chain.chain)
        return false;
    return std::any_of(chain.chain->begin(), chain.chain->end(), [](const auto& element) {
        return std::any_of(element->effects.begin(), element->effects.end(), [](const auto& effect) {
            const EffectBase* e = effect.get();
            return !e->disable
                && (dynamic_cast<const CameraLight*>(e) || dynamic_cast<const CameraLightAmbient*>(e)
                    || dynamic_cast<const CameraScript*>(e));
        });
    });
}

void clearNormals(Media::RenderBuffer& target)
{
    target.getNormalBuffer().clear(0, 0, 0, -1);
    target.getNormalTransparentBuffer().clear(0, 0, 0, -1);
}

// Compares neighbours only, which is enough to show that all values are equal. An empty list and a
// single value count as the same.
bool allSame(const EffectItemNumber& item)
{
    return std::adjacent_find(item.values.begin(), item.values.end(), std::not_equal_to<>()) == item.values.end();
}

} // namespace

// positionGroup and rotationItem point at members of this very instance, so they are set in the
// constructor, which createInstance runs for every new object.
CameraControl::CameraControl()
    : MoveEffect(cameraControlName, typeControl, mediaVideo, mediaCamera, L"オブジェクト制御")
{
    positionGroup = &group;
    rotationItem = &roll;
}

std::shared_ptr<EffectBase> CameraControl::createInstance() { return std::make_shared<CameraControl>(); }

// ---------------------------------------------------------------------------
// Camera mathematics

float CameraControl::focalFor(float fieldOfView, float height)
{
    if (!(fieldOfView > 0))
        return 1024;
    return height * 0.5f / std::tan(fieldOfView * 0.5f * Matrix4::degreeToRadian);
}

// The roll is multiplied in after the view matrix, so it turns the picture about the line of sight
// and leaves the eye where it is. An eye that sits on its target has no direction to look in, so
// it looks along +z.
Matrix4 CameraControl::makeViewMatrix(const CameraParam& camera)
{
    Float4 target = camera.target;
    if (target.x == camera.eye.x && target.y == camera.eye.y && target.z == camera.eye.z)
        target.z += 1;
    const Matrix4 view = Matrix4::lookTo(camera.eye, minus3(target, camera.eye), camera.up);
    const float angle = camera.roll * Matrix4::degreeToRadian;
    const float c = std::cos(angle), s = std::sin(angle);
    Matrix4 rollMatrix = Matrix4::identity();
    rollMatrix.m[0][0] = c;
    rollMatrix.m[0][1] = s;
    rollMatrix.m[1][0] = -s;
    rollMatrix.m[1][1] = c;
    return view * rollMatrix;
}

// The view keeps the target as it was given, while the matrix uses one moved by 1 in z if it
// coincides with the eye. getCameraParam therefore returns the values that were passed in here.
void CameraControl::setCameraParam(CameraView& view, const CameraParam& camera, float width, float height)
{
    CameraParam used = camera;
    if (used.target.x == used.eye.x && used.target.y == used.eye.y && used.target.z == used.eye.z)
        used.target.z += 1;
    view.matrix = makeCameraMatrix(used, width, height);
    view.eye = camera.eye;
    view.target = camera.target;
    view.up = camera.up;
    view.focal = camera.focal;
    view.roll = camera.roll;
}

CameraControl::CameraParam CameraControl::getCameraParam(const CameraView& view) { return usedParam(view); }

// Clip w is the view depth and clip z the constant focal / 20, so depth z / w is 1 at the near
// plane and falls towards 0 far away; a focal of 1024 puts that plane at 51.2. At depth focal one
// unit covers one pixel. The minus sign turns the scene's downward y into clip space's upward y,
// and a width or height below 1 counts as 1.
Matrix4 CameraControl::makeCameraMatrix(const CameraParam& camera, float width, float height)
{
    Matrix4 projection;
    projection.m[0][0] = 2 * camera.focal / std::max(1.0f, width);
    projection.m[1][1] = -2 * camera.focal / std::max(1.0f, height);
    projection.m[2][3] = 1;
    projection.m[3][2] = camera.focal / 20;
    return makeViewMatrix(camera) * projection;
}

// Takes the picture rectangle at depth focal, where it measures width by height, back into the
// scene. Each result is a unit vector from the corner towards the eye, not away from it, in the
// order top left, top right, bottom right, bottom left.
void CameraControl::getFrustumCornerDirections(const CameraParam& camera, float width, float height, Float4 corners[4])
{
    const Matrix4 back = makeViewMatrix(camera).inverse();
    const Float4 eye = back.transform({ 0, 0, 0, 1 });
    const float hw = width / 2, hh = height / 2;
    const Float4 plane[4] = { { -hw, -hh, camera.focal, 1 }, { hw, -hh, camera.focal, 1 }, { hw, hh, camera.focal, 1 },
        { -hw, hh, camera.focal, 1 } };
    for (int i = 0; i < 4; ++i) {
        const Float4 corner = back.transform(plane[i]);
        Float4 d = minus3(eye, corner);
        const float n = length3(d);
        // With a length of 0 the zero vector is kept, which avoids a division by zero.
        if (n > 0)
            d = { d.x / n, d.y / n, d.z / n, 0 };
        corners[i] = d;
    }
}

std::string CameraControl::writeCameraParam(const CameraParam& camera)
{
    return Edit::CameraText::write(toRecord(camera));
}

// The record starts from the camera's present values, so an entry the reader leaves alone keeps
// its value. The camera is written back even when the result is false.
bool CameraControl::readCameraParam(CameraParam& camera, std::string_view text)
{
    Edit::CameraText::Record record = toRecord(camera);
    const bool taken = Edit::CameraText::read(text, record);
    camera = fromRecord(record);
    return taken;
}

// The polar angle is measured from the +y axis and the azimuth from +z towards +x. An eye at (0,
// 0, -1024) with its target at the origin gives polar pi / 2, azimuth pi and distance 1024;
// orbitEye turns these back into the same point.
CameraControl::Orbit CameraControl::orbitOf(const Float4& eye, const Float4& target)
{
    const Float4 d = minus3(eye, target);
    return { std::atan2(std::sqrt(d.x * d.x + d.z * d.z), d.y), std::atan2(d.x, d.z), length3(d) };
}

CameraControl::Orbit CameraControl::dragOrbit(Orbit orbit, int dx, int dy, bool control)
{
    // With control held only the distance changes, by 8 units a pixel and never below 4: from
    // 1024, a dy of -10 gives 944.
    if (control) {
        orbit.distance = std::max(4.0f, orbit.distance + static_cast<float>(dy) * 8);
        return orbit;
    }
    // 2000 pixels make a full turn. The azimuth may grow past it, as it is only used through sine
    // and cosine, but the polar angle must stay between its limits.
    orbit.azimuth += static_cast<float>(dx) * twoPi * turnPerPixel;
    orbit.polar = std::clamp(orbit.polar + static_cast<float>(dy) * twoPi * turnPerPixel, polarMin, polarMax);
    return orbit;
}

Float4 CameraControl::orbitEye(const Orbit& orbit, const Float4& target)
{
    const float sp = std::sin(orbit.polar);
    return { target.x + orbit.distance * sp * std::sin(orbit.azimuth),
        target.y + orbit.distance * std::cos(orbit.polar), target.z + orbit.distance * sp * std::cos(orbit.azimuth),
        1 };
}

// A target that is too near is pushed out along the same line of sight, so the picture's direction
// does not change. At 100 units k is 2.56 and the target lands 256 away; a target on the eye first
// moves 1 along z and then ends 256 in front.
Float4 CameraControl::freeViewTarget(const Float4& eye, Float4 target)
{
    target.w = 1;
    if (target.x == eye.x && target.y == eye.y && target.z == eye.z)
        target.z += 1;
    const Float4 d = minus3(target, eye);
    const float n = length3(d);
    if (n < freeViewNearest && n > 0) {
        const float k = freeViewNearest / n;
        target = { eye.x + d.x * k, eye.y + d.y * k, eye.z + d.z * k, 1 };
    }
    return target;
}

std::vector<CameraControl::Segment> CameraControl::groundGrid(float step, float range)
{
    std::vector<Segment> lines;
    // A step of 0 or less would never reach the end of the range.
    if (!(step > 0) || !(range >= 0) || !std::isfinite(step) || !std::isfinite(range))
        return lines;
    // Counted in double and compared before the cast, so a tiny step cannot overflow the int. A
    // range of 1000 with a step of 100 gives 21 positions and 42 lines. Above maxGridLines the
    // result is no grid at all, not a part of one.
    const double count = std::floor(2.0 * range / step) + 1;
    if (count > maxGridLines)
        return lines;
    const int n = static_cast<int>(count);
    lines.reserve(static_cast<size_t>(n) * 2);
    for (int i = 0; i < n; ++i) {
        const float u = -range + static_cast<float>(i) * step;
        lines.push_back({ { u, 0, -range, 1 }, { u, 0, range, 1 } });
        lines.push_back({ { -range, 0, u, 1 }, { range, 0, u, 1 } });
    }
    return lines;
}

// Appends one line as a flat band of two triangles, seven floats a vertex: clip position, then
// colour. The ends are projected, cut at the near plane, divided by w and widened in pixels, so
// the band is equally thick at any distance. It returns false and appends nothing if the line is
// wholly behind the near plane or has no length on the screen.
bool CameraControl::guideLine(std::vector<float>& vertices, const Matrix4& matrix, const Float4& p1, const Float4& p2,
    const float colour[4], float lineWidth, float width, float height)
{
    Float4 a = matrix.transform({ p1.x, p1.y, p1.z, 1 });
    Float4 b = matrix.transform({ p2.x, p2.y, p2.z, 1 });
    // Positive in front of the near plane, where clip w exceeds clip z.
    const float ka = a.z != 0 ? a.w / a.z - 1 : -1;
    const float kb = b.z != 0 ? b.w / b.z - 1 : -1;
    if (!(ka > 0) && !(kb > 0))
        return false;
    if (!(ka > 0) || !(kb > 0)) {
        // With matrices from makeCameraMatrix clip z is the same for both ends, so w / z changes
        // linearly along the line and the crossing is a plain ratio. With ka = 3 and kb = -1, t is
        // 0.75: the cut lies three quarters of the way from a to b. It replaces the end that is
        // behind the plane.
        const float t = ka / (ka - kb);
        const Float4 cut { a.x - (a.x - b.x) * t, a.y - (a.y - b.y) * t, a.z - (a.z - b.z) * t, a.w - (a.w - b.w) * t };
        (ka > 0 ? b : a) = cut;
    }
    // The division below needs a positive w; a point with w of 0 or less would be thrown to
    // infinity or mirrored.
    if (!(a.w > 0) || !(b.w > 0))
        return false;
    a = { a.x / a.w, a.y / a.w, 0, 1 };
    b = { b.x / b.w, b.y / b.w, 0, 1 };
    // The direction is measured in pixels, because clip units have different sizes across and down
    // unless the target is square.
    const float dx = (b.x - a.x) * width / 2, dy = (b.y - a.y) * height / 2;
    const float n = std::sqrt(dx * dx + dy * dy);
    if (!(n > 0) || !std::isfinite(n))
        return false;
    // A step of lineWidth pixels at right angles to the line, turned back into clip units. It is
    // taken to both sides, so a lineWidth of 1.5 draws a band 3 pixels wide.
    const float ox = lineWidth * -dy / n / (width / 2), oy = lineWidth * dx / n / (height / 2);
    const float alpha = colour[3];
    // The colour is multiplied by its alpha here: the grid's 0.4 at alpha 0.8 is stored as 0.32.
    const float rgba[4] = { colour[0] * alpha, colour[1] * alpha, colour[2] * alpha, alpha };
    const Float4 corners[6] = { { a.x - ox, a.y - oy }, { a.x + ox, a.y + oy }, { b.x - ox, b.y - oy },
        { b.x - ox, b.y - oy }, { a.x + ox, a.y + oy }, { b.x + ox, b.y + oy } };
    for (const Float4& c : corners)
        vertices.insert(vertices.end(), { c.x, c.y, 0, rgba[0], rgba[1], rgba[2], rgba[3] });
    return true;
}

// Collects all guide lines in one vertex list and draws them in a single pass over the target.
// Grid, focus axes and wireframe all go through view.matrix, the matrix the objects of the run are
// seen with.
void CameraControl::drawGuides(VideoContext& context, const CameraView& view)
{
    Render::RenderSection* render = dynamic_cast<Render::RenderSection*>(&context);
    if (!render || !render->scene || !context.target || !context.target->getTexture())
        return;
    Media::RenderBuffer& target = *context.target;
    const float width = static_cast<float>(target.width), height = static_cast<float>(target.height);
    std::vector<float> vertices;
    auto line = [&](const Float4& a, const Float4& b, const std::array<float, 4>& colour, float lineWidth) {
        guideLine(vertices, view.matrix, a, b, colour.data(), lineWidth, width, height);
    };
    if (context.cameraGrid)
        for (const Segment& segment : groundGrid(render->scene->gridStep, render->scene->gridRange))
            line(segment.a, segment.b, { 0.4f, 0.4f, 0.4f, 0.8f }, 1.0f);
    // A w above 0 marks a focus that is set. With focusObject on, the point looked at takes its
    // place.
    Float4 focus = view.focus;
    if (context.focusObject)
        focus = view.target;
    if (focus.w > 0) {
        // The three axis lines run a million units each way, so they look endless; guideLine cuts
        // off what lies behind the near plane.
        constexpr float far = 1000000;
        line({ focus.x - far, focus.y, focus.z, 1 }, { focus.x + far, focus.y, focus.z, 1 },
            { 0.4f, 0.15f, 0.15f, 0.4f }, 1.5f);
        line({ focus.x, focus.y, focus.z - far, 1 }, { focus.x, focus.y, focus.z + far, 1 },
            { 0.15f, 0.15f, 0.4f, 0.4f }, 1.5f);
        line({ focus.x, focus.y - far, focus.z, 1 }, { focus.x, focus.y + far, focus.z, 1 }, { 0.1f, 0.2f, 0.1f, 0.4f },
            1.5f);
    }
    if (view.freeView) {
        // The control's own camera as a wireframe seen from the scene's camera.
        CameraParam own;
        own.eye = view.ownEye;
        own.target = view.ownTarget;
        own.roll = view.roll;
        own.focal = view.focal;
        const Matrix4 back = makeViewMatrix(own).inverse();
        const float hw = width / 2, hh = height / 2;
        Float4 corners[4];
        const Float4 plane[4] = { { -hw, -hh, own.focal, 1 }, { hw, -hh, own.focal, 1 }, { hw, hh, own.focal, 1 },
            { -hw, hh, own.focal, 1 } };
        // The picture rectangle at distance focal from the own eye. Joined to the eye, its corners
        // form the pyramid of what that camera takes in.
        for (int i = 0; i < 4; ++i)
            corners[i] = back.transform(plane[i]);
        const std::array<float, 4> white { 1, 1, 1, 0.8f };
        line(own.eye, own.target, white, 1.5f);
        for (int i = 0; i < 4; ++i) {
            line(corners[i], corners[(i + 1) % 4], white, 1.0f);
            line(own.eye, corners[i], white, 1.5f);
        }
    }
    if (vertices.empty())
        return;
    // Asked for only now that there is something to draw, and before the blend and rasterizer
    // lists are used below.
    requireResources();
    Media::VertexListTrianglePosColor list;
    // The copy relies on the list's vertex being seven packed floats, in the order guideLine
    // writes them. Changing either side means changing the other.
    list.vertices.resize(vertices.size() / 7);
    std::memcpy(list.vertices.data(), vertices.data(), vertices.size() * sizeof(float));
    // The band corners are in clip coordinates already: the identity projection, alpha 1.
    Media::ConstantBytes constants(160, 0);
    const Matrix4 identity = Matrix4::identity();
    const float alpha = 1;
    // The matrix fills bytes 0 to 63 and the alpha follows at 64; the rest of the block stays
    // zero.
    std::memcpy(constants.data(), identity.m, 64);
    std::memcpy(constants.data() + 64, &alpha, 4);
    Media::runDrawPass({
        .place = "Effect::CameraControl::drawGuides",
        .target = target.getTexture(),
        .constantValues = { { 0, std::move(constants) } },
        .blend = blendStateList->get(Shader::BlendStateList::over),
        .rasterizer = rasterizerStateList->get(0),
        .list = &list,
    });
}

// ---------------------------------------------------------------------------
// The run

bool CameraControl::targetFollowsCamera(const RenderContext& section) const
{
    // The target is bound to the camera only if the layer value is the same at every point; an
    // animated layer number does not count. Layer numbers start at 1 and layerIndex at 0, so the
    // value 3 matches index 2.
    if (targetLayer.values.empty() || !allSame(targetLayer))
        return false;
    const int layer = static_cast<int>(std::trunc(targetLayer.valueAt(0)));
    return layer - 1 == section.layerIndex;
}

bool CameraControl::followLayer(RenderContext& section, int layer, Float4& position)
{
    // Finds where the object on a layer is drawn at this frame, its filters included, by building
    // its effect chain on a copy of the section. The position is written only on success, so
    // callers choose their own fallback.
    Render::RenderSection* render = renderSectionOf(section);
    if (!render || !render->scene || layer < 1)
        return false;
    auto object = Render::RenderSection::findObject(
        *render->scene, layer - 1, section.frame, Render::RenderSection::mediaVideo);
    // Only an object topped by an input effect can be followed, so a control on that layer gives
    // false.
    if (!object || Render::RenderSection::topEffect(*object)->type != typeInput)
        return false;
    Render::RenderSection probe(*render);
    probe.setCurrentObject(object);
    probe.buildEffectChain(Render::RenderSection::mediaVideo);
    const DrawRecord view = probe.getOutputView();
    position = { view.x, view.y, view.z, 1 };
    return true;
}

bool CameraControl::followLayerPosition(int layer, const RenderContext& section, std::array<double, 3>& position)
{
    Float4 found;
    // The lookup reads the section (a copy of it is moved to the followed object); the
    // section itself is left as it is.
    if (!followLayer(const_cast<RenderContext&>(section), layer, found))
        return false;
    position = { found.x, found.y, found.z };
    return true;
}

Float4 CameraControl::computeTarget(RenderContext& section) const
{
    const Float4 offset { static_cast<float>(targetX.getValue(section)), static_cast<float>(targetY.getValue(section)),
        static_cast<float>(targetZ.getValue(section)), 0 };
    // followLayer accepts no control, so a camera aimed at its own layer takes its own x, y and z.
    // The target then keeps a fixed offset from the eye and moves along with it.
    if (targetFollowsCamera(section))
        return { static_cast<float>(x.getValue(section)) + offset.x, static_cast<float>(y.getValue(section)) + offset.y,
            static_cast<float>(z.getValue(section)) + offset.z, 1 };
    Float4 followed { 0, 0, 0, 1 };
    const int layer = static_cast<int>(std::trunc(targetLayer.getValue(section)));
    // Layer 0, an empty layer or an object that cannot be followed leaves the origin, so the
    // offset alone becomes the target.
    if (!followLayer(section, layer, followed))
        followed = { 0, 0, 0, 1 };
    return { followed.x + offset.x, followed.y + offset.y, followed.z + offset.z, 1 };
}

// Builds the whole view first and puts it into the draw record last. controlVideo, addAnchors and
// getOutputView then read it from there and do not work the camera out again.
void CameraControl::preInputVideo(RenderContext& section)
{
    VideoContext& context = VideoContext::of(section);
    // The second call of the run (its end) finds the camera already in the record.
    if (context.drawRecord.camera)
        return;
    auto view = std::make_shared<CameraView>();
    // This runs on the walking thread while the object thread may still be sizing the
    // target for the frame: the target takes the scene's size, so that size is read instead.
    const float width = static_cast<float>(std::max(1, context.sceneWidth));
    const float height = static_cast<float>(std::max(1, context.sceneHeight));
    CameraParam own;
    own.eye = { static_cast<float>(x.getValue(section)), static_cast<float>(y.getValue(section)),
        static_cast<float>(z.getValue(section)), 1 };
    own.target = computeTarget(section);
    own.focal = focalFor(static_cast<float>(fieldOfView.getValue(section)), height);
    own.roll = static_cast<float>(roll.getValue(section));
    // own is the control's camera, used the one the picture is rendered from. They differ only in
    // free view, and the view carries both eyes and targets so that the guides can show the one
    // inside the other.
    CameraParam used = own;
    Render::RenderSection* render = renderSectionOf(section);
    // Free view also needs an anchor list, so a render without one uses the control's own camera
    // whatever the flag says.
    view->freeView = context.cameraFreeView && context.anchorList && render && render->scene;
    if (view->freeView)
        used = fromRecord(render->scene->cameraView);
    // makeViewMatrix would move a coinciding target by itself; doing it here as well makes the
    // stored target and the default focus agree with the matrix.
    if (used.target.x == used.eye.x && used.target.y == used.eye.y && used.target.z == used.eye.z)
        used.target.z += 1;
    view->matrix = makeCameraMatrix(used, width, height);
    view->eye = used.eye;
    view->target = used.target;
    view->up = used.up;
    view->focal = used.focal;
    view->roll = used.roll;
    view->ownEye = own.eye;
    view->ownTarget = own.target;
    // The focus follows the object of 焦点レイヤー point by point; where it names no layer
    // that can be followed, the point looked at.
    const std::array<float, 3> focus
        = focusLayer.getTargetPosition(section, used.target.x, used.target.y, used.target.z);
    view->depthFocus = { focus[0], focus[1], focus[2], 1 };
    context.drawRecord.cameraView = std::move(view);
}

// Called at both ends of the run. A record without a camera object means the start, which clears
// the layers and runs the filters' input step; a record with one means the end, which runs the
// finishing passes.
void CameraControl::controlVideo(RenderContext& section)
{
    VideoContext& context = VideoContext::of(section);
    Render::RenderSection* render = renderSectionOf(section);
    context.drawRecord.group.reset();
    std::shared_ptr<CameraView> view = context.drawRecord.cameraView;
    // The view comes from preInputVideo; without it there is no camera to set up or finish.
    if (!render || !context.target || !view)
        return;
    Media::RenderBuffer& target = *context.target;
    if (!context.drawRecord.camera) {
        // Start: the objects of this run find clear depth and translucent layers, and the
        // lights of the camera filters below join the frame's list.
        Render::RenderSection chain = cameraChain(*render);
        // Normals are written and read only when a light shines on the frame: a run without
        // one neither makes nor clears their two frame-sized buffers.
        const bool lit = !target.lights.empty() || mayAddLights(chain);
        // Depth is cleared to 0 because that is the farthest value: makeCameraMatrix gives 1 at
        // the near plane and less beyond it.
        if (target.getTexture()) {
            target.getDepthBuffer().clear(0, 0, 0, 0);
            target.getTransparentBuffer().clear(0, 0, 0, 0);
            target.getTransparentDepthBuffer().clear(0, 0, 0, 0);
            if (lit)
                clearNormals(target);
        }
        // Runs even when the target has no texture, so the filters still take their step; only the
        // clearing and drawing depend on a texture.
        chain.preInputVideo();
        // A filter that mayAddLights did not expect has added a light, so the normals are cleared
        // after all, still before any object of the run is drawn.
        if (!lit && !target.lights.empty() && target.getTexture())
            clearNormals(target);
        // The guides go under the objects of the run, which then cover them.
        if (context.anchorList)
            drawGuides(context, *view);
        return;
    }
    // End of the run.
    if (!target.getTexture())
        return;
    const float width = static_cast<float>(target.width), height = static_cast<float>(target.height);
    // The closing steps run in a fixed order on the same target: lighting if there is a light,
    // then the transparent pass, then the depth blur, and last the camera filters, which therefore
    // work on the finished picture.
    if (!target.lights.empty()) {
        Float4 corners[4];
        getFrustumCornerDirections(usedParam(*view), width, height, corners);
        drawLightingPass(context, target, corners, view->matrix);
    }
    drawTransparentPass(target);
    const float blur = static_cast<float>(depthBlur.getValue(section));
    // A blur of 0 or less skips the pass entirely.
    if (blur > 0)
        drawCameraPass(context, target, blur, view->matrix, view->depthFocus);
    cameraChain(*render).controlChain();
}

// ---------------------------------------------------------------------------
// Anchors and drags

bool CameraControl::canEditPosition(int index, const ObjectFrames& object) const
{
    // Eye and target offset are tested together, because one drag can write to all six items.
    const EffectItemNumber* items[6] = { &x, &y, &z, &targetX, &targetY, &targetZ };
    const size_t middle = object.middlePoints.size();
    // Between section points a value can be set only if the item does not move, so each may hold
    // one value at most.
    if (index == Anchor::AnchorItem::currentFrameIndex)
        return std::all_of(
            std::begin(items), std::end(items), [](const EffectItemNumber* item) { return item->values.size() <= 1; });
    // At a middle point an item needs either a single value or one for each point, start and end
    // included: with 2 middle points that is 1 or 4 values. The start, index 0, and the end,
    // middle + 1, pass without a test.
    if (index >= 1 && static_cast<size_t>(index) <= middle)
        return std::all_of(std::begin(items), std::end(items), [middle](const EffectItemNumber* item) {
            return item->values.size() <= 1 || item->values.size() == middle + 2;
        });
    return true;
}

Float4 CameraControl::screenOffsetToLocal(
    const Matrix4& matrix, const Float4& point, float dx, float dy, float viewWidth, float viewHeight)
{
    const Float4 clip = matrix.transform({ point.x, point.y, point.z, 1 });
    // A point at or behind the eye, or a view without size, gives a zero offset, so a drag there
    // moves nothing.
    if (!(clip.w > 0) || !(viewWidth > 0) || !(viewHeight > 0))
        return {};
    // The point is shifted in clip space at unchanged depth, so it stays under the pointer. In a
    // view 1920 wide, a dx of 96 is 0.1 of clip range; times a w of 1000 that adds 100 to clip x.
    // Screen y runs down and clip y up, hence the minus.
    const Float4 moved { clip.x + 2 * dx / viewWidth * clip.w, clip.y - 2 * dy / viewHeight * clip.w, clip.z, clip.w };
    const Float4 back = matrix.inverse().transform(moved);
    if (back.w == 0)
        return {};
    return { back.x / back.w - point.x, back.y / back.w - point.y, back.z / back.w - point.z, 0 };
}

// Records the camera's state in an anchor at the start of the run. dragCamera later works from
// that anchor alone, without a render section to evaluate the items in.
void CameraControl::addAnchors(RenderContext& section, int width, int height)
{
    VideoContext& context = VideoContext::of(section);
    // Anchors belong to the start of the run, whose record has no camera yet.
    if (!context.anchorList || displayLock || context.layerLocked || context.drawRecord.camera)
        return;
    const std::shared_ptr<CameraView>& view = context.drawRecord.cameraView;
    if (!view)
        return;
    Anchor::AnchorSink& list = *context.anchorList;
    // Drags act on the camera that is being looked through: the scene's in free view, otherwise
    // the control's own.
    const Float4 eye = view->freeView ? view->eye : view->ownEye;
    const Float4 target = view->freeView ? view->target : view->ownTarget;
    if (context.focusObject)
        list.addPoint(Anchor::AnchorSink::PointKind::point3D, *this, Anchor::AnchorItem::currentFrameIndex, target,
            view->matrix, 0);
    // The anchor stands for a section point only if the frame is exactly on one: an offset of 0
    // gives that section's index, and a frame at or past the end gives sectionCount(). Anywhere in
    // between it stands for the current frame.
    int index = Anchor::AnchorItem::currentFrameIndex;
    if (section.object) {
        if (section.frame >= section.object->end)
            index = section.object->sectionCount();
        else if (section.position.offset == 0)
            index = section.position.sectionIndex;
    }
    const bool editable = !section.object || canEditPosition(Anchor::AnchorItem::currentFrameIndex, *section.object);
    // The last argument is 0 in free view, 1 if the current frame can be edited and 2 if it
    // cannot.
    list.addMarker(*this, cameraMarkerIndex, view->freeView ? 0 : (editable ? 1 : 2));
    // The sink may return no anchor, and then there is nothing to fill in.
    Anchor::AnchorItem* anchor = list.addCamera(*this, index, cameraAnchorFlags);
    if (!anchor)
        return;
    anchor->matrix = view->matrix;
    anchor->point = anchor->current = target;
    anchor->camera.targetOffset = { static_cast<float>(targetX.getValue(section)),
        static_cast<float>(targetY.getValue(section)), static_cast<float>(targetZ.getValue(section)), 1 };
    anchor->camera.target = target;
    const Orbit orbit = orbitOf(eye, target);
    anchor->camera.polar = orbit.polar;
    anchor->camera.azimuth = orbit.azimuth;
    anchor->camera.distance = orbit.distance;
    anchor->camera.freeView = view->freeView;
    // Tells dragCamera to move the eye and leave the offset alone, since the target follows the
    // eye. Free view drags the scene's camera, so the binding does not matter there.
    anchor->camera.bound = !view->freeView && targetFollowsCamera(section);
    // In free view the real camera is one more thing in the scene: its eye gets the
    // position anchors of any placed object.
    if (view->freeView)
        collectAnchors(*this, section, width, height);
}

DrawRecord CameraControl::getOutputView(RenderContext& section)
{
    VideoContext& context = VideoContext::of(section);
    // A copy, so the section's own record does not take on the eye's position.
    DrawRecord view = context.drawRecord;
    view.x += static_cast<float>(x.getValue(section));
    view.y += static_cast<float>(y.getValue(section));
    view.z += static_cast<float>(z.getValue(section));
    // Before the run's first step the record carries this run's view but not yet the
    // camera object that makes the matrices use it.
    if (view.cameraView && !view.camera)
        if (Render::RenderSection* render = renderSectionOf(section))
            view.camera = render->currentObject;
    return view;
}

bool CameraControl::anchorEvent(Anchor::AnchorEvent& event)
{
    switch (event.kind) {
    case cameraDragKind:
        dragCamera(event);
        return true;
    case Anchor::AnchorEvent::kindSelect:
        // Selecting the camera marker switches the view if the event brings a callback for it, and
        // is then still handled as an ordinary selection.
        if (event.anchor && event.anchor->index == cameraMarkerIndex && event.toggleCameraView)
            event.toggleCameraView();
        return handleAnchorEvent(event);
    default:
        // Drags of the eye's anchors, clicks on section points and keypad commands are
        // those of any placed object.
        return handleAnchorEvent(event);
    }
}

// Turns a mouse drag into a new camera, in one of two places: the scene's free-view record or the
// control's x, y, z and target offsets. A plain drag turns the eye about the target, control
// changes the distance, and shift slides eye and target together.
void CameraControl::dragCamera(Anchor::AnchorEvent& event)
{
    if (!event.anchor || !event.object)
        return;
    Anchor::AnchorItem& anchor = *event.anchor;
    Anchor::AnchorItem::Camera& camera = anchor.camera;
    const int at = anchor.index;
    std::array<float, 14>* scene = event.sceneCamera ? event.sceneCamera() : nullptr;
    // Without a scene camera to write to, a free-view anchor is dragged like the control's own
    // camera.
    const bool freeView = camera.freeView && scene;
    const bool editable = canEditPosition(at, *event.object);
    // Pixels of the preview's view, or of the scene where the event comes from elsewhere.
    const float viewWidth = event.list ? event.list->viewportWidth() : event.sceneWidth;
    const float viewHeight = event.list ? event.list->viewportHeight() : event.sceneHeight;
    if (camera.bound && !freeView) {
        if (!editable)
            return;
        Float4 move;
        // Control moves the eye along its line of sight, 8 units a pixel: the offset is scaled to
        // unit length, and a dy of -10 moves 80 units towards the target. A zero offset has no
        // direction, so +z stands in, the way the camera then looks.
        if (event.control) {
            Float4 e = camera.targetOffset;
            if (e.x == 0 && e.y == 0 && e.z == 0)
                e = { 0, 0, 1, 0 };
            const float n = length3(e);
            const float k = -static_cast<float>(event.dy) * 8 / n;
            move = { e.x * k, e.y * k, e.z * k, 0 };
        } else {
            // The camera moves against the pointer, so the scene seems to be pulled along with it.
            move = screenOffsetToLocal(anchor.matrix, camera.target, static_cast<float>(-event.dx),
                static_cast<float>(-event.dy), viewWidth, viewHeight);
        }
        // Only the eye is changed, and by a difference: the target is eye plus offset and moves by
        // the same amount.
        x.addValueAtTarget(at, *event.object, move.x);
        y.addValueAtTarget(at, *event.object, move.y);
        z.addValueAtTarget(at, *event.object, move.z);
        return;
    }
    // The orbit is read from the anchor and stored back below, so the next event of the same drag
    // goes on from this one without a new render.
    Orbit orbit { camera.polar, camera.azimuth, camera.distance };
    if (event.shift) {
        const Float4 d = screenOffsetToLocal(anchor.matrix, camera.target, static_cast<float>(-event.dx),
            static_cast<float>(-event.dy), viewWidth, viewHeight);
        // Offset and target shift by the same step, which keeps their difference, the followed
        // position, unchanged.
        camera.targetOffset
            = { camera.targetOffset.x + d.x, camera.targetOffset.y + d.y, camera.targetOffset.z + d.z, 1 };
        camera.target = { camera.target.x + d.x, camera.target.y + d.y, camera.target.z + d.z, 1 };
    } else {
        orbit = dragOrbit(orbit, event.dx, event.dy, event.control);
        camera.polar = orbit.polar;
        camera.azimuth = orbit.azimuth;
        camera.distance = orbit.distance;
    }
    // The eye is always worked out from the target, so after a shift drag it has moved just as far
    // as the target, with the same angles and distance.
    const Float4 eye = orbitEye(orbit, camera.target);
    if (freeView) {
        // Only eye and target are written; up, roll and focal of the scene's camera stay. The
        // pushed-out target goes into the scene alone, while the anchor keeps the orbit's own
        // centre.
        const Float4 target = freeViewTarget(eye, camera.target);
        (*scene)[0] = eye.x;
        (*scene)[1] = eye.y;
        (*scene)[2] = eye.z;
        (*scene)[3] = 1;
        (*scene)[4] = target.x;
        (*scene)[5] = target.y;
        (*scene)[6] = target.z;
        (*scene)[7] = 1;
        return;
    }
    if (!editable)
        return;
    x.setValueAtTarget(at, *event.object, eye.x);
    y.setValueAtTarget(at, *event.object, eye.y);
    z.setValueAtTarget(at, *event.object, eye.z);
    // Turning and zooming leave the target in place, so the offsets are written only after a shift
    // drag. What is stored is the offset, not the target, because computeTarget adds the followed
    // position again.
    if (event.shift) {
        targetX.setValueAtTarget(at, *event.object, camera.targetOffset.x);
        targetY.setValueAtTarget(at, *event.object, camera.targetOffset.y);
        targetZ.setValueAtTarget(at, *event.object, camera.targetOffset.z);
    }
}

} // namespace Effect
