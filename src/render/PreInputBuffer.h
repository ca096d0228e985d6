// Render::PreInputBuffer: what an effect's pre-input step leaves in the render section
// for its drawing step on the object worker (a nested render's picture, for example).
#pragma once

namespace Render {

class PreInputBuffer {
public:
    PreInputBuffer() = default;
    virtual ~PreInputBuffer() = default;
    PreInputBuffer(const PreInputBuffer&) = delete;
    PreInputBuffer& operator=(const PreInputBuffer&) = delete;
};

} // namespace Render
