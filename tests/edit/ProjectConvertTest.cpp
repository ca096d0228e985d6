// lmo import: a small CP932 fixture with chained, dropped, grouped and renamed objects; old
// effect names and track values; refused headers.
#include <gtest/gtest.h>

#include "EditTestSupport.h"
#include "edit/EditService.h"
#include "edit/ProjectConvert.h"
#include "edit/SectionFile.h"
#include "platform/os/CodePage.h"
#include "support/TempFolder.h"

namespace {

// effect.conf tables of the test and an effect registry that knows the test input and one
// ordinary filter.
class ProjectConvertTest : public ::testing::Test {
protected:
    ProjectConvertTest()
    {
        conf.loadMemory("[OldScript.trackmode]\r\n1=直線移動\r\n2=\r\nSingleSection=3\r\n"
                        "[OldScript.カスタムオブジェクト]\r\n3=テスト入力\r\n");
        Edit::ProjectConvert::setConfSource([this] { return &conf; });
        Edit::ProjectConvert::setEffectResolver(
            [](const std::wstring& name) -> std::optional<Edit::ProjectConvert::EffectInfo> {
                if (name == EditTest::inputName)
                    return Edit::ProjectConvert::EffectInfo { name, Effect::EffectBase::typeInput,
                        Effect::EffectBase::mediaVideo };
                if (name == L"ぼかし")
                    return Edit::ProjectConvert::EffectInfo { name, Effect::EffectBase::typeFilter,
                        Effect::EffectBase::mediaVideo };
                return std::nullopt;
            });
    }
    ~ProjectConvertTest() override
    {
        Edit::ProjectConvert::setConfSource(nullptr);
        Edit::ProjectConvert::setEffectResolver(nullptr);
        Effect::EffectItemNumber::setOldTrackConverter(nullptr);
    }

    System::IniFile conf;
    EditTest::Host host;
    TestSupport::TempFolder folder;
};

TEST_F(ProjectConvertTest, FixtureImportsWithOldNamesMapped)
{
    auto scene = host.project.getOrCreateScene(1, Edit::SceneDefaults {});
    const auto result
        = Edit::ProjectConvert::loadSceneFromLmo(*scene, System::toWide(VETREL2_FIXTURES "/edit/clip.old.lmo"));
    EXPECT_TRUE(result.partial) << "the filter object is dropped";
    EXPECT_EQ(scene->name, L"clip.old");
    EXPECT_EQ(scene->width, 640);
    EXPECT_EQ(scene->audioRate, 44100);

    // Objects 0 and 1 chained into one object with a boundary at frame 30.
    const auto& first = scene->getLayerSlot(0).objects;
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]->start, 0);
    EXPECT_EQ(first[0]->end, 59);
    EXPECT_EQ(first[0]->middlePoints, std::vector<int32_t> { 30 });
    // Its name decoded from CP932 and its old track value converted.
    auto& input = static_cast<EditTest::TestInput&>(*first[0]->effects.at(0));
    EXPECT_EQ(input.x.valueAt(0), 0.0);
    EXPECT_EQ(input.x.valueAt(1), 100.0);

    EXPECT_TRUE(scene->getLayerSlot(1).objects.empty()) << "filter object not support";

    // The custom object found through its type, and a chained object that does not follow
    // right after stays apart; both in one group.
    const auto& third = scene->getLayerSlot(2).objects;
    ASSERT_EQ(third.size(), 2u);
    EXPECT_EQ(third[0]->camera, 0);
    EXPECT_EQ(third[0]->effects.at(0)->name, std::wstring(EditTest::inputName));
    EXPECT_EQ(third[1]->start, 39);
    ASSERT_TRUE(third[0]->group);
    EXPECT_EQ(third[0]->group, third[1]->group);
}

