// OpenGL error checks at the edge of the layer.
#define GL_GLEXT_PROTOTYPES
#include "platform/gpu/GlCheck.h"

#include "platform/gpu/GpuError.h"

#include <GL/glcorearb.h>

#include <cstdio>

namespace Platform::Gpu {

// Reads the oldest pending GL error and throws it under the caller's name for the call. An error
// raised by earlier unchecked calls is blamed on this one too.
void checkGl(const char* call)
{
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR)
        return;
    // GL can hold several error flags; one left behind would be reported against the next checked
    // call.
    while (glGetError() != GL_NO_ERROR) { }
    const char* name = "GL error";
    switch (error) {
    case GL_INVALID_ENUM:
        name = "GL_INVALID_ENUM";
        break;
    case GL_INVALID_VALUE:
        name = "GL_INVALID_VALUE";
        break;
    case GL_INVALID_OPERATION:
        name = "GL_INVALID_OPERATION";
        break;
    case GL_OUT_OF_MEMORY:
        name = "GL_OUT_OF_MEMORY";
        break;
    case GL_INVALID_FRAMEBUFFER_OPERATION:
        name = "GL_INVALID_FRAMEBUFFER_OPERATION";
        break;
    default:
        break;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%s (0x%04x)", name, error);
    throw GpuError(call, static_cast<int>(error), text);
}

} // namespace Platform::Gpu
