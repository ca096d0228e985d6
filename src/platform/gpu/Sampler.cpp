// Sampler objects.
#define GL_GLEXT_PROTOTYPES
#include "platform/gpu/Sampler.h"

#include "platform/gpu/Context.h"
#include "platform/gpu/DriverLock.h"
#include "platform/gpu/GlCheck.h"

#include <GL/glcorearb.h>

namespace Platform::Gpu {

namespace {

// Makes and deletes GL sampler objects from a SamplerDesc. Both ends take the driver lock first
// and then call Context::current() before any GL call. wrapMode turns each axis's address mode
// into its GL value, with clamping for a value outside the enum.
GLint wrapMode(AddressMode mode)
{
    switch (mode) {
    case AddressMode::Wrap:
        return GL_REPEAT;
    case AddressMode::Mirror:
        return GL_MIRRORED_REPEAT;
    case AddressMode::Clamp:
        return GL_CLAMP_TO_EDGE;
    case AddressMode::Border:
        return GL_CLAMP_TO_BORDER;
    }
    return GL_CLAMP_TO_EDGE;
}

} // namespace

std::shared_ptr<Sampler> Sampler::create(const SamplerDesc& desc)
{
    DriverLock::Scope driver;
    Context::current();
    GLuint id = 0;
    glCreateSamplers(1, &id);
    // Owned before the parameters are set, so that if checkGl throws below, the destructor deletes
    // the GL object.
    std::shared_ptr<Sampler> sampler(new Sampler(desc, id));
    const bool linear = desc.filter == Filter::Linear;
    // Only the top level exists, so the mip filter has nothing to choose between.
    glSamplerParameteri(id, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(id, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(id, GL_TEXTURE_WRAP_S, wrapMode(desc.addressU));
    glSamplerParameteri(id, GL_TEXTURE_WRAP_T, wrapMode(desc.addressV));
    glSamplerParameteri(id, GL_TEXTURE_WRAP_R, wrapMode(desc.addressW));
    glSamplerParameterfv(id, GL_TEXTURE_BORDER_COLOR, desc.borderColor);
    glSamplerParameterf(id, GL_TEXTURE_MIN_LOD, desc.minLod);
    glSamplerParameterf(id, GL_TEXTURE_MAX_LOD, desc.maxLod);
    // One check serves the creation and the parameter calls above.
    checkGl("glSamplerParameter");
    return sampler;
}

Sampler::~Sampler()
{
    DriverLock::Scope driver;
    // An exception leaving a destructor would end the program, so a failure here is swallowed and
    // the sampler is not deleted.
    try {
        Context::current();
        glDeleteSamplers(1, &id_);
    } catch (const std::exception&) {
    }
}

} // namespace Platform::Gpu
