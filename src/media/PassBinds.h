// The binds every pass (a DrawPass or a ComputePass) makes alike, for the two runners:
// its constants (copied, uploaded or bound as they are) and its sampler, then its storage
// images and textures.
#pragma once

namespace Media {

template <typename Pass> void bindPassConstants(const Pass& pass);
template <typename Pass> void bindPassImages(const Pass& pass);

} // namespace Media
