// OBJ and MTL statements, C-locale number reading and the mesh build.
#include "media/ModelLoaderObj.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <fstream>
#include <stdexcept>

#include "foundation/Exception.h"
#include "foundation/File.h"
#include "foundation/FileName.h"
#include "foundation/Log.h"
#include "foundation/StringHelper.h"
#include "platform/os/CodePage.h"

namespace Media {
namespace {

// Reads an OBJ file and its material libraries line by line, then builds one mesh per part. During
// reading, coordinates, materials and parts pile up in members, and faces are kept as index
// triples. Indices are resolved and checked only after the last line, so a face may come before
// the vertices it names. A failed check throws, which ends the whole load. The members are not
// cleared at the start, so a loader serves one load.
constexpr const char* loadPlace = "Media::ModelLoaderObj::loadFromFile";

// Calls handle(keyword, rest) for every non-empty line of the file.
template <typename Handle> void readLines(std::ifstream& in, Handle&& handle)
{
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back(); // a file written with CR LF line ends reads as with LF alone
        std::string_view text(line);
        size_t at = 0;
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
            ++at;
        size_t end = at;
        // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 text, would
        // compare as negative and end the keyword.
        while (end < text.size() && uint8_t(text[end]) >= 33)
            ++end;
        if (end == at)
            continue;
        const std::string_view keyword = text.substr(at, end - at);
        // Just one space is dropped, because the remainder may be a file name with spaces. It is a
        // view of line, valid only until handle returns.
        if (end < text.size() && text[end] == ' ')
            ++end;
        handle(keyword, text.substr(end));
    }
}

// Narrow text of a file to a wide string: UTF-8 when it is well-formed, else the legacy
// code page.
std::wstring decodeName(std::string_view text)
{
    if (System::isValidUtf8(text))
        return System::toWide(text);
    std::wstring wide;
    Platform::Os::ansiToWide(text, wide);
    return wide;
}

} // namespace

ModelLoaderObj::ModelLoaderObj(ModelBuffer::ImageExtensionTest isImageExtension)
    : isImageExtension_(std::move(isImageExtension))
{
}

bool ModelLoaderObj::isSupportedExtension(const std::wstring& fileName)
{
    return System::FileName::getExtension(fileName) == L"obj";
}

// Reads the leading number and ignores what follows it, so "0.5 1 1" gives 0.5. The sign is taken
// off by hand because from_chars accepts no leading plus.
float ModelLoaderObj::toFloat(std::string_view text)
{
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r')))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    // A second sign is no number (from_chars would take "-" after "+").
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        throw std::invalid_argument("stof");
    float value = 0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    if (error == std::errc::invalid_argument)
        throw std::invalid_argument("stof");
    if (error == std::errc::result_out_of_range)
        throw std::out_of_range("stof");
    return negative ? -value : value;
}

// Takes the digits up to the first other character. Only a plus is skipped by hand, as from_chars
// reads a minus itself.
int ModelLoaderObj::toInt(std::string_view text)
{
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r')))
        ++at;
    if (at < text.size() && text[at] == '+')
        ++at;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    if (error == std::errc::invalid_argument)
        throw std::invalid_argument("stoi");
    if (error == std::errc::result_out_of_range)
        throw std::out_of_range("stoi");
    return value;
}

// The views point into the caller's text, which must outlive them; parseMaterialMapOption measures
// its progress by them. Only spaces separate arguments, and any byte below 32 ends the list.
std::vector<std::string_view> ModelLoaderObj::splitArguments(std::string_view rest)
{
    std::vector<std::string_view> arguments;
    size_t at = 0;
    for (;;) {
        while (at < rest.size() && rest[at] == ' ')
            ++at;
        size_t end = at;
        while (end < rest.size() && uint8_t(rest[end]) > 32)
            ++end;
        if (end == at)
            return arguments;
        arguments.push_back(rest.substr(at, end - at));
        at = end;
    }
}

// Turns the file's one-based numbers into zero-based indices: 7/3/2 becomes 6, 2, 1, and 7//2
// becomes 6, -1, 1, where -1 stands for no texture coordinate. Both slashes are required, so 7/3
// throws.
ModelLoaderObj::FaceVertex ModelLoaderObj::parseFaceVertex(std::string_view text)
{
    const size_t first = text.find('/');
    const size_t second = first == std::string_view::npos ? std::string_view::npos : text.find('/', first + 1);
    if (second == std::string_view::npos)
        throw std::invalid_argument("face vertex without normal");
    FaceVertex vertex;
    vertex.position = toInt(text.substr(0, first)) - 1;
    const std::string_view texture = text.substr(first + 1, second - first - 1);
    vertex.texture = texture.find_first_not_of(' ') == std::string_view::npos ? -1 : toInt(texture) - 1;
    vertex.normal = toInt(text.substr(second + 1)) - 1;
    return vertex;
}

