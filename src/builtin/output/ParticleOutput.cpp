// The particle output: emission times, the per-particle transform and the one draw of
// all particles of a frame.
#include "builtin/output/ParticleOutput.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "builtin/common/RandomSequence.h"
#include "effect/context/VideoContext.h"
#include "effect/define/EffectDefine.h"
#include "media/VertexListTypes.h"
#include "render/RenderSection.h"

namespace Effect {

namespace {

struct Vector3 {
    float x = 0, y = 0, z = 0;
    // An exact comparison is enough, since normalised returns exact zeros for a vector without
    // length.
    bool isZero() const { return x == 0 && y == 0 && z == 0; }
};

// A zero vector stays zero.
Vector3 normalised(const Vector3& v)
{
    // Dividing by a zero length would give NaN, which would spread through the particle's whole
    // matrix.
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length == 0)
        return {};
    return { v.x / length, v.y / length, v.z / length };
}

// The rotation by radians about the unit axis n, for row vectors (v' = v · M).
Matrix4 rotationNormal(const Vector3& n, float radians)
{
    // n must have length 1, or the result also distorts. Only the 3 × 3 part is written, so there
    // is no translation. Example: n = (0, 0, 1) and a quarter turn give the first row (0, 1, 0),
    // which takes the x axis to the y axis.
    const float s = std::sin(radians), c = std::cos(radians), t = 1 - c;
    Matrix4 r = Matrix4::identity();
    r.m[0][0] = c + n.x * n.x * t;
    r.m[0][1] = n.x * n.y * t + n.z * s;
    r.m[0][2] = n.x * n.z * t - n.y * s;
    r.m[1][0] = n.x * n.y * t - n.z * s;
    r.m[1][1] = c + n.y * n.y * t;
    r.m[1][2] = n.y * n.z * t + n.x * s;
    r.m[2][0] = n.x * n.z * t + n.y * s;
    r.m[2][1] = n.y * n.z * t - n.x * s;
    r.m[2][2] = c + n.z * n.z * t;
    return r;
}

Matrix4 uniformScale(float s) { return Matrix4::scaling(s, s, s); }

} // namespace

ParticleOutput::ParticleOutput()
    : MoveEffect(L"パーティクル出力", typeOutput, mediaVideo, mediaVideo, L"")
{
    label.noSave = 1;
    positionGroup = &group;
    zoomItem = &zoom;
    rotationItem = &rotation;
}

std::shared_ptr<EffectBase> ParticleOutput::createInstance() { return std::make_shared<ParticleOutput>(); }

EffectDefine* ParticleOutput::getDefaultInputEffect() { return &EffectDefine::find(L"図形"); }

DrawRecord ParticleOutput::getOutputView(RenderContext& section)
{
    const VideoContext& context = VideoContext::of(section);
    DrawRecord view = context.drawRecord;
    // The emitter offset is added only while the context does not already count as placed, or it
    // would go in twice.
    if (!context.positionPlaced) {
        view.x += static_cast<float>(x.getValue(section));
        view.y += static_cast<float>(y.getValue(section));
        view.z += static_cast<float>(z.getValue(section));
    }
    // Mode 0 keeps the blend already in the record; another value replaces it, limited to 0 to 23.
    if (blendMode.value != 0)
        view.blend = std::clamp(blendMode.value, 0, 23);
    // Particles fade individually: the object as a whole counts as translucent then.
    if (transparency.getValue(section) > 0)
        view.alpha *= 0.999999f;
    return view;
}

