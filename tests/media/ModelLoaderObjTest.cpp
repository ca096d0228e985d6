// OBJ and MTL loading: small files written per case, each loaded (with the expected
// meshes) or refused with the expected message; numbers read alike in every locale.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "foundation/StringHelper.h"
#include "media/ModelBuffer.h"
#include "media/ModelLoaderObj.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

using Media::ModelBuffer;
using Media::ModelLoaderObj;

namespace {

// A triangle and a quad over four corners, with one normal and two texture coordinates.
const std::string corners = "v 1 2 3\nv 4 5 6\nv 7 8 9\nv 10 11 12\nvt 0.25 0.75\nvt 0.5 0.5\nvn 0 1 0\n";

// Passed to the loader as the test for texture extensions it may use, so a .tif is turned down
// here even when the file exists.
bool pngOnly(const std::wstring& extension) { return extension == L"png"; }

struct Loaded {
    std::shared_ptr<ModelBuffer> model;
    std::string error; // the load's exception text; empty when it loaded
};

Loaded load(const TestSupport::TempFolder& folder, const std::string& obj, bool flip = false,
    const std::string& mtl = "", const std::string& name = "model.obj")
{
    // With an empty mtl nothing is written, so a model.mtl left by an earlier call on the same
    // folder stays in place.
    if (!mtl.empty())
        folder.write("model.mtl", mtl);
    const std::wstring path = System::toWide(folder.write(name, obj));
    Loaded result;
    try {
        ModelLoaderObj loader(pngOnly);
        result.model = loader.loadFromFile(path, flip);
    } catch (const std::exception& e) {
        result.error = e.what();
        // An exception without text is stored as "?", since an empty error has to go on meaning
        // that nothing was thrown.
        if (result.error.empty())
            result.error = "?";
    }
    return result;
}

} // namespace

