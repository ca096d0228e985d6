// Project, scene and alias files written with the real registry, effect manager and
// built-in effects read back into the same objects and write the same bytes again; a
// damaged file is read in full, or refused, and never loses objects without a word.
#include <gtest/gtest.h>

#include "ProjectFileFixture.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "edit/AliasFile.h"
#include "edit/EffectManager.h"
#include "edit/Group.h"
#include "edit/Object.h"
#include "edit/ObjectList.h"
#include "edit/Project.h"
#include "edit/ProjectFile.h"
#include "edit/Scene.h"
#include "edit/SceneDefaults.h"
#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemNumber.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "support/LogCapture.h"

namespace {

using BuiltinTest::itemOf;

// Walks each layer slot of each scene. An object whose layer is negative is not counted.
size_t objectCount(const Edit::Project& project)
{
    size_t count = 0;
    for (const auto& scene : project.getSceneList())
        for (int32_t layer = 0; layer < scene->layerCount(); ++layer)
            for (const auto& object : scene->getLayerSlot(layer).objects)
                count += object->layer >= 0 ? 1 : 0;
    return count;
}

void setNumber(Effect::EffectBase& effect, const wchar_t* name, double value, int point)
{
    itemOf(effect, name).to<Effect::EffectItemNumber>().setValue(value, point);
}

// Holds the sample project and the two objects that the alias tests save on their own; the other
// sample objects are reached through their scenes.
class FileRoundTripTest : public BuiltinTest::ProjectFileFixture {
protected:
    // The alias loaders take parsed ini data and not a path, so the file is parsed here first.
    static std::unique_ptr<System::IniFile> read(const std::wstring& file)
    {
        auto ini = std::make_unique<System::IniFile>();
        Edit::ProjectFile::readIniFile(*ini, file, false, "FileRoundTripTest");
        return ini;
    }

    // Input objects with their outputs, a replaced output, filters, sections and a group,
    // over two scenes.
    void buildSample()
    {
        image = root->createObject(L"画像ファイル", 0, 0, 99);
        // A section at frame 40 gives the object an inner point, so the files have to carry more
        // than a start and an end.
        image->insertSection(40, nullptr);
        itemOf(*image->effects[0], L"ファイル").fromString("/media/still.png");
        setNumber(*image->effects[1], L"X", 25.0, 0);
        // This name belongs to a filter, so it is appended behind the input and the output and
        // becomes effects[2], which the next line relies on.
        Edit::EffectManager(*image).setEffectByName(L"座標");
        setNumber(*image->effects[2], L"Y", -8.5, 0);
        image->name = L"画像";

        sound = root->createObject(L"音声ファイル", 1, 10, 50);
        itemOf(*sound->effects[0], L"ファイル").fromString("/media/voice.wav");
        auto group = std::make_shared<Edit::Group>();
        // Both objects share one group, so the project file has to restore the link between them
        // and not just two separate objects.
        image->joinGroup(group);
        sound->joinGroup(group);

        auto figure = root->createObject(L"図形", 2, 5, 30);
        // Naming an output effect replaces the output the object already has instead of adding a
        // second one.
        Edit::EffectManager(*figure).setEffectByName(L"基本出力");
        root->focusObject = figure;

        auto second = project.getOrCreateScene(2, Edit::SceneDefaults {});
        second->name = L"second";
        second->createObject(L"図形", 0, 0, 9)->clipping = 1;
        // The layers are brought up to date once all objects of both scenes exist.
        for (const auto& scene : project.getSceneList())
            scene->updateLayer();
        ASSERT_TRUE(effects->errors.empty()) << System::toNarrow(effects->errors.front());
        // Other tests use fixed indexes into these lists: 0 is the input, 1 the output and 2 the
        // filter of image.
        ASSERT_EQ(image->effects.size(), 3u);
        ASSERT_EQ(sound->effects.size(), 2u);
    }

