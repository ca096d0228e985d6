// Tests of the row-vector matrices: the screen projection, rotations, the object
// matrix's centre rule and the inverse.
#include <gtest/gtest.h>

#include "effect/core/Matrix4.h"
#include "effect/output/DrawRecord.h"

using Effect::DrawRecord;
using Effect::Float4;
using Effect::Matrix4;

namespace {
// Compares w as it stands, without dividing by it, so points in clip space must match in scale as
// well as in direction.
void expectNear(const Float4& actual, const Float4& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}
} // namespace

TEST(Matrix4, ScreenMatrixPutsOnePixelPerUnitAtTheObjectsDepth)
{
    DrawRecord view;
    view.x = 100;
    view.y = 50;
    // Points are row vectors, so the left matrix acts first: the object is placed in the scene,
    // then projected.
    const Matrix4 full = view.objectMatrix() * Matrix4::screen(view.x, view.y, 1920, 1080);
    const Float4 clip = full.transform({ 0, 0, 0, 1 });
    // x is 100 / 960 × 1024 = 106.6667 and y is -50 / 540 × 1024 = -94.8148. The sign of y flips
    // because the scene's y points down and clip y points up.
    expectNear(clip, { 106.6667f, -94.8148f, 51.2f, 1024 }, 1e-3f);
    // One local unit to the right and down is one pixel on the screen.
    const Float4 next = full.transform({ 1, 1, 0, 1 });
    // Dividing by w gives -1 to 1 across the screen, and half the width, 960, turns that into
    // pixels.
    EXPECT_NEAR((next.x / next.w - clip.x / clip.w) * 960, 1, 1e-3);
    EXPECT_NEAR((next.y / next.w - clip.y / clip.w) * -540, 1, 1e-3);
}

TEST(Matrix4, RotationsTurnTheAxesAsYPointsDown)
{
    struct Case {
        Matrix4 rotation;
        Float4 in;
        Float4 out;
    };
    // With y pointing down, turning +x to +y is a clockwise turn on the screen. The tolerance is
    // needed because the cosine of 90 degrees does not come out as exactly zero.
    const Case cases[] = {
        { Matrix4::rotationZ(90), { 1, 0, 0, 1 }, { 0, 1, 0, 1 } },
        { Matrix4::rotationY(90), { 1, 0, 0, 1 }, { 0, 0, -1, 1 } },
        { Matrix4::rotationX(90), { 0, 1, 0, 1 }, { 0, 0, 1, 1 } },
    };
    for (const Case& c : cases)
        expectNear(c.rotation.transform(c.in), c.out, 1e-6f);
}

TEST(Matrix4, CentrePointStaysOnThePositionWhateverTheScaleAndRotation)
{
    DrawRecord view;
    view.x = 100;
    view.cx = 100;
    view.rz = 90;
    view.sx = view.sy = 2;
    // The centre point is moved to the origin before scaling and rotating, so neither can shift
    // it, and it lands on x = 100.
    const Float4 centre = view.objectMatrix().transform({ 100, 0, 0, 1 });
    expectNear(centre, { 100, 0, 0, 1 }, 1e-4f);
    // The image's own origin turned about that point: 100 left of it, doubled, then rotated.
    expectNear(view.objectMatrix().transform({ 0, 0, 0, 1 }), { 100, -200, 0, 1 }, 1e-3f);
}

TEST(Matrix4, InverseUndoesAComposedMatrixAndSingularGivesIdentity)
{
    // Turns about all three axes, uneven scaling and a centre offset in depth leave few zeros in
    // the matrix, so an error in one term of the inverse shows.
    DrawRecord view;
    view.x = 12;
    view.y = -7;
    view.z = 30;
    view.rx = 20;
    view.ry = -35;
    view.rz = 50;
    view.sx = 1.5f;
    view.cz = 4;
    const Matrix4 m = view.objectMatrix() * Matrix4::screen(12, -7, 640, 480);
    const Matrix4 product = m * m.inverse();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(product.m[i][j], i == j ? 1 : 0, 1e-4) << i << "," << j;
    // Scaling y by 0 cannot be undone. The input has 0 at [1][1], so a 1 there shows that the
    // identity came back and not the matrix itself.
    const Matrix4 singular = Matrix4::scaling(1, 0, 1).inverse();
    EXPECT_EQ(singular.m[1][1], 1);
}