TEST(ModelLoaderObj, FacesGroupsAndFlip)
{
    TestSupport::TempFolder folder;
    struct Case {
        const char* name;
        std::string obj;
        bool flip;
        // A face of n corners gives 3 * (n - 2) vertices, so a quad gives 6, a triangle 3 and a
        // face of two none.
        std::vector<size_t> meshSizes; // vertices per mesh
        std::vector<ModelBuffer::Vertex> firstMesh; // checked when not empty
    };
    // Positions and normals are expected with y negated, flip or not. Flip also negates z, turns v
    // into 1 - v and reverses the corner order: 7 8 9 with v 0.75 becomes 7 -8 -9 with v 0.25 and
    // comes first. A corner without a texture index has v 0, hence 1 after the flip. The quad 1 2
    // 3 4 is split as 1 2 3 and 1 3 4.
    const Case cases[] = {
        { "quad becomes a fan", corners + "f 1/1/1 2/2/1 3/1/1 4/2/1\n", false, { 6 },
            { { 1, -2, 3, 0.25f, 0.75f, 0, -1, 0 }, { 4, -5, 6, 0.5f, 0.5f, 0, -1, 0 },
                { 7, -8, 9, 0.25f, 0.75f, 0, -1, 0 }, { 1, -2, 3, 0.25f, 0.75f, 0, -1, 0 },
                { 7, -8, 9, 0.25f, 0.75f, 0, -1, 0 }, { 10, -11, 12, 0.5f, 0.5f, 0, -1, 0 } } },
        { "no texture index", corners + "f 1//1 2//1 3//1\n", false, { 3 },
            { { 1, -2, 3, 0, 0, 0, -1, 0 }, { 4, -5, 6, 0, 0, 0, -1, 0 }, { 7, -8, 9, 0, 0, 0, -1, 0 } } },
        { "flip reverses order, z and v", corners + "f 1//1 2//1 3/1/1\n", true, { 3 },
            { { 7, -8, -9, 0.25f, 0.25f, 0, -1, 0 }, { 4, -5, -6, 0, 1, 0, -1, 0 }, { 1, -2, -3, 0, 1, 0, -1, 0 } } },
        { "two groups", corners + "g a\nf 1//1 2//1 3//1\ng b\nf 1//1 2//1 3//1 4//1\n", false, { 3, 6 }, {} },
        { "g twice is one part", corners + "g a\ng b\nf 1//1 2//1 3//1\n", false, { 3 }, {} },
        { "a face of two adds nothing", corners + "f 1//1 2//1\nf 1//1 2//1 3//1\n", false, { 3 }, {} },
        { "CR LF lines and tabs", "v 1 2 3\r\nv 4 5 6\r\n\tv 7 8 9\r\nvn 0 1 0\r\nf 1//1 2//1 3//1\r\n", false, { 3 },
            {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Loaded loaded = load(folder, c.obj, c.flip);
        ASSERT_TRUE(loaded.model) << loaded.error;
        // Stops the test on a mismatch, because the loop below indexes the loaded meshes by the
        // expected count; each case lists at least one mesh, so meshes[0] exists.
        ASSERT_EQ(loaded.model->meshes.size(), c.meshSizes.size());
        for (size_t i = 0; i < c.meshSizes.size(); ++i)
            EXPECT_EQ(loaded.model->meshes[i].vertices.size(), c.meshSizes[i]);
        const auto& mesh = loaded.model->meshes[0];
        for (size_t i = 0; i < c.firstMesh.size() && i < mesh.vertices.size(); ++i) {
            const auto& a = mesh.vertices[i];
            const auto& e = c.firstMesh[i];
            EXPECT_EQ(std::vector<float>({ a.x, a.y, a.z, a.u, a.v, a.nx, a.ny, a.nz }),
                std::vector<float>({ e.x, e.y, e.z, e.u, e.v, e.nx, e.ny, e.nz }))
                << "vertex " << i;
        }
        EXPECT_EQ(mesh.colour, (std::array<float, 4> { 0.5f, 0.5f, 0.5f, 1.0f }));
        EXPECT_EQ(mesh.scale, (std::array<float, 3> { 100, 100, 100 }));
    }
}

TEST(ModelLoaderObj, Materials)
{
    TestSupport::TempFolder folder;
    folder.write("skin.png", "not read here");
    folder.write("skin.tif", "no reader takes this");
    const std::string faces = corners + "mtllib model.mtl\nusemtl red\nf 1//1 2//1 3//1\n";
    struct Case {
        const char* name;
        std::string mtl;
        std::array<float, 4> colour;
        std::string texture; // file name expected in the folder; empty for none
        bool warns;
    };
    // Tr is the complement of d: Tr 0.25 gives alpha 1 - 0.25 = 0.75, and a later d 1 replaces
    // that with 1. The three numbers after -s belong to the option, so the file name is what
    // follows them. Ka and Tf share a first letter with Kd and Tr but must leave the colour alone.
    const Case cases[] = {
        { "colour and dissolve", "newmtl red\nKd 1 0 0.25\nd 0.5\n", { 1, 0, 0.25f, 0.5f }, "", false },
        { "Tr then d", "newmtl red\nTr 0.25\n", { 0.5f, 0.5f, 0.5f, 0.75f }, "", false },
        { "d after Tr wins", "newmtl red\nTr 0.25\nd 1\n", { 0.5f, 0.5f, 0.5f, 1 }, "", false },
        { "texture with options", "newmtl red\nmap_Kd -s 2 2 1 skin.png\n", { 0.5f, 0.5f, 0.5f, 1 }, "skin.png",
            false },
        { "texture no reader takes", "newmtl red\nmap_Kd skin.tif\n", { 0.5f, 0.5f, 0.5f, 1 }, "", true },
        { "missing texture", "newmtl red\nmap_Kd gone.png\n", { 0.5f, 0.5f, 0.5f, 1 }, "", true },
        { "other K and T keywords", "newmtl red\nKa 1 1 1\nTf 1 1 1\nillum 2\n", { 0.5f, 0.5f, 0.5f, 1 }, "", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::LogCapture log;
        const Loaded loaded = load(folder, faces, false, c.mtl);
        ASSERT_TRUE(loaded.model) << loaded.error;
        const auto& mesh = loaded.model->meshes.at(0);
        EXPECT_EQ(mesh.colour, c.colour);
        // An unusable texture leaves the path empty and does not fail the load; a usable one is
        // stored with its folder.
        EXPECT_EQ(mesh.texturePath, c.texture.empty() ? L"" : System::toWide(folder.file(c.texture)));
        EXPECT_EQ(log.contains("WARN", "map file not available : "), c.warns);
    }
}

TEST(ModelLoaderObj, RefusedFiles)
{
    TestSupport::TempFolder folder;
    struct Case {
        const char* name;
        std::string obj;
        std::string mtl;
        const char* error; // part of the exception text; "" for a library error with any text
    };
    // The corners text defines 4 positions, 2 texture coordinates and 1 normal, and indices count
    // from 1, so position 9, texture 3 and normal 2 are out of range. Negative indices, which OBJ
    // reads as relative to the end, are refused as well.
    const Case cases[] = {
        { "faces without normals", corners + "f 1 2 3\n", "", "" },
        { "only positions", corners, "", "no model object" },
        { "vertex index past the end", corners + "f 1//1 2//1 9//1\n", "", "invalid vertex index" },
        { "relative index", corners + "f -1//1 2//1 3//1\n", "", "invalid vertex index" },
        { "texture index past the end", corners + "f 1/3/1 2//1 3//1\n", "", "invalid texture index" },
        { "normal index past the end", corners + "f 1//2 2//1 3//1\n", "", "invalid normal index" },
        { "index out of int range", corners + "f 99999999999//1 2//1 3//1\n", "", "" },
        { "bad number", "v 1 x 3\n", "", "" },
        { "undefined material", corners + "mtllib model.mtl\nusemtl blue\nf 1//1 2//1 3//1\n", "newmtl red\n", "" },
        { "Kd with two numbers", corners + "mtllib model.mtl\n", "newmtl red\nKd 1 0\n", "invalid Kd params" },
        { "newmtl without name", corners + "mtllib model.mtl\n", "newmtl\n", "invalid newmtl params" },
        { "unknown map option", corners + "mtllib model.mtl\n", "newmtl red\nmap_Kd -clamp on a.png\n",
            "invalid map option" },
        { "Kd before newmtl", corners + "mtllib model.mtl\n", "Kd 1 1 1\n", "invalid material" },
        { "decal with a name", corners + "mtllib model.mtl\n", "newmtl red\ndecal a.png\n", "" },
        { "missing mtllib", corners + "mtllib gone.mtl\n", "", "mtllib file read failed" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases without an mtl still overwrite model.mtl, so definitions from the case before
        // cannot remain in the shared folder.
        const Loaded loaded = load(folder, c.obj, false, c.mtl.empty() ? "newmtl unused\n" : c.mtl);
        EXPECT_FALSE(loaded.model);
        EXPECT_NE(loaded.error.find(c.error), std::string::npos) << loaded.error;
        const std::wstring path = System::toWide(folder.file("model.obj"));
        // The file from load is still on disk; createFromFile must report the same failure as a
        // null result, not as an exception.
        EXPECT_FALSE(ModelBuffer::createFromFile(path, false, pngOnly));
    }
}

TEST(ModelLoaderObj, ExtensionsAndMissingFile)
{
    EXPECT_TRUE(ModelLoaderObj::isSupportedExtension(L"/a/b.OBJ"));
    EXPECT_TRUE(ModelLoaderObj::isSupportedExtension(L"b.obj"));
    EXPECT_FALSE(ModelLoaderObj::isSupportedExtension(L"b.obj2"));
    TestSupport::TempFolder folder;
    // The content is a valid model, so only the extension can cause the refusal.
    const std::wstring other = System::toWide(folder.write("model.txt", corners + "f 1//1 2//1 3//1\n"));
    EXPECT_FALSE(ModelBuffer::createFromFile(other, false, pngOnly));
    EXPECT_FALSE(ModelBuffer::createFromFile(System::toWide(folder.file("gone.obj")), false, pngOnly));
}

// German number format uses a comma for decimals, so a parser that followed the locale would stop
// at the point and read 1.5 as 1.
TEST(ModelLoaderObj, NumbersIgnoreTheUsersLocale)
{
    // Copied into a string because the next setlocale call may overwrite the text the pointer
    // refers to.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
    TestSupport::TempFolder folder;
    const Loaded loaded = load(folder, "v 1.5 -2.25 +3e1\nvn 0.5 0 0\nf 1//1 1//1 1//1\n");
    // Restored before the first assertion, since a failing ASSERT returns at once and would leave
    // the locale changed for later tests.
    std::setlocale(LC_ALL, previous.c_str());
    ASSERT_TRUE(loaded.model) << loaded.error;
    const auto& v = loaded.model->meshes.at(0).vertices.at(0);
    EXPECT_EQ(v.x, 1.5f);
    // The loader negates y, so -2.25 in the file is 2.25 here.
    EXPECT_EQ(v.y, 2.25f);
    EXPECT_EQ(v.z, 30.0f);
    EXPECT_EQ(v.nx, 0.5f);
}
