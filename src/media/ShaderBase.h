// The common base of pixel and compute shaders, so code can own either kind by name.
#pragma once

namespace Media {

class ShaderBase {
public:
    virtual ~ShaderBase() = default;
};

} // namespace Media
