// Fill and cull of triangles. Immutable once made.
#pragma once

#include <memory>

namespace Platform::Gpu {

enum class FillMode { Solid, Wireframe };
enum class CullMode { None, Front, Back };

struct RasterizerDesc {
    FillMode fill = FillMode::Solid;
    CullMode cull = CullMode::None;
    bool frontCounterClockwise = false; // as seen on screen, y down
    bool depthClip = true;
    bool scissor = false;
};

class RasterizerState {
public:
    static std::shared_ptr<RasterizerState> create(const RasterizerDesc& desc);
    const RasterizerDesc& desc() const { return desc_; }

private:
    explicit RasterizerState(const RasterizerDesc& desc)
        : desc_(desc)
    {
    }
    RasterizerDesc desc_;
};

} // namespace Platform::Gpu
