// How vertex buffer bytes feed the vertex shader's inputs (one buffer, slot 0).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace Platform::Gpu {

enum class ComponentType { Float, Int, Uint, Unknown };

struct VertexElement {
    uint32_t location = 0; // the vertex shader input's location
    uint32_t components = 0; // 1 to 4; 0 = unknown format (the element is left disabled)
    ComponentType type = ComponentType::Float;
    uint32_t offset = 0; // bytes from the vertex's start
};

class InputLayout {
public:
    static std::shared_ptr<InputLayout> create(std::vector<VertexElement> elements);
    const std::vector<VertexElement>& elements() const { return elements_; }
    uint64_t serial() const { return serial_; }

private:
    InputLayout(std::vector<VertexElement> elements, uint64_t serial)
        : elements_(std::move(elements))
        , serial_(serial)
    {
    }
    std::vector<VertexElement> elements_;
    uint64_t serial_;
};

} // namespace Platform::Gpu
