// Blend entries 0 to 21; premultiplied colours, s = shader output, d = target,
// s1 = second shader output, f = blend factor.
#include "media/BlendStateList.h"

#include "platform/gpu/BlendState.h"

#include <stdexcept>

namespace Shader {

namespace {

using Platform::Gpu::BlendDesc;
using Platform::Gpu::BlendOp;
using F = Platform::Gpu::BlendFactor;

// Turns a fixed table of blend descriptions into GPU blend states on demand. entry() fills one
// row, the colour half first and the alpha half second; get() takes the row at the caller's index,
// creates its state on the first request and hands out the stored one afterwards. A row's position
// is its number, which callers and the named entries of the header rely on.
BlendDesc entry(F src, F dest, BlendOp op, F srcAlpha, F destAlpha, BlendOp opAlpha, bool enable = true)
{
    return BlendDesc { enable, src, dest, op, srcAlpha, destAlpha, opAlpha, 0xF };
}

constexpr BlendOp add = BlendOp::Add;

// A row put in the middle would shift the numbers after it, and over, replace, multiplyColour and
// addByFactor would pick other rows. Row 0 traced: s 0.5 with alpha 0.5 over d 1 gives 0.5 + 1 ·
// (1 − 0.5) = 1.
const BlendDesc descriptions[BlendStateList::count] = {
    entry(F::One, F::InvSrcAlpha, add, F::One, F::InvSrcAlpha, add), // 0 over
    entry(F::InvDestAlpha, F::One, add, F::InvDestAlpha, F::One, add), // 1 under
    entry(F::SrcAlpha, F::InvSrcAlpha, add, F::One, F::InvSrcAlpha, add), // 2 straight source over
    entry(F::DestAlpha, F::InvSrcAlpha, add, F::Zero, F::One, add), // 3 target alpha kept
    entry(F::Zero, F::Zero, add, F::Zero, F::Zero, add, false), // 4 replace
    entry(F::InvSrc1Alpha, F::Src1Alpha, add, F::InvSrc1Alpha, F::Src1Alpha, add), // 5
    entry(F::Src1Alpha, F::InvSrc1Alpha, add, F::Src1Alpha, F::InvSrc1Alpha, add), // 6
    entry(F::InvSrc1Alpha, F::Zero, add, F::InvSrc1Alpha, F::Zero, add), // 7
    entry(F::Zero, F::SrcAlpha, add, F::Zero, F::SrcAlpha, add), // 8 mask by source alpha
    entry(F::Zero, F::InvSrcAlpha, add, F::Zero, F::InvSrcAlpha, add), // 9 erase by source alpha
    entry(F::Zero, F::SrcAlpha, add, F::One, F::Zero, add), // 10
    entry(F::Zero, F::SrcColor, add, F::Zero, F::One, add), // 11
    entry(F::One, F::One, add, F::One, F::InvSrcAlpha, add), // 12
    entry(F::One, F::One, add, F::InvDestAlpha, F::One, add), // 13
    entry(F::Constant, F::One, add, F::Constant, F::InvSrcAlpha, add), // 14
    entry(F::DestAlpha, F::Zero, add, F::DestAlpha, F::Zero, add), // 15
    entry(F::One, F::One, BlendOp::Max, F::One, F::One, BlendOp::Max), // 16 max
    entry(F::Zero, F::SrcAlpha, add, F::Zero, F::One, add), // 17
    entry(F::One, F::One, add, F::One, F::One, add), // 18 sum
    entry(F::DestAlpha, F::One, add, F::Zero, F::One, add), // 19
    entry(F::Constant, F::InvConstant, add, F::Constant, F::InvConstant, add), // 20
    entry(F::InvConstant, F::Constant, add, F::InvConstant, F::Constant, add), // 21
};

} // namespace

const Platform::Gpu::BlendState* BlendStateList::get(int index)
{
    std::lock_guard lock(mutex_);
    // at() throws std::out_of_range for 22 and above, and for a negative index, which the cast
    // makes huge, so the unchecked table read below stays in range.
    auto& state = states_.at(static_cast<size_t>(index));
    if (!state)
        state = Platform::Gpu::BlendState::create(descriptions[index]);
    // The list keeps ownership; the address stays the same for later calls, which lets the bind
    // cache compare states by pointer.
    return state.get();
}

} // namespace Shader
