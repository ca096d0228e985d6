// Drawing a model: each mesh becomes a vertex list with normals that the object's
// output stage draws with the mesh's texture, or with its colour when it has none.
#include "media/ModelBuffer.h"

#include "media/ResourceBuffer.h"
#include "media/SamplerStateList.h"
#include "media/ShaderStateResource.h"
#include "media/VertexListTypes.h"

namespace Media {

namespace {
// Linear filtering with wrapped addressing: texture coordinates of models run past 0..1.
constexpr int wrapSampler = 2;
} // namespace

std::shared_ptr<VertexList> ModelBuffer::makeColouredList(const Mesh& mesh)
{
    auto list = std::make_shared<VertexListTrianglePosColorNorm>();
    list->vertices.reserve(mesh.vertices.size());
    for (const Vertex& v : mesh.vertices)
        list->vertices.push_back(
            { v.x, v.y, v.z, v.nx, v.ny, v.nz, mesh.colour[0], mesh.colour[1], mesh.colour[2], mesh.colour[3] });
    return list;
}

std::shared_ptr<VertexList> ModelBuffer::makeTexturedList(const Mesh& mesh)
{
    auto list = std::make_shared<VertexListTrianglePosUvNorm>();
    list->vertices.reserve(mesh.vertices.size());
    for (const Vertex& v : mesh.vertices)
        list->vertices.push_back({ v.x, v.y, v.z, v.nx, v.ny, v.nz, v.u, v.v, 1.0f, 0 });
    return list;
}

void ModelBuffer::draw(const DrawTarget& target) const
{
    if (!target.output)
        return;
    std::shared_ptr<Platform::Gpu::Sampler> sampler;
    if (auto* samplers = Resource::ShaderStateResource().samplerStateList)
        sampler = samplers->get(wrapSampler);
    for (const Mesh& mesh : meshes) {
        std::shared_ptr<ResourceBuffer> texture;
        if (!mesh.texturePath.empty() && target.texture)
            texture = target.texture(mesh.texturePath);
        MeshDraw draw;
        draw.list = texture ? makeTexturedList(mesh) : makeColouredList(mesh);
        if (draw.list->isEmpty())
            continue;
        draw.texture = texture.get();
        draw.sampler = sampler;
        draw.scale = mesh.scale;
        draw.alpha = mesh.colour[3];
        target.output(draw);
    }
}

uint64_t ModelBuffer::byteSize() const
{
    uint64_t bytes = sizeof(ModelBuffer);
    for (const Mesh& mesh : meshes)
        bytes += sizeof(Mesh) + mesh.vertices.size() * sizeof(Vertex) + mesh.texturePath.size() * sizeof(wchar_t);
    return bytes;
}

} // namespace Media