TEST_F(ProjectConvertTest, TrackValues)
{
    const std::pair<const char*, const char*> cases[] = {
        { "0,100,1@旧スクリプト", "0,100,直線移動,0" },
        { "0,100, 4@旧スクリプト", "0,100,旧スクリプト,0" },
        { "0,100,4", "0,100,,0" },
        { "1,2,97,extra,dropped", "1,2,直線移動,3|extra" },
        { "5,6,35", "5,6,,6" },
        { "5,6", "5,6" },
        { "7", "7" },
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(Edit::ProjectConvert::convertOldTrackMode(value), expected) << value;
    EXPECT_THROW(Edit::ProjectConvert::convertOldTrackMode("0,1,x@a"), std::exception);
    EXPECT_THROW(Edit::ProjectConvert::convertOldTrackMode("0,1,99999999999@a"), std::exception);
}

TEST_F(ProjectConvertTest, RefusedFilesAndTheImportCommand)
{
    Edit::EditService service(nullptr, &host.undo, nullptr,
        Edit::EditService::Folders { System::toWide(folder.path()), System::toWide(folder.file("backup")) });
    const auto scenes = service.project.scenes.size();
    const std::string header = "[lumeda]\r\nwidth=10\r\nheight=10\r\nrate=30\r\nscale=1\r\n";
    const std::pair<const char*, std::string> refused[] = {
        { "no header", "[0]\r\nlayer=1\r\n" },
        { "zero scale", "[lumeda]\r\nwidth=10\r\nheight=10\r\nrate=30\r\nscale=0\r\n" },
        { "missing rate", "[lumeda]\r\nwidth=10\r\nheight=10\r\nscale=1\r\n" },
        // Every object dropped: nothing was read, so no empty scene is left behind.
        { "no object readable",
            header + "[0]\r\nlayer=1\r\nstart=9\r\nend=3\r\n[0.0]\r\n_name=x\r\n[1]\r\nlayer=1\r\n" },
    };
    const auto current = service.currentScene();
    for (const auto& [name, text] : refused) {
        SCOPED_TRACE(name);
        const std::string path = folder.write("bad.lmo", text);
        EXPECT_FALSE(service.importLmoScene(System::toWide(path)));
        EXPECT_EQ(service.project.scenes.size(), scenes);
        EXPECT_EQ(service.currentScene(), current);
        EXPECT_EQ(TestSupport::readFile(path), text);
    }
    // Objects with bad values are dropped one by one (the file is in the legacy code page).
    std::string objects;
    ASSERT_TRUE(Platform::Os::utf8ToAnsi(header
            + "[0]\r\nlayer=0\r\nstart=1\r\nend=5\r\n[0.0]\r\n_name=テスト入力\r\n"
              "[1]\r\nlayer=1\r\nstart=2147483647\r\nend=2147483647\r\n[1.0]\r\n_name=テスト入力\r\n"
              "[2]\r\nlayer=1\r\nstart=9\r\nend=3\r\n[2.0]\r\n_name=テスト入力\r\n"
              "[3]\r\nlayer=1\r\nstart=1\r\nend=3\r\n[3.0]\r\n_name=none\r\n"
              "[4]\r\nlayer=2\r\nstart=1\r\nend=3\r\n[4.0]\r\n_name=テスト入力\r\n",
        objects));
    const std::string path = folder.write("objects.lmo", objects);
    EXPECT_TRUE(service.importLmoScene(System::toWide(path)));
    auto scene = service.currentScene();
    EXPECT_EQ(scene->name, L"objects");
    EXPECT_TRUE(scene->getLayerSlot(0).objects.empty());
    EXPECT_EQ(scene->getLayerSlot(1).objects.size(), 1u);
}

// Layer numbers of an lmo file count from 1 up to the layer limit; any other number drops
// its object without touching a slot, and the objects around it still load.
TEST_F(ProjectConvertTest, ObjectsOnLayersOutsideTheLimitAreDroppedAlone)
{
    const char* const refused[] = { "0", "-3", "10001", "2147483647", "99999999999", "x" };
    std::string text = "[lumeda]\r\nwidth=10\r\nheight=10\r\nrate=30\r\nscale=1\r\n";
    int n = 0;
    const auto addObject = [&](const std::string& layer) {
        const std::string id = std::to_string(n++);
        text += "[" + id + "]\r\nlayer=" + layer + "\r\nstart=1\r\nend=5\r\n[" + id + ".0]\r\n_name=テスト入力\r\n";
    };
    addObject("1");
    for (const char* layer : refused)
        addObject(layer);
    addObject("10000");
    std::string ansi;
    ASSERT_TRUE(Platform::Os::utf8ToAnsi(text, ansi));
    const std::string path = folder.write("layers.lmo", ansi);

    auto scene = host.project.getOrCreateScene(1, Edit::SceneDefaults {});
    const auto result = Edit::ProjectConvert::loadSceneFromLmo(*scene, System::toWide(path));
    EXPECT_TRUE(result.partial);
    ASSERT_EQ(scene->layerCount(), Edit::LayerObjectManager::layerLimit);
    int objects = 0;
    for (int i = 0; i < scene->layerCount(); ++i)
        objects += static_cast<int>(scene->getLayerSlot(i).objects.size());
    EXPECT_EQ(objects, 2);
    EXPECT_EQ(scene->getLayerSlot(0).objects.size(), 1u);
    EXPECT_EQ(scene->getLayerSlot(Edit::LayerObjectManager::layerLimit - 1).objects.size(), 1u);
    EXPECT_EQ(TestSupport::readFile(path), ansi);
}

} // namespace