void ModelLoaderObj::startPart() { parts_.emplace_back(); }

// Throws for a Kd, d, Tr or map_Kd that comes before any newmtl.
ModelLoaderObj::Material& ModelLoaderObj::getCurrentMaterial()
{
    if (!currentMaterial_)
        throw System::Exception("Media::ModelLoaderObj::getCurrentMaterial", "invalid material");
    return *currentMaterial_;
}

std::wstring ModelLoaderObj::toPath(std::string_view text) const { return directory_ + decodeName(text); }

// Strips one option and up to three numbers from the front of a map_Kd value: "-s 2 2 wood.png"
// leaves "wood.png", because the third argument is no number. Only the single letters o, s and t
// are accepted; "-bm" throws and so fails the load.
std::string_view ModelLoaderObj::parseMaterialMapOption(std::string_view text)
{
    size_t at = 1; // past the "-"
    while (at < text.size() && text[at] == ' ')
        ++at;
    const char option = at < text.size() ? text[at] : '\0';
    const bool known = option == 'o' || option == 's' || option == 't';
    if (!known || (at + 1 < text.size() && uint8_t(text[at + 1]) > 32))
        throw System::Exception("Media::ModelLoaderObj::parseMaterialMapOption", "invalid map option");
    text = text.substr(at + 1);
    for (int i = 0; i < 3; ++i) {
        const auto arguments = splitArguments(text);
        if (arguments.empty())
            break;
        try {
            toFloat(arguments[0]);
        } catch (const std::exception&) {
            break; // not a number: the option's numbers end here
        }
        // The argument is a view into text, so the pointer difference is the offset just past it:
        // 2 for the first number of " 1 2".
        text = text.substr(size_t(arguments[0].data() + arguments[0].size() - text.data()));
    }
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    return text;
}

void ModelLoaderObj::parseMaterialLine(std::string_view keyword, std::string_view rest)
{
    // front() needs a non-empty keyword, which readLines guarantees. Tr runs opposite to d: Tr
    // 0.25 gives alpha 0.75.
    if (keyword.front() == 'T' || keyword.front() == 'd') {
        const float value = toFloat(rest);
        if (keyword == "d")
            getCurrentMaterial().alpha = value;
        else if (keyword == "Tr")
            getCurrentMaterial().alpha = 1.0f - value;
        return;
    }
    if (keyword == "newmtl") {
        const auto arguments = splitArguments(rest);
        if (arguments.empty())
            throw System::Exception("Media::ModelLoaderObj::parseMaterialNew", "invalid newmtl params");
        // A name met again returns to its existing entry, so values not restated keep their
        // earlier setting.
        currentMaterial_ = &materials_[std::string(arguments[0])];
    } else if (keyword == "Kd") {
        const auto arguments = splitArguments(rest);
        if (arguments.size() < 3)
            throw System::Exception("Media::ModelLoaderObj::parseMaterialK", "invalid Kd params");
        Material& material = getCurrentMaterial();
        for (int i = 0; i < 3; ++i)
            material.kd[i] = toFloat(arguments[size_t(i)]);
    } else if (keyword == "map_Kd") {
        Material& material = getCurrentMaterial();
        // Options may follow one another, and each call strips one. What remains, inner spaces
        // included, is the file name.
        while (!rest.empty() && rest.front() == '-')
            rest = parseMaterialMapOption(rest);
        material.mapKd = std::string(rest);
    }
}

// Runs inside the OBJ file's own readLines, with rest pointing into that call's line. The nested
// call has a line of its own, so the outer one stays intact.
void ModelLoaderObj::parseMaterial(std::string_view rest)
{
    std::wstring path = toPath(rest);
    System::FileName::expandVariable(path);
    std::ifstream in(System::toNarrow(path));
    if (!in)
        throw System::Exception("Media::ModelLoaderObj::parseMaterial", "mtllib file read failed");
    readLines(in, [&](std::string_view keyword, std::string_view text) { parseMaterialLine(keyword, text); });
}

