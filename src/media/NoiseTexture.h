// The two 256 × 256 single-channel float textures that shaders use for randomness: a
// shuffled ramp ("random") and a smoothed white noise spanning −0.5 to 0.5 ("noise").
// Their values are fixed for every run so that renders repeat exactly.
#pragma once

#include <cstdint>
#include <vector>

namespace Resource {

class NoiseTexture {
public:
    static constexpr uint32_t size = 256;

    // One step of the generator both textures draw from.
    static uint64_t step(uint64_t& state);
    static constexpr uint64_t seed = 0xE6664C4F32C445C6ull;

    // Row-major texel values.
    static std::vector<float> randomValues();
    static std::vector<float> noiseValues();
};

} // namespace Resource
