// Reads a Wavefront OBJ file and the MTL files it names into a model: positions,
// texture coordinates, normals, faces grouped by material, diffuse colour, alpha and
// texture. Numbers are read the same way whatever the user's locale.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "media/ModelBuffer.h"

namespace Media {

class ModelLoaderObj {
public:
    explicit ModelLoaderObj(ModelBuffer::ImageExtensionTest isImageExtension);

    static bool isSupportedExtension(const std::wstring& fileName);
    // The model; throws on a file that cannot be read or holds bad references.
    std::shared_ptr<ModelBuffer> loadFromFile(const std::wstring& fileName, bool flip);

    // The leading number of text, as a C float or int conversion reads it but always in
    // the C locale: leading spaces skipped, an optional sign. No number throws
    // std::invalid_argument, one out of range std::out_of_range.
    static float toFloat(std::string_view text);
    static int toInt(std::string_view text);
    // Arguments of a statement: runs of characters above 32 split at spaces; the list
    // ends at the end of the line or at the first empty argument.
    static std::vector<std::string_view> splitArguments(std::string_view rest);

private:
    struct FaceVertex {
        int32_t position, texture, normal;
    };
    struct Part {
        std::string material;
        std::vector<FaceVertex> vertices;
    };
    struct Material {
        std::string mapKd;
        float kd[3] = { 0.5f, 0.5f, 0.5f };
        float alpha = 1.0f;
    };

    static FaceVertex parseFaceVertex(std::string_view text);
    void startPart();
    void parseMaterial(std::string_view rest);
    void parseMaterialLine(std::string_view keyword, std::string_view rest);
    static std::string_view parseMaterialMapOption(std::string_view text);
    Material& getCurrentMaterial();
    std::wstring toPath(std::string_view text) const;

    ModelBuffer::ImageExtensionTest isImageExtension_;
    std::wstring directory_;
    std::vector<std::array<float, 3>> positions_;
    std::vector<std::array<float, 2>> texcoords_;
    std::vector<std::array<float, 3>> normals_;
    std::vector<Part> parts_;
    std::unordered_map<std::string, Material> materials_;
    Material* currentMaterial_ = nullptr;
};

} // namespace Media