std::shared_ptr<Media::VertexList> ParticleOutput::buildParticles(
    RenderContext& section, const Media::VertexList& source)
{
    const double f = rate.getValue(section);
    // The rate is a divisor below, and addParticle reads section.object without testing it again.
    if (f <= 0 || !section.object || section.sceneRate <= 0 || section.sceneScale <= 0)
        return nullptr;
    const ObjectFrames& object = *section.object;
    const double framesPerSecond = static_cast<double>(section.sceneRate) / section.sceneScale;
    const double elapsed = (VideoContext::of(section).time - object.start) / framesPerSecond;
    // q counts emission periods since the object's start. Its whole part is the newest particle's
    // number and the rest is that particle's age in seconds. At 20 per second and 1.03 s, q is
    // 20.6: particle 20 is the newest and 0.03 s old.
    const double q = elapsed * f;
    const double whole = std::trunc(q);
    const double carry = (q - whole) / f;
    // The last frame at which a particle may still be emitted; those already out fly on. With end
    // 299, 30 frames per second and an adjustment of 2 s it is 300 - 60 = 240.
    const double cutOff = object.end + 1 - endAdjust.getValue(section) * framesPerSecond;
    // The key tells objects apart: the same particle number on another layer or at
    // another start frame flies elsewhere.
    const int32_t layerKey = static_cast<int32_t>(static_cast<uint32_t>(section.layerIndex) << 16);
    const int64_t key = static_cast<int64_t>(layerKey ^ object.start);

    std::shared_ptr<Media::VertexList> list = source.createEmpty();
    if (whole < 0)
        return list;
    // Limited before the conversion, because particle numbers are passed on as int.
    const auto newest = static_cast<int64_t>(std::min<double>(whole, 2147483647.0));
    // Goes from the newest particle back, so the limit drops the oldest. It counts particles
    // examined, including those addParticle rejects: at 500 per second it reaches 20 s back.
    for (int64_t i = 0; i < maxParticles && newest - i >= 0; ++i) {
        const int n = static_cast<int>(newest - i);
        // Seconds turned into a frame position, usually fractional: particle 10 at 20 per second,
        // 30 frames per second and start 100 is emitted at frame 115.
        const double emitted = n / f * framesPerSecond + object.start;
        if (emitted <= cutOff)
            addParticle(section, key, n, emitted, static_cast<double>(i) / f + carry, source, *list);
    }
    return list;
}

void ParticleOutput::addParticle(RenderContext& section, int64_t key, int n, double emitted, double age,
    const Media::VertexList& source, Media::VertexList& list)
{
    // Items are read at the emission frame, not the current one, so an animated item shapes new
    // particles without changing those already in flight.
    const auto at = [&](const EffectItemNumber& item, double frame) { return item.getValueAtFrame(section, frame); };
    // A lifetime of 0 means no limit.
    const double life = at(lifetime, emitted);
    if (life > 0 && age > life)
        return;
    // The order of the draws below is part of each particle's look: r1 comes first, r2 only with
    // randomPath, r3 to r6 only with random3D. Adding or moving a draw changes the picture of
    // existing projects.
    RandomSequence random(n, key);
    const double size = at(zoom, emitted) + at(zoomSpeed, emitted) * age;
    if (size <= 0)
        return;
    const double fade = at(transparency, emitted) + at(transparencySpeed, emitted) * age;
    if (fade >= 100)
        return;
    // A negative transparencySpeed can push fade below 0; at -20 the quotient gives 1.2, which is
    // cut to 1.
    const float alpha = std::clamp(static_cast<float>(1 - fade / 100), 0.0f, 1.0f);
    // Speed × time plus half the acceleration × time²: 400, -100 and an age of 2 s give 800 - 200
    // = 600.
    const double distance = at(speed, emitted) * age + at(acceleration, emitted) * age * age / 2;
    const double drop = at(gravity, emitted) * age * age / 2;
    const double r1 = random.next();
    // The random part is centred on the direction: with a spread of 30, r1 from 0 to 1 covers -15
    // to +15 degrees.
    const double theta = (at(direction, emitted) + at(spread, emitted) * (r1 - 0.5)) * std::numbers::pi / 180;
    const double spin = at(rotation, emitted) + at(rotationSpeed, emitted) * 360 * age;

    double frame = emitted;
    // The particle starts from a random moment of the object's range instead of its emission:
    // start 100, end 200 and r2 = 0.25 give frame 125. Position, path direction and the speed of
    // the 3D spin are then read there.
    if (randomPath.value) {
        const float r2 = random.next();
        frame = static_cast<float>(static_cast<float>(section.object->end - section.object->start) * r2
            + static_cast<float>(section.object->start));
    }
    const Vector3 p { static_cast<float>(at(x, frame)), static_cast<float>(at(y, frame)),
        static_cast<float>(at(z, frame)) };

    Vector3 v, m;
    if (directionAlongPath.value || rotationAlongPath.value) {
        // The direction opposite to the movement at the emission point.
        v = normalised({ p.x - static_cast<float>(at(x, frame + 1)), p.y - static_cast<float>(at(y, frame + 1)),
            p.z - static_cast<float>(at(z, frame + 1)) });
        // A horizontal axis at right angles to v. It is zero when the object stands still or moves
        // straight along y, and the turns about it are then skipped.
        m = normalised({ -v.z, 0, v.x });
    }

    const float scale = static_cast<float>(size / 100);
    Matrix4 matrix;
    if (random3D.value) {
        const float r3 = random.next(), r4 = random.next(), r5 = random.next(), r6 = random.next();
        // A uniform height and a uniform angle around z spread the axes evenly over the sphere. h
        // makes the axis length 1, as rotationNormal needs; the max keeps rounding from putting a
        // negative number under the root.
        const float axisZ = 2 * r5 - 1;
        const float h = std::sqrt(std::max(0.0f, 1 - axisZ * axisZ));
        const float phi = (2 * r6 - 1) * std::numbers::pi_v<float>;
        const Vector3 axis { std::cos(phi) * h, std::sin(phi) * h, axisZ };
        // r3 gives the starting angle and r4 a share of the spin speed, so particles tumble out of
        // step. With r3 = 0.25, r4 = 0.5, speed 1 and age 2 s it is 360 + 90 = 450 degrees.
        const double angle = r4 * at(rotationSpeed, frame) * 360 * age + r3 * 360.0;
        matrix = uniformScale(scale) * rotationNormal(axis, static_cast<float>(angle * std::numbers::pi / 180));
    } else {
        matrix = uniformScale(scale) * Matrix4::rotationZ(static_cast<float>(spin));
    }
    // Turns the image's y axis onto v: for v = (1, 0, 0), m is the z axis and the angle -90
    // degrees, which takes y to x. The clamp keeps a rounding excess from making acos return NaN.
    if (rotationAlongPath.value && !m.isZero())
        matrix = matrix * rotationNormal(m, -std::acos(std::clamp(v.y, -1.0f, 1.0f)));

    const auto d = static_cast<float>(distance);
    const auto g = static_cast<float>(drop);
    const auto th = static_cast<float>(theta);
    // Row vectors apply the leftmost factor first, so scale and spin come before any movement.
    // Without the path, direction 0 leads along +y and 90 along -x.
    if (!directionAlongPath.value) {
        matrix = matrix * Matrix4::translation(p.x - std::sin(th) * d, p.y + std::cos(th) * d + g, p.z);
    } else {
        // The order matters: the particle moves out along v, swings about the emission point while
        // that is still the origin, and only then goes to p. Gravity is added last so that the
        // swing does not tilt it. The sign test keeps the sense of the swing when v.x, and with it
        // the axis, changes sign.
        matrix = matrix * Matrix4::translation(d * v.x, d * v.y, d * v.z);
        if (!m.isZero())
            matrix = matrix * rotationNormal(m, m.z < 0 ? -th : th);
        matrix = matrix * Matrix4::translation(p.x, p.y + g, p.z);
    }
    list.append(source, &matrix.m[0][0], alpha);
}

