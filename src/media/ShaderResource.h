// The part of buffers and effects that reaches the shared shader set.
#pragma once

namespace Shader {
class ShaderSet;
}

namespace Resource {

class ShaderResource {
public:
    // Points at the process's shader set (a singleton until the drawing resource set
    // owns it); null where none exists yet.
    ShaderResource();

    Shader::ShaderSet* shaderSet = nullptr;
};

} // namespace Resource