    std::shared_ptr<Edit::Object> image;
    std::shared_ptr<Edit::Object> sound;
};

TEST_F(FileRoundTripTest, ProjectAndSceneFilesKeepEveryObject)
{
    buildSample();
    // A partial filter that blurs the frame outside a softened, turned mask.
    auto part = root->createObject(L"部分フィルタ", 3, 0, 20);
    setNumber(*part->effects[0], L"サイズ", 64, 0);
    setNumber(*part->effects[0], L"回転", 12.5, 0);
    itemOf(*part->effects[0], L"マスクの反転").fromString("1");
    Edit::EffectManager(*part).setEffectByName(L"ぼかし");
    // The partial filter itself is effects[0] and the blur follows it; there is no separate output
    // in the count.
    ASSERT_EQ(part->effects.size(), 2u);
    // The object was added after buildSample had updated the layers, so root needs another update
    // before saving.
    root->updateLayer();
    expectWrittenBack(project);

    const std::wstring sceneFile = path("root.scene");
    Edit::ProjectFile::saveSceneFile(sceneFile, *root);
    // The bytes are taken now because the second save writes over the same file.
    const std::string sceneBytes = bytesOf(sceneFile);
    Edit::Project other;
    // The scene is read in full as an argument before saveSceneFile starts, so reading and
    // overwriting the one path do not collide. A separate project keeps the original objects out
    // of the result.
    Edit::ProjectFile::saveSceneFile(sceneFile, *BuiltinTest::readScene(other, sceneFile));
    EXPECT_EQ(bytesOf(sceneFile), sceneBytes);
}

// Gives one object a long chain of filters and checks each setting twice after loading: as text
// for its item, and as bytes of the whole scene file.
TEST_F(FileRoundTripTest, DeformationAndProcessingFiltersKeepTheirSettings)
{
    auto object = root->createObject(L"画像ファイル", 0, 0, 59);
    object->insertSection(30, nullptr);
    itemOf(*object->effects[0], L"ファイル").fromString("/media/still.png");
    // Each text is written back as it is read.
    const BuiltinTest::FilterSetting settings[] = {
        { L"クリッピング", L"左", "12" },
        { L"クリッピング", L"中心の位置を変更", "1" },
        { L"波紋", L"中心X", "-40.5" },
        { L"波紋", L"増幅減衰回数", "-7" },
        { L"ラスター", L"縦ラスター", "1" },
        { L"極座標変換", L"渦巻", "0.125" },
        { L"リサイズ", L"ピクセル数でサイズ指定", "1" },
        { L"シャープ", L"範囲", "9" },
        { L"ノイズ除去", L"しきい値", "35" },
        { L"インターレース解除", L"解除方法", "二重化" },
        { L"ノイズ", L"ノイズの種類", "Type4" },
        { L"ノイズ", L"合成モード", "明るさと乗算" },
        { L"ノイズ", L"シード", "17" },
        { L"モザイク", L"タイル風", "1" },
        { L"画像ループ", L"オフセットY", "-3.250" },
        { L"オブジェクト分割", L"縦分割数", "4" },
        { L"振動", L"ランダムに強さを変える", "0" },
        { L"モーションブラー", L"間隔", "2.50" },
        { L"モーションブラー", L"分解能", "12" },
        { L"モーションブラー", L"残像", "1" },
        { L"ディスプレイスメントマップ", L"X", "-4.5" },
        { L"ディスプレイスメントマップ", L"縦横比", "0.125" },
        { L"ディスプレイスメントマップ", L"回転変形", "12.50" },
        { L"ディスプレイスメントマップ", L"変形方法", "回転変形" },
        { L"ディスプレイスメントマップ", L"元のサイズに合わせる", "1" },
    };
    // An ASSERT inside a helper leaves only the helper, so the wrapper is what stops this test
    // when a filter or an item is missing.
    ASSERT_NO_FATAL_FAILURE(BuiltinTest::addFilters(*object,
        { L"クリッピング", L"波紋", L"ラスター", L"極座標変換", L"リサイズ", L"シャープ", L"ノイズ除去",
            L"インターレース解除", L"ノイズ", L"モザイク", L"画像ループ", L"オブジェクト分割", L"振動",
            L"モーションブラー", L"ディスプレイスメントマップ" },
        settings));
    ASSERT_TRUE(effects->errors.empty()) << System::toNarrow(effects->errors.front());
    root->updateLayer();

    const std::wstring sceneFile = path("filters.scene");
    Edit::ProjectFile::saveSceneFile(sceneFile, *root);
    const std::string sceneBytes = bytesOf(sceneFile);
    Edit::Project other;
    const auto scene = BuiltinTest::readScene(other, sceneFile);
    ASSERT_EQ(scene->getLayerSlot(0).objects.size(), 1u);
    auto& loaded = *scene->getLayerSlot(0).objects.front();
    // Comparing the number of effects catches a filter that was lost or doubled even if no setting
    // above names the difference.
    EXPECT_EQ(loaded.effects.size(), object->effects.size());
    for (const auto& s : settings) {
        SCOPED_TRACE(System::toNarrow(s.filter) + " " + System::toNarrow(s.item));
        // The text must match exactly, trailing zeros included: "-3.250" may not come back as
        // "-3.25". The filter is looked up by name, so each one is added only once.
        EXPECT_EQ(itemOf(BuiltinTest::effectNamed(loaded, s.filter), s.item).toString(), s.text);
    }
    Edit::ProjectFile::saveSceneFile(sceneFile, *scene);
    EXPECT_EQ(bytesOf(sceneFile), sceneBytes);
}

// Takes each kind of alias through save, load and save again: one object, a list of objects, and
// single effects loaded into an object that already has some.
TEST_F(FileRoundTripTest, AliasFilesKeepTheirObjectsAndEffects)
{
    buildSample();
    for (const bool withFrames : { true, false }) {
        SCOPED_TRACE(withFrames ? "one object with frames" : "one object without frames");
        const std::wstring file = path("one.object");
        Edit::AliasFile::saveObjectAlias(file, *image, withFrames);
        const std::string bytes = bytesOf(file);
        // Layers 5 and 6 are empty in the sample, so the two loaded copies collide neither with
        // the sample objects nor with each other.
        auto loaded = Edit::AliasFile::loadObjectAliasFile(*root, *read(file), withFrames ? 5 : 6, 0, 99, false);
        Edit::AliasFile::saveObjectAlias(file, *loaded, withFrames);
        EXPECT_EQ(bytesOf(file), bytes);
    }

    const std::wstring several = path("several.object");
    Edit::AliasFile::saveObjectListAlias(several, { image, sound });
    const std::string severalBytes = bytesOf(several);
    // The list is loaded without a scene, so its objects are saved again straight from the list.
    auto list = Edit::AliasFile::loadObjectList(*read(several));
    Edit::AliasFile::saveObjectListAlias(several, list->objects);
    EXPECT_EQ(bytesOf(several), severalBytes);

    // An effect alias of an input read into an object with that input: its values go
    // into the input the object already has.
    const std::wstring input = path("input.effect");
    Edit::AliasFile::saveEffectAlias(input, *image->effects[0]);
    const std::string inputBytes = bytesOf(input);
    // The target is of the same type as image, with the same frames 0 to 99 and the same section
    // at 40, so the alias values meet matching points.
    auto target = root->createObject(L"画像ファイル", 8, 0, 99);
    target->insertSection(40, nullptr);
    Edit::AliasFile::loadEffectAliasFile(*target, *read(input), nullptr);
    // Still two effects: the input's values were written into the existing input, and no second
    // one was added.
    ASSERT_EQ(target->effects.size(), 2u);
    Edit::AliasFile::saveEffectAlias(input, *target->effects[0]);
    EXPECT_EQ(bytesOf(input), inputBytes);

    // The object's own output and a filter: the output takes the values, the filter is added.
    const std::wstring output = path("output.effect");
    Edit::AliasFile::saveEffectAlias(output, *image->effects[1]);
    Edit::AliasFile::loadEffectAliasFile(*target, *read(output), nullptr);
    const std::wstring filter = path("filter.effect");
    Edit::AliasFile::saveEffectAlias(filter, *image->effects[2]);
    Edit::AliasFile::loadEffectAliasFile(*target, *read(filter), nullptr);
    // The output alias left the count at two, and only the filter raised it to three.
    ASSERT_EQ(target->effects.size(), 3u);
    // The effect aliases do not carry the object's name, so it is copied by hand; without it the
    // two object files below would differ.
    target->name = image->name;
    const std::wstring again = path("again.object");
    Edit::AliasFile::saveObjectAlias(again, *target, false);
    // Reuses the output path for the alias of the whole image object; the effect alias stored
    // there has already been loaded. If all three effects took their values, both files are equal.
    Edit::AliasFile::saveObjectAlias(output, *image, false);
    EXPECT_EQ(bytesOf(again), bytesOf(output));
}

// Each case replaces one piece of a good file and loads the result. Depending on where the damage
// sits, the file is read whole, loses one object with a warning, or is refused with an exception.
TEST_F(FileRoundTripTest, DamagedTextIsReadInFullOrRefusedWithItsReason)
{
    buildSample();
    const std::wstring saved = path("saved.vtp2");
    Edit::ProjectFile::saveProjectFile(project, saved);
    const std::string bytes = bytesOf(saved);
    // Image, sound and figure in the first scene and one figure in the second make four. A case
    // that expects 3 objects therefore lost exactly one.
    ASSERT_EQ(objectCount(project), 4u);
    struct Case {
        const char* name;
        std::string from, to;
        const char* refusal; // the load throws this
        bool partial;
        size_t objects;
        const char* warning; // logged when an object is dropped
    };
    // Replacements that contain a NUL need an explicit length, since a plain literal would end at
    // it: five bytes of "name=", the NUL and three more make 9. Bad UTF-8 in an object costs that
    // object, while in a scene's name it refuses the file.
    const Case cases[] = {
        { "NUL inside an object's name", "name=\xe7\x94\xbb", std::string("name=\0\xe7\x94\xbb", 9), nullptr, false, 4,
            nullptr },
        { "NUL line between objects", "[1]\r\n", std::string("\0\r\n[1]\r\n", 8), nullptr, false, 4, nullptr },
        { "object name not UTF-8", "name=\xe7\x94\xbb", "name=\xff\xe7\x94\xbb", nullptr, true, 3,
            "object section 0 dropped : ini file parameter invalid format(UTF8)." },
        { "effect name not UTF-8", "effect.name=\xe9\x9f\xb3", "effect.name=\xe9\x9f", nullptr, true, 3,
            "object section 1 dropped : ini file parameter invalid format(UTF8) or undefined." },
        { "scene name not UTF-8", "name=Root", "name=R\xc0\xafot", "ini file parameter invalid format(UTF8).", false, 0,
            nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string damaged = bytes;
        // Only the first match is damaged, so the warning names the section of the first object
        // that holds the text.
        const size_t at = damaged.find(c.from);
        ASSERT_NE(at, std::string::npos);
        damaged.replace(at, c.from.size(), c.to);
        const std::wstring file = System::toWide(folder.write("damaged.vtp2", damaged));
        // Created afresh for each case, so a warning from an earlier case cannot satisfy a later
        // one.
        TestSupport::LogCapture log;
        Edit::Project loaded;
        loaded.getOrCreateScene(0, Edit::SceneDefaults {});
        // Both outcomes are checked against refusal: a load that succeeds needs it to be null, and
        // an exception needs it to be set and contained in the message.
        try {
            const auto result = Edit::ProjectFile::loadProjectFile(loaded, file);
            EXPECT_EQ(c.refusal, nullptr) << "loaded";
            EXPECT_EQ(result.partial, c.partial);
            EXPECT_EQ(objectCount(loaded), c.objects);
        } catch (const std::exception& e) {
            ASSERT_NE(c.refusal, nullptr) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
        }
        if (c.warning) {
            EXPECT_TRUE(log.contains("WARN", c.warning));
        }
        EXPECT_EQ(bytesOf(file), damaged) << "a file that is read is never changed";
    }
}

// Cuts a good file at many places. Each cut must end either in an exception or in a partial load
// that has fewer objects and a warning.
TEST_F(FileRoundTripTest, FileCutShortIsNeverTakenForAWholeOne)
{
    // A movie object last: its path is free text, so a cut inside it reads as a shorter path.
    buildSample();
    auto movie = root->createObject(L"動画ファイル", 4, 0, 60);
    itemOf(*movie->effects[0], L"ファイル").fromString("/media/holiday/2024/the-long-walk-home.mp4");
    root->updateLayer();
    const std::wstring saved = path("saved.vtp2");
    Edit::ProjectFile::saveProjectFile(project, saved);
    const std::string bytes = bytesOf(saved);
    // The four sample objects and the movie, so five.
    const size_t whole = objectCount(project);
    // Cut at every tenth of the length, and on both sides of the movie path.
    std::vector<size_t> cuts;
    // Multiplying before dividing keeps the positions spread out: for 1000 bytes the third cut is
    // at 300.
    for (int tenth = 1; tenth < 10; ++tenth)
        cuts.push_back(bytes.size() * size_t(tenth) / 10);
    const size_t moviePath = bytes.find("/media/holiday");
    ASSERT_NE(moviePath, std::string::npos);
    // Keeps "/medi", which would pass for a complete path if the loader did not notice that the
    // file ends there.
    cuts.push_back(moviePath + 5);
    // Even one missing byte at the end has to be noticed, as nothing else shows that the last line
    // is complete.
    cuts.push_back(bytes.size() - 1); // only the last line end missing
    for (const size_t cut : cuts) {
        SCOPED_TRACE("cut at " + std::to_string(cut) + " of " + std::to_string(bytes.size()));
        const std::string damaged = bytes.substr(0, cut);
        const std::wstring file = System::toWide(folder.write("cut.vtp2", damaged));
        TestSupport::LogCapture log;
        Edit::Project loaded;
        loaded.getOrCreateScene(0, Edit::SceneDefaults {});
        // Either outcome is accepted for a given cut, because the position decides whether an
        // intact part can still be loaded.
        try {
            const auto result = Edit::ProjectFile::loadProjectFile(loaded, file);
            EXPECT_TRUE(result.partial) << "a cut file reads as a whole one";
            // Strictly fewer, even when only the last byte is gone: the object that the cut
            // touches is dropped, not kept on the chance that it is whole.
            EXPECT_LT(objectCount(loaded), whole);
            EXPECT_TRUE(log.contains("WARN", "it was cut short"));
            // No half-written object is kept: every movie read names the whole path.
            for (const auto& scene : loaded.getSceneList())
                for (int32_t layer = 0; layer < scene->layerCount(); ++layer)
                    for (const auto& object : scene->getLayerSlot(layer).objects) {
                        // Only movie objects are checked, as theirs is the path that the cut
                        // shortens. A load that dropped the movie passes with nothing to compare.
                        if (std::wstring_view(object->effects[0]->name) == L"動画ファイル") {
                            EXPECT_EQ(itemOf(*object->effects[0], L"ファイル").toString(),
                                "/media/holiday/2024/the-long-walk-home.mp4");
                        }
                    }
        } catch (const std::exception& e) {
            // Refused with the reason (a cut inside a scene or layer, or before any object).
            EXPECT_FALSE(std::string(e.what()).empty());
        }
        EXPECT_EQ(bytesOf(file), damaged) << "a file that is read is never changed";
        loaded.clear();
    }
}

} // namespace
