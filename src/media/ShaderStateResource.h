// The part of buffers and effects that reaches the three state lists.
#pragma once

namespace Shader {
class SamplerStateList;
class BlendStateList;
class RasterizerStateList;
} // namespace Shader

namespace Resource {

class ShaderStateResource {
public:
    // Points at the process's lists (held as singletons until the drawing resource
    // set owns them); null where they do not exist yet.
    ShaderStateResource();

    Shader::SamplerStateList* samplerStateList = nullptr;
    Shader::BlendStateList* blendStateList = nullptr;
    Shader::RasterizerStateList* rasterizerStateList = nullptr;
};

} // namespace Resource
