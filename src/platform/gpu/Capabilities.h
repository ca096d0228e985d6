// What the driver offers, asked once when the device starts; code asks this table
// instead of checking extensions itself.
#pragma once

#include <string>

namespace Platform::Gpu {

struct Capabilities {
    std::string renderer;
    std::string version;
    int majorVersion = 0;
    int minorVersion = 0;
    bool glSpirv = false; // GL_ARB_gl_spirv (not used for HLSL: it lacks separate samplers)
    bool fragmentShaderInterlock = false; // rasterizer-ordered views
    bool clipControl = false;
    bool snormRenderable = false; // RGBA16_SNORM as a render target
    bool dualSourceBlend = false;
    bool robustAccess = false; // reads outside a texture give 0
    int maxTextureSize = 0;
    int maxTextureUnits = 0;
    int maxImageUnits = 0;
};

} // namespace Platform::Gpu
