// How the pixel shader's output is combined with the target (render target 0's
// equation applied to every target). Immutable once made.
#pragma once

#include <cstdint>
#include <memory>

namespace Platform::Gpu {

enum class BlendFactor {
    Zero,
    One,
    SrcColor,
    InvSrcColor,
    SrcAlpha,
    InvSrcAlpha,
    DestAlpha,
    InvDestAlpha,
    DestColor,
    InvDestColor,
    Constant,
    InvConstant,
    Src1Color,
    InvSrc1Color,
    Src1Alpha,
    InvSrc1Alpha,
};
enum class BlendOp { Add, Subtract, ReverseSubtract, Min, Max };

struct BlendDesc {
    bool enable = false;
    BlendFactor srcColor = BlendFactor::One;
    BlendFactor destColor = BlendFactor::Zero;
    BlendOp opColor = BlendOp::Add;
    BlendFactor srcAlpha = BlendFactor::One;
    BlendFactor destAlpha = BlendFactor::Zero;
    BlendOp opAlpha = BlendOp::Add;
    uint8_t writeMask = 0xF; // bit 0 red ... bit 3 alpha
};

class BlendState {
public:
    static std::shared_ptr<BlendState> create(const BlendDesc& desc);
    const BlendDesc& desc() const { return desc_; }

private:
    explicit BlendState(const BlendDesc& desc)
        : desc_(desc)
    {
    }
    BlendDesc desc_;
};

} // namespace Platform::Gpu