std::shared_ptr<ModelBuffer> ModelLoaderObj::loadFromFile(const std::wstring& fileName, bool flip)
{
    std::wstring path = fileName;
    System::FileName::expandVariable(path);
    std::ifstream in(System::toNarrow(path));
    if (!in)
        throw System::Exception(loadPlace, "obj file read failed");
    // Must be set before the first line is read, because an mtllib statement already builds its
    // path from it through toPath.
    directory_ = System::FileName::getDirectory(path) + L"/";
    readLines(in, [&](std::string_view keyword, std::string_view rest) {
        const auto arguments = splitArguments(rest);
        if (keyword == "v" && arguments.size() >= 3) {
            // y changes sign here and in the normals whether or not flip is set; flip later acts
            // on z, the vertex order and the texture's v.
            positions_.push_back({ toFloat(arguments[0]), -toFloat(arguments[1]), toFloat(arguments[2]) });
        } else if (keyword == "vt" && arguments.size() >= 2) {
            texcoords_.push_back({ toFloat(arguments[0]), toFloat(arguments[1]) });
        } else if (keyword == "vn" && arguments.size() >= 3) {
            normals_.push_back({ toFloat(arguments[0]), -toFloat(arguments[1]), toFloat(arguments[2]) });
        } else if (keyword == "f") {
            std::vector<FaceVertex> face;
            face.reserve(arguments.size());
            for (const auto argument : arguments)
                face.push_back(parseFaceVertex(argument));
            if (parts_.empty())
                startPart();
            auto& vertices = parts_.back().vertices;
            // Cuts the polygon into a fan around its first corner: corners 0 1 2 3 give triangles
            // 0 1 2 and 0 2 3. Fewer than three corners add nothing, so the list stays a multiple
            // of three, which the reversed reading under flip relies on.
            for (size_t i = 2; i < face.size(); ++i)
                vertices.insert(vertices.end(), { face[0], face[i - 1], face[i] });
        } else if (keyword == "g" && !arguments.empty()) {
            // A part still without triangles is reused, so a g followed directly by usemtl makes
            // one part, not two.
            if (parts_.empty() || !parts_.back().vertices.empty())
                startPart();
        } else if (keyword == "usemtl" && !arguments.empty()) {
            if (parts_.empty() || !parts_.back().vertices.empty())
                startPart();
            parts_.back().material = std::string(arguments[0]);
        } else if (keyword == "mtllib") {
            parseMaterial(rest);
        }
    });
    if (parts_.empty())
        throw System::Exception(loadPlace, "no model object");

    auto model = std::make_shared<ModelBuffer>();
    for (const Part& part : parts_) {
        ModelBuffer::Mesh& mesh = model->meshes.emplace_back();
        if (!part.material.empty()) {
            // at() throws for a name that no newmtl defined, so the load fails instead of falling
            // back to the default colour.
            const Material& material = materials_.at(part.material);
            mesh.colour = { material.kd[0], material.kd[1], material.kd[2], material.alpha };
            if (!material.mapKd.empty()) {
                const std::wstring texture = toPath(material.mapKd);
                // An unusable texture costs only a warning: texturePath stays empty and the mesh
                // is drawn in its colour. The disk is asked last, only for an accepted extension.
                if (isImageExtension_ && isImageExtension_(System::FileName::getExtension(texture))
                    && System::File::exists(texture))
                    mesh.texturePath = texture;
                if (mesh.texturePath.empty())
                    System::Log::warn(loadPlace, L"map file not available : %ls", texture.c_str());
            }
        }
        mesh.vertices.reserve(part.vertices.size());
        for (size_t i = 0; i < part.vertices.size(); ++i) {
            // Under flip the list is read from its end, which reverses the winding of each
            // triangle: of six vertices, 5 4 3 come first, then 2 1 0. Negating z alone would
            // mirror the model and turn its faces round.
            const FaceVertex& ref = part.vertices[flip ? part.vertices.size() - 1 - i : i];
            // A 0 in the file arrives here as -1 and is refused, whereas a texture index of -1
            // passes as none. The reported index is zero-based, one less than the file's number.
            if (ref.position < 0 || size_t(ref.position) >= positions_.size())
                throw System::Exception(loadPlace, "invalid vertex index", L"%d", ref.position);
            if (ref.texture >= 0 && size_t(ref.texture) >= texcoords_.size())
                throw System::Exception(loadPlace, "invalid texture index", L"%d", ref.texture);
            if (ref.normal < 0 || size_t(ref.normal) >= normals_.size())
                throw System::Exception(loadPlace, "invalid normal index", L"%d", ref.normal);
            const auto& p = positions_[size_t(ref.position)];
            const auto& n = normals_[size_t(ref.normal)];
            const std::array<float, 2> t
                = ref.texture < 0 ? std::array<float, 2> { 0, 0 } : texcoords_[size_t(ref.texture)];
            // The normal's z is negated along with the position's so that lighting still matches
            // the surface. A missing texture coordinate comes out as 0, 1 here and as 0, 0 without
            // flip.
            if (flip)
                mesh.vertices.push_back({ p[0], p[1], -p[2], t[0], 1.0f - t[1], n[0], n[1], -n[2] });
            else
                mesh.vertices.push_back({ p[0], p[1], p[2], t[0], t[1], n[0], n[1], n[2] });
        }
    }
    return model;
}

} // namespace Media