void ParticleOutput::outputVideo(RenderContext& section, Media::RenderBuffer& target, Media::ResourceBuffer& image)
{
    VideoContext& context = VideoContext::of(section);
    if (auto* render = dynamic_cast<Render::RenderSection*>(&context))
        render->sizeless = 1;

    std::shared_ptr<Media::VertexList> source = context.vertexList;
    if (!source) {
        auto quad = std::make_shared<Media::VertexListQuadPosUv>();
        // Without a vertex list the image becomes a rectangle centred on the origin, so scaling
        // and rotation act about its middle: 200 × 100 spans -100 to 100 and -50 to 50.
        const float w = static_cast<float>(image.width) / 2, h = static_cast<float>(image.height) / 2;
        quad->vertices = { { -w, -h, 0, 0, 0, 1, 0 }, { w, -h, 0, 1, 0, 1, 0 }, { w, h, 0, 1, 1, 1, 0 },
            { -w, h, 0, 0, 1, 1, 0 } };
        source = quad;
    }
    std::shared_ptr<Media::VertexList> particles = buildParticles(section, *source);
    if (!particles || particles->isEmpty())
        return;

    // The particles carry the emitter offset of their own emission; the view adds that
    // of this frame, which is taken off the record for the draw.
    const DrawRecord saved = context.drawRecord;
    const std::shared_ptr<Media::VertexList> savedList = context.vertexList;
    context.drawRecord.x -= static_cast<float>(x.getValue(section));
    context.drawRecord.y -= static_cast<float>(y.getValue(section));
    context.drawRecord.z -= static_cast<float>(z.getValue(section));
    context.vertexList = particles;
    // The record and the list belong to the caller's context, so both are put back on a failed
    // draw as well as on a finished one.
    try {
        draw(context, target, &image);
    } catch (...) {
        context.drawRecord = saved;
        context.vertexList = savedList;
        throw;
    }
    context.drawRecord = saved;
    context.vertexList = savedList;
}

} // namespace Effect
