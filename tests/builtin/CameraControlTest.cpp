// The camera control's mathematics (projection, view plane corners, the drags of its
// anchor, the ground grid), the scene camera's text in any locale, the camera lights'
// records, and the undo of a camera drag.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <string>

#include "EditCommandSupport.h"
#include "builtin/control/CameraControl.h"
#include "builtin/control/CameraLight.h"
#include "builtin/control/CameraLightAmbient.h"
#include "builtin/control/CameraLightBloom.h"
#include "builtin/control/CameraOption.h"
#include "edit/CameraText.h"
#include "effect/anchor/AnchorEvent.h"
#include "effect/context/VideoContext.h"
#include "foundation/Log.h"

namespace {

using Effect::CameraControl;
using Effect::Float4;

// The point's x, y and z, each within the tolerance of the expected one's.
void expectNearPoint(const Float4& actual, const Float4& expected, double tolerance)
{
    // w is not compared, so the same helper serves points (w 1) and offsets (w 0).
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

constexpr float pi = 3.14159265f;

// Pixel of a world point for a target of w × h through the camera matrix.
std::pair<float, float> pixelOf(const CameraControl::CameraParam& camera, float w, float h, Float4 p)
{
    // Dividing by w gives clip coordinates from -1 to 1 across the target. Clip y points up while
    // pixel rows count down, hence the 1 - y. For the default camera and the point (40, 20, 0) on
    // 200 × 100, clip (0.4, -0.4) becomes pixel (140, 70), so a larger world y lies lower on the
    // screen. The point must not lie in the eye's own plane, where w is 0.
    const Float4 c = CameraControl::makeCameraMatrix(camera, w, h).transform({ p.x, p.y, p.z, 1 });
    return { (c.x / c.w + 1) * w / 2, (1 - c.y / c.w) * h / 2 };
}

TEST(CameraControlTest, TheCameraMatrixPutsKnownPointsOnTheirPixels)
{
    struct Case {
        const char* name;
        Float4 eye, target;
        // Roll is in degrees. A field of view of 0 selects the default focal distance of 1024.
        float roll, fieldOfView;
        Float4 point;
        float px, py; // worked out by hand for a 200 × 100 target
    };
    // The view's centre is pixel (100, 50), and a point's offset from it is its sideways distance
    // times focal / depth. At half the distance, x 40 gives 40 × 1024 / 512 = 80, so pixel 180; at
    // depth 2048 it gives 20, so pixel 120.
    const Case cases[] = {
        // One unit is one pixel on the plane 1024 in front of the default eye.
        { "default camera", { 0, 0, -1024, 1 }, { 0, 0, 0, 1 }, 0, 0, { 40, 20, 0, 1 }, 140, 70 },
        { "half the distance doubles", { 0, 0, -512, 1 }, { 0, 0, 0, 1 }, 0, 0, { 40, 20, 0, 1 }, 180, 90 },
        { "twice the distance halves", { 0, 0, -1024, 1 }, { 0, 0, 0, 1 }, 0, 0, { 40, 20, 1024, 1 }, 120, 60 },
        // Roll 90: view (x, y) becomes (-y, x).
        { "roll 90", { 0, 0, -1024, 1 }, { 0, 0, 0, 1 }, 90, 0, { 40, 20, 0, 1 }, 80, 90 },
        { "roll -90", { 0, 0, -1024, 1 }, { 0, 0, 0, 1 }, -90, 0, { 40, 20, 0, 1 }, 120, 10 },
        // From +x looking along -x the screen's right is world +z.
        { "from the right", { 1024, 0, 0, 1 }, { 0, 0, 0, 1 }, 0, 0, { 0, 20, 40, 1 }, 140, 70 },
        { "moved eye and target", { 300, -100, -1024, 1 }, { 300, -100, 0, 1 }, 0, 0, { 340, -80, 0, 1 }, 140, 70 },
        // 90 degrees on 100 rows: focal 50, so a point 50 in front is at its pixel size.
        { "field of view 90", { 0, 0, -1024, 1 }, { 0, 0, 0, 1 }, 0, 90, { 40, 20, -974, 1 }, 140, 70 },
        // Target on the eye: the camera looks along +z.
        { "target on the eye", { 0, 0, -1024, 1 }, { 0, 0, -1024, 1 }, 0, 0, { 40, 20, 0, 1 }, 140, 70 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CameraControl::CameraParam camera;
        camera.eye = c.eye;
        camera.target = c.target;
        camera.roll = c.roll;
        // The focal distance is measured in pixels, so the height given here must be the target
        // height given to pixelOf below; otherwise the field of view case would be scaled wrongly.
        camera.focal = CameraControl::focalFor(c.fieldOfView, 100);
        const auto [px, py] = pixelOf(camera, 200, 100, c.point);
        EXPECT_NEAR(px, c.px, 0.01);
        EXPECT_NEAR(py, c.py, 0.01);
    }
}

TEST(CameraControlTest, FocalDistanceAndDepthFollowTheFieldOfView)
{
    // A field of view of zero or less has no usable tangent and falls back to 1024, whatever the
    // height. Otherwise the focal distance is half the height over the tangent of half the angle:
    // 540 / tan 45° = 540 for 1080 rows.
    EXPECT_FLOAT_EQ(CameraControl::focalFor(0, 1080), 1024);
    EXPECT_FLOAT_EQ(CameraControl::focalFor(-5, 1080), 1024);
    EXPECT_NEAR(CameraControl::focalFor(90, 1080), 540, 0.01);
    // Depth is 1 on the near plane (focal / 20 in front of the eye) and falls with distance.
    CameraControl::CameraParam camera;
    const auto m = CameraControl::makeCameraMatrix(camera, 200, 100);
    // The default focal distance of 1024 puts the near plane 1024 / 20 = 51.2 in front of the eye
    // at z -1024.
    const Float4 near = m.transform({ 0, 0, -1024 + 51.2f, 1 });
    const Float4 far = m.transform({ 0, 0, 1024, 1 });
    EXPECT_NEAR(near.z / near.w, 1, 1e-5);
    // Depth is the near distance over the distance from the eye. The point at z 1024 is 2048 away,
    // so 51.2 / 2048 = 0.025. Nearer points therefore have the larger depth, which matters to any
    // depth comparison.
    EXPECT_NEAR(far.z / far.w, 0.025, 1e-6);
}

TEST(CameraControlTest, FrustumCornersPointFromTheViewPlaneToTheEye)
{
    CameraControl::CameraParam camera;
    Float4 corners[4];
    CameraControl::getFrustumCornerDirections(camera, 200, 100, corners);
    const float hw = 100, hh = 50, f = 1024;
    const float n = std::sqrt(hw * hw + hh * hh + f * f);
    // Each direction is the eye minus a corner of the view plane at z 0, divided by its length n.
    // The first belongs to the corner (-100, -50, 0): (0, 0, -1024) minus it is (100, 50, -1024).
    // As y grows downwards on the screen, the order is top left, top right, bottom right, bottom
    // left.
    const Float4 expected[4] = { { hw / n, hh / n, -f / n, 0 }, { -hw / n, hh / n, -f / n, 0 },
        { -hw / n, -hh / n, -f / n, 0 }, { hw / n, -hh / n, -f / n, 0 } };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(corners[i].x, expected[i].x, 1e-5);
        EXPECT_NEAR(corners[i].y, expected[i].y, 1e-5);
        EXPECT_NEAR(corners[i].z, expected[i].z, 1e-5);
    }
}

TEST(CameraControlTest, OrbitDragsTurnZoomAndStayClearOfThePoles)
{
    struct Case {
        const char* name;
        CameraControl::Orbit start;
        int dx, dy;
        bool control;
        CameraControl::Orbit expected;
    };
    // Radians turned by one pixel of drag: a full turn takes 2000 pixels, and 100 pixels give
    // 0.31416.
    const float step = 6.2831855f * 0.0005f;
    // Each Orbit lists polar angle, azimuth and distance. The polar angle is kept 0.001 away from
    // 0 and from pi, because at a pole the azimuth no longer determines a direction. With control
    // held only dy counts: 500 + 10 × 8 = 580, and the sideways 5 changes nothing; 500 - 1000 × 8
    // would be negative and stops at 4.
    const Case cases[] = {
        { "100 pixels down turns the polar angle by 0.31416", { 1, 0, 500 }, 0, 100, false, { 1.31416f, 0, 500 } },
        { "sideways turns the azimuth", { 1, 0.5f, 500 }, 40, 0, false, { 1, 0.5f + 40 * step, 500 } },
        { "never past the upper pole", { 0.1f, 0, 500 }, 0, -1000, false, { 0.001f, 0, 500 } },
        { "never past the lower pole", { 3, 0, 500 }, 0, 1000, false, { 3.1405928f, 0, 500 } },
        { "control moves away by 8 a pixel", { 1, 0, 500 }, 5, 10, true, { 1, 0, 580 } },
        { "control never closer than 4", { 1, 0, 500 }, 0, -1000, true, { 1, 0, 4 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto o = CameraControl::dragOrbit(c.start, c.dx, c.dy, c.control);
        EXPECT_NEAR(o.polar, c.expected.polar, 1e-5);
        EXPECT_NEAR(o.azimuth, c.expected.azimuth, 1e-5);
        EXPECT_NEAR(o.distance, c.expected.distance, 1e-3);
    }
}

TEST(CameraControlTest, TheOrbitOfAnEyeGivesTheEyeBack)
{
    struct Case {
        Float4 eye, target;
        float polar, azimuth;
    };
    // The polar angle is measured from +y and the azimuth from +z towards +x. An eye at -z
    // therefore has azimuth pi, one at +x has pi / 2, and one straight along -y has polar angle pi
    // with an azimuth of 0. The -1 entries mark a slanted eye whose angles are not given; for it
    // only the way back to the eye is checked.
    const Case cases[] = {
        { { 0, 0, -1024, 1 }, { 0, 0, 0, 1 }, pi / 2, pi },
        { { 1024, 0, 0, 1 }, { 0, 0, 0, 1 }, pi / 2, pi / 2 },
        { { 10, -500, 20, 1 }, { 10, 0, 20, 1 }, pi, 0 },
        { { 300, 200, -100, 1 }, { -50, 30, 60, 1 }, -1, -1 },
    };
    for (const auto& c : cases) {
        const auto orbit = CameraControl::orbitOf(c.eye, c.target);
        if (c.polar >= 0) {
            EXPECT_NEAR(orbit.polar, c.polar, 1e-5);
            // pi and -pi are the same direction, and rounding may give either sign, so only the
            // size of the azimuth is compared.
            EXPECT_NEAR(std::abs(orbit.azimuth), c.azimuth, 1e-5);
        }
        // orbitEye must undo orbitOf for the same target, since a drag turns the eye into an
        // orbit, changes that and turns it back. Without this even a drag of no pixels would move
        // the camera.
        const Float4 eye = CameraControl::orbitEye(orbit, c.target);
        expectNearPoint(eye, c.eye, 1e-2);
    }
}

TEST(CameraControlTest, FreeViewTargetsStayAtLeast256FromTheEye)
{
    struct Case {
        const char* name;
        Float4 eye, target, expected;
    };
    // The target moves along its own line of sight, so the view direction stays: from the eye at z
    // -100 it goes to -100 + 256 = 156. With the target on the eye there is no direction to keep,
    // and +z is taken, giving 5 + 256 = 261.
    const Case cases[] = {
        { "far enough stays", { 0, 0, -1024, 1 }, { 0, 0, 0, 1 }, { 0, 0, 0, 1 } },
        { "closer is pushed back", { 0, 0, -100, 1 }, { 0, 0, 0, 1 }, { 0, 0, 156, 1 } },
        { "on the eye looks along z", { 5, 5, 5, 1 }, { 5, 5, 5, 1 }, { 5, 5, 261, 1 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Float4 t = CameraControl::freeViewTarget(c.eye, c.target);
        expectNearPoint(t, c.expected, 1e-3);
    }
}

TEST(CameraControlTest, PanningMovesThePointUnderTheCursorWithIt)
{
    // A 200 × 100 view of the default camera: at depth 1024 one pixel is one unit, and at
    // twice the distance two.
    CameraControl::CameraParam camera;
    const auto m = CameraControl::makeCameraMatrix(camera, 200, 100);
    struct Case {
        Float4 point;
        float dx, dy;
        Float4 expected;
    };
    // The expected values are offsets, not positions, hence their w of 0. The third point is 2048
    // from the eye, so one pixel covers 2048 / 1024 = 2 units, and a drag of (10, 5) pixels moves
    // it by (20, 10), wherever on the screen it starts.
    const Case cases[] = {
        { { 0, 0, 0, 1 }, 10, 0, { 10, 0, 0, 0 } },
        { { 0, 0, 0, 1 }, 0, -7, { 0, -7, 0, 0 } },
        { { 30, 10, 1024, 1 }, 10, 5, { 20, 10, 0, 0 } },
    };
    for (const auto& c : cases) {
        const Float4 d = CameraControl::screenOffsetToLocal(m, c.point, c.dx, c.dy, 200, 100);
        expectNearPoint(d, c.expected, 1e-2);
    }
}

TEST(CameraControlTest, TheGroundGridRefusesStepsThatNeverEnd)
{
    struct Case {
        const char* name;
        float step, range;
        size_t lines;
    };
    // The grid has two lines for each multiple of the step within the range on both sides of 0. A
    // step beyond the range leaves only the pair through 0. A step of 0, a negative one or a NaN
    // would never carry a loop to its end. Step 0.001 over 100000 would need some 400 million
    // lines, and at that size a float no longer changes when 0.001 is added. Refused input gives
    // an empty grid.
    const Case cases[] = {
        { "step 100 over 200", 100, 200, 10 }, // u = -200, -100, 0, 100, 200, two lines each
        { "step larger than the range", 1000, 200, 2 },
        { "step 0", 0, 200, 0 },
        { "negative step", -50, 200, 0 },
        { "not a number", std::nanf(""), 200, 0 },
        { "negative range", 10, -5, 0 },
        { "too many lines", 0.001f, 100000, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto grid = CameraControl::groundGrid(c.step, c.range);
        EXPECT_EQ(grid.size(), c.lines);
        if (c.lines == 10) {
            EXPECT_FLOAT_EQ(grid[0].a.x, -200);
            EXPECT_FLOAT_EQ(grid[0].a.z, -200);
            EXPECT_FLOAT_EQ(grid[0].b.z, 200);
            EXPECT_FLOAT_EQ(grid[9].a.z, 200);
            EXPECT_FLOAT_EQ(grid[9].a.x, -200);
        }
    }
}

TEST(CameraControlTest, GuideLinesAreCutAtTheNearPlane)
{
    // The default camera on a 200 × 100 target: the near plane lies at z = -1024 + 51.2.
    const auto m = CameraControl::makeCameraMatrix(CameraControl::CameraParam {}, 200, 100);
    const float white[4] = { 1, 1, 1, 0.5f };
    struct Case {
        const char* name;
        Float4 a, b;
        bool drawn;
        float ax, bx; // clip x of the band's ends (its centre line)
    };
    // Clip x is the pixel offset from the centre over half the width, so x 50 at depth 1024 gives
    // 50 / 100 = 0.5. In the crossing case the cut end lies 51.2 from the eye, and 40 × 1024 /
    // 51.2 / 100 = 8. Without the cut, an end behind the eye would have a negative w and be
    // mirrored by the division.
    const Case cases[] = {
        { "in front", { -50, 0, 0, 1 }, { 50, 0, 0, 1 }, true, -0.5f, 0.5f },
        { "behind the eye", { -50, 0, -2000, 1 }, { 50, 0, -1500, 1 }, false, 0, 0 },
        // From z 0 (one unit a pixel) back to behind the eye: the far end is cut at the
        // near plane, 51.2 in front of the eye, where x 40 + (z - 0)·0 stays 40 units but
        // is 20 times larger on the screen.
        { "crossing the near plane", { 40, 0, 0, 1 }, { 40, 0, -2048, 1 }, true, 0.4f, 8 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> vertices;
        // A line wholly behind the near plane returns false and must leave the vertex list empty.
        EXPECT_EQ(CameraControl::guideLine(vertices, m, c.a, c.b, white, 1.5f, 200, 100), c.drawn);
        if (!c.drawn) {
            EXPECT_TRUE(vertices.empty());
            continue;
        }
        // A band is two triangles, so six vertices, each of seven floats: three of position, then
        // four of colour. This must hold before the fixed indexes below are read: 7 is the x of
        // vertex 1, 14 that of vertex 2 and 35 that of vertex 5.
        ASSERT_EQ(vertices.size(), 6u * 7u);
        // Vertices 0 and 1 straddle the first end, 2 and 5 the second; colour premultiplied.
        EXPECT_NEAR((vertices[0] + vertices[7]) / 2, c.ax, 1e-3);
        EXPECT_NEAR((vertices[14] + vertices[35]) / 2, c.bx, 1e-2);
        // White at alpha 0.5 is stored as 0.5 in its red channel, because the colour is already
        // multiplied by its alpha; index 6 is the alpha itself.
        EXPECT_FLOAT_EQ(vertices[3], 0.5f);
        EXPECT_FLOAT_EQ(vertices[6], 0.5f);
    }
    // The band is 1.5 pixels either side of the line: 3 pixels of 100 rows in clip units.
    std::vector<float> vertices;
    CameraControl::guideLine(vertices, m, { -50, 0, 0, 1 }, { 50, 0, 0, 1 }, white, 1.5f, 200, 100);
    // The line is level, so its thickness shows in y alone: vertex 1's y minus vertex 0's. One
    // pixel of 100 rows is 2 / 100 in clip units, so 3 pixels are 0.06.
    EXPECT_NEAR(vertices[8] - vertices[1], 2 * 1.5f / 50, 1e-5);
}

// Restores the locale a test changed.
class LocaleGuard {
public:
    // A null locale name only asks for the current setting. The answer is copied into a string
    // because a later setlocale call may overwrite the buffer it points to.
    LocaleGuard()
        : saved_(std::setlocale(LC_ALL, nullptr))
    {
    }
    // The locale belongs to the whole process, so it is put back on every way out of the test;
    // tests that run afterwards would otherwise format numbers differently.
    ~LocaleGuard() { std::setlocale(LC_ALL, saved_.c_str()); }

private:
    std::string saved_;
};

TEST(CameraControlTest, TheSceneCameraTextIsTheSameInEveryLocale)
{
    LocaleGuard guard;
    const char* locales[] = { "C", "de_DE.UTF-8", "fr_FR.UTF-8", "C.UTF-8" };
    int commaLocales = 0;
    for (const char* locale : locales) {
        // setlocale returns null for a locale that is not installed and leaves the current one as
        // it was, so going on would only test the previous locale again.
        if (!std::setlocale(LC_ALL, locale))
            continue; // not installed here; "C" always is
        SCOPED_TRACE(locale);
        // The comparison adds 1 when the locale writes decimals with a comma. Those locales are
        // the ones that matter here, since a decimal comma could not be told from the comma
        // between the numbers.
        commaLocales += std::string(std::localeconv()->decimal_point) == ",";
        CameraControl::CameraParam camera;
        camera.eye = { 1.5f, -2.25f, -900, 1 };
        camera.target = { 0, 10.125f, 3, 1 };
        const std::string text = CameraControl::writeCameraParam(camera);
        EXPECT_EQ(text, "1.500000,-2.250000,-900.000000,0.000000,10.125000,3.000000");
        CameraControl::CameraParam read;
        EXPECT_TRUE(CameraControl::readCameraParam(read, text));
        // Exact comparison works because 1.5, -2.25 and 10.125 are exact in binary and need no
        // more than the six decimals written.
        EXPECT_EQ(read.eye.x, 1.5f);
        EXPECT_EQ(read.eye.y, -2.25f);
        EXPECT_EQ(read.target.y, 10.125f);
        // The default camera is written as an empty text, which the reader in turn accepts as the
        // default camera.
        EXPECT_EQ(CameraControl::writeCameraParam(CameraControl::CameraParam {}), "");
    }
    if (commaLocales == 0)
        std::printf("note: no comma-decimal locale is installed; only the C conventions were checked\n");
}

TEST(CameraControlTest, MalformedCameraTextGivesTheDefaultCameraAndAWarning)
{
    struct Case {
        const char* name;
        const char* text;
        // The expected return value. Empty and blank texts count as taken although they give the
        // default camera too, so the return value, not the camera, tells a refusal apart.
        bool taken;
        float eyeX, eyeZ, targetZ;
    };
    // Blanks around a number are allowed, but each part must otherwise be one finite number that
    // fits a float, and there must be exactly six. Decimal commas split six numbers into twelve
    // parts, and 1e99 is beyond the float maximum of about 3.4e38.
    const Case cases[] = {
        { "empty", "", true, 0, -1024, 0 },
        { "blanks", "  ", true, 0, -1024, 0 },
        { "six numbers with blanks", " 1, 2 ,3,4,5,6 ", true, 1, 3, 6 },
        { "three parts", "1,2,3", false, 0, -1024, 0 },
        { "seven parts", "1,2,3,4,5,6,7", false, 0, -1024, 0 },
        { "third does not parse", "1,2,x,4,5,6", false, 0, -1024, 0 },
        { "comma decimals", "1,5,2,5,3,5,4,5,5,5,6,5", false, 0, -1024, 0 },
        { "trailing letters", "1,2,3,4,5,6abc", false, 0, -1024, 0 },
        { "empty part", "1,2,,4,5,6", false, 0, -1024, 0 },
        { "infinite", "1,2,inf,4,5,6", false, 0, -1024, 0 },
        { "not a number", "1,2,nan,4,5,6", false, 0, -1024, 0 },
        { "out of float range", "1,2,1e99,4,5,6", false, 0, -1024, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CameraControl::CameraParam camera;
        camera.eye = { 7, 7, 7, 1 }; // a record that held another camera before
        camera.target = { 8, 8, 8, 1 };
        camera.focal = 500;
        EXPECT_EQ(CameraControl::readCameraParam(camera, c.text), c.taken);
        // A refused text leaves nothing behind: "1,2,x,4,5,6" gives an eye x of 0, neither the 1
        // already parsed nor the 7 held before.
        EXPECT_EQ(camera.eye.x, c.eyeX);
        EXPECT_EQ(camera.eye.z, c.eyeZ);
        EXPECT_EQ(camera.target.z, c.targetZ);
        EXPECT_EQ(camera.focal, 500); // only the eye and the target come from the text
    }
}

TEST(CameraControlTest, LightRecordsCarryDirectionColourAndShadowRange)
{
    struct Case {
        const char* name;
        float latitude, longitude, tilt, brightness;
        bool shadow;
        Float4 direction;
        float colour, fourth;
        int type;
    };
    // The direction points from the surface to the light, and since y grows downwards "above" is
    // -1. The colour is brightness / 100. The fourth value is the unlit share, 1 minus that, and
    // not below 0: brightness 25 gives 0.75, and 200 gives 0 rather than -1. The type is 2 with
    // shadows and 1 without.
    const Case cases[] = {
        { "from the default camera's side", 0, 0, 0, 50, true, { 0, 0, -1, 0 }, 0.5f, 0.5f, 2 },
        { "latitude 90 comes from above", 90, 0, 0, 100, false, { 0, -1, 0, 0 }, 1, 0, 1 },
        { "longitude 90", 0, 90, 0, 200, true, { 1, 0, 0, 0 }, 2, 0, 2 },
        { "tilt alone keeps the direction", 0, 0, 45, 25, false, { 0, 0, -1, 0 }, 0.25f, 0.75f, 1 },
    };
    Effect::RenderContext section;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Effect::CameraLight light;
        // The items get their values for one section here, and each setValue below writes that
        // section's value at index 0.
        Edit::EffectManager::resizeItemValues(light, 1);
        light.latitude.setValue(c.latitude, 0);
        light.longitude.setValue(c.longitude, 0);
        light.tilt.setValue(c.tilt, 0);
        light.brightness.setValue(c.brightness, 0);
        light.shadow.value = c.shadow;
        const auto record = light.lightAt(section);
        EXPECT_EQ(record.type, c.type);
        EXPECT_NEAR(record.pos[0], c.direction.x, 1e-5);
        EXPECT_NEAR(record.pos[1], c.direction.y, 1e-5);
        EXPECT_NEAR(record.pos[2], c.direction.z, 1e-5);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(record.col[static_cast<size_t>(i)], c.colour, 1e-5);
        EXPECT_NEAR(record.col[3], c.fourth, 1e-5);
        // The shadow range is not set in any case, so both fields show its default of 20000,
        // whether the light casts shadows or not.
        EXPECT_EQ(record.range, 20000);
        EXPECT_EQ(record.depth, 20000);
    }
    Effect::CameraLightAmbient ambient;
    Edit::EffectManager::resizeItemValues(ambient, 1);
    ambient.brightness.setValue(150, 0);
    const auto record = ambient.lightAt(section);
    // An ambient light has type 0 and no direction. Brightness 150 gives 1.5, so the colour is not
    // capped at 1.
    EXPECT_EQ(record.type, 0);
    EXPECT_NEAR(record.col[0], 1.5f, 1e-5);
    EXPECT_EQ(record.col[3], 0);
    EXPECT_EQ(record.pos[2], 0);
}

TEST(CameraControlTest, TheBloomBlursWiderAtEachStep)
{
    using Steps = std::vector<std::vector<int>>;
    // The steps are the spread divided by 16, 8, 4 and 2, each twice the one before, and the first
    // step holds its width twice. For 400 that is 25, 50, 100 and 200.
    EXPECT_EQ(Effect::CameraLightBloom::blurSteps(16), (Steps { { 1, 1 }, { 2 }, { 4 }, { 8 } }));
    EXPECT_EQ(Effect::CameraLightBloom::blurSteps(400), (Steps { { 25, 25 }, { 50 }, { 100 }, { 200 } }));
    // The division is in whole numbers: 8 / 16 gives 0, and the first step stays in the list with
    // that width.
    EXPECT_EQ(Effect::CameraLightBloom::blurSteps(8), (Steps { { 0, 0 }, { 1 }, { 2 }, { 4 } }));
    EXPECT_TRUE(Effect::CameraLightBloom::blurSteps(0).empty());
}

TEST(CameraControlTest, TheShadowRangeShowsOnlyWithShadows)
{
    Effect::CameraLight light;
    light.updateItemState();
    EXPECT_TRUE(light.shadowRange.visible);
    light.shadow.value = 0;
    // Visibility follows the shadow switch only when updateItemState runs, so it has to be called
    // again after the change.
    light.updateItemState();
    EXPECT_FALSE(light.shadowRange.visible);
    EXPECT_EQ(light.shadowRange.value, 20000); // kept for when shadows come back
}

TEST(CameraControlTest, CameraOptionsSetTheViewRecordAndSaveTheirChoiceText)
{
    Effect::CameraOption option;
    EXPECT_EQ(option.facing.toString(), "標準");
    option.facing.fromString("カメラの方を向く");
    // The list holds two choices, yet this one's value is 3: the value is a number of its own and
    // not a position in the list. It goes unchanged into the draw record's billboard field below.
    EXPECT_EQ(option.facing.value, 3);
    option.hideBack.value = 1;
    Effect::VideoContext context;
    // No image is needed here: the options act through the context's draw record, which
    // filterVideo fills in.
    auto image = option.filterVideo(context, nullptr);
    EXPECT_EQ(context.drawRecord.billboard, 3);
    EXPECT_TRUE(context.drawRecord.cull);
    EXPECT_EQ(option.facingList()->choices.size(), 2u);
}

// A click on a section point of the camera moves the edit cursor to that point's frame; a
// click on the free-view marker toggles the view and is still the shared click; kinds the
// camera does not know are left to others.
TEST(CameraControlTest, SectionClicksMoveTheCursorAndTheMarkerTogglesTheView)
{
    CameraControl camera;
    // The object covers frames 100 to 190, and its middle points are offsets from its start. Point
    // 0 is the start, point 2 is 100 + 60 = 160, and point 3, one past the middle points, is the
    // end frame itself.
    const Effect::ObjectFrames object { 100, 190, { 30, 60 } };
    struct Case {
        const char* name;
        int kind;
        int index;
        uint32_t flags;
        // Handled means that the camera knows the kind of event, not that something happened: a
        // section click without the section flag, or on the whole object, returns true and moves
        // nothing.
        bool handled;
        int cursor; // -1: not moved
        int toggles;
    };
    const uint32_t section = Anchor::AnchorItem::flagSection;
    const Case cases[] = {
        { "first point", Anchor::AnchorEvent::kindSectionClick, 0, section, true, 100, 0 },
        { "middle point", Anchor::AnchorEvent::kindSectionClick, 2, section, true, 160, 0 },
        { "last point", Anchor::AnchorEvent::kindSectionClick, 3, section, true, 190, 0 },
        { "not a section anchor", Anchor::AnchorEvent::kindSectionClick, 2, 0, true, -1, 0 },
        { "the whole object", Anchor::AnchorEvent::kindSectionClick, Anchor::AnchorItem::currentFrameIndex, section,
            true, -1, 0 },
        { "the free-view marker", Anchor::AnchorEvent::kindSelect, CameraControl::cameraMarkerIndex, 0, true, -1, 1 },
        { "an unknown kind", 9, 0, section, false, -1, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Anchor::AnchorItem anchor;
        anchor.index = c.index;
        anchor.flags = c.flags;
        Anchor::AnchorEvent event;
        event.kind = c.kind;
        event.object = &object;
        event.anchor = &anchor;
        int cursor = -1, toggles = 0;
        // The callbacks write into this round's local variables, so a cursor still at -1 proves
        // that moveCursorTo was not called.
        event.moveCursorTo = [&cursor](int frame) { cursor = frame; };
        event.toggleCameraView = [&toggles] { ++toggles; };
        EXPECT_EQ(camera.anchorEvent(event), c.handled);
        EXPECT_EQ(cursor, c.cursor);
        EXPECT_EQ(toggles, c.toggles);
    }
}

// A drag of the camera anchor inside an undo step: the eye moves, and undo gives back the
// project's bytes exactly.
using CameraUndoTest = EditCommandTest::Fixture;

TEST_F(CameraUndoTest, UndoOfACameraDragGivesBackTheProjectBytes)
{
    struct Case {
        const char* name;
        int dx, dy;
        bool shift, control;
    };
    // The modifier keys choose the drag: none turns the eye around the target, control changes the
    // distance and shift pans.
    const Case cases[] = {
        { "orbit", 30, 20, false, false },
        { "zoom", 0, 12, false, true },
        { "pan", 15, -10, true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        auto object = add(0, 0, 29, L"カメラ制御");
        ASSERT_TRUE(object);
        auto effect = std::dynamic_pointer_cast<CameraControl>(object->effects.front());
        ASSERT_TRUE(effect);
        const std::string before = serialise();

        Anchor::AnchorItem anchor;
        anchor.index = Anchor::AnchorItem::currentFrameIndex;
        CameraControl::CameraParam camera;
        // The matrix is made for the same 640 × 480 that the event gives as its scene size below;
        // a pan converts pixels with both, so they must agree.
        anchor.matrix = CameraControl::makeCameraMatrix(camera, 640, 480);
        anchor.camera.target = { 0, 0, 0, 1 };
        anchor.camera.targetOffset = { 0, 0, 0, 1 };
        const auto orbit = CameraControl::orbitOf(camera.eye, camera.target);
        // The anchor carries the orbit of the same camera that made its matrix, so that the drag
        // starts from one consistent view.
        anchor.camera.polar = orbit.polar;
        anchor.camera.azimuth = orbit.azimuth;
        anchor.camera.distance = orbit.distance;
        undo->beginStep();
        // The effect is recorded after the step begins and before the drag changes it; recorded
        // later, the step would hold the moved eye and undo could not bring back the old one.
        undo->addEffectUndoUpdate(effect);
        {
            // The braces end the update section before the step is committed and the project is
            // serialised.
            Edit::UpdateSection section(*service);
            Anchor::AnchorEvent event;
            event.kind = CameraControl::cameraDragKind;
            event.object = object.get();
            event.anchor = &anchor;
            event.sceneWidth = 640;
            event.sceneHeight = 480;
            event.dx = c.dx;
            event.dy = c.dy;
            event.shift = c.shift;
            event.control = c.control;
            EXPECT_TRUE(effect->anchorEvent(event));
        }
        undo->commit();
        const std::string after = serialise();
        // Without this check a drag that changed nothing would pass the comparisons after undo and
        // redo.
        ASSERT_NE(after, before);
        undo->undo(*service);
        expectSame(serialise(), before, "after undo");
        undo->redo(*service);
        expectSame(serialise(), after, "after redo");
    }
}

} // namespace
