// Effect and alias definitions: menu settings in the main settings store, the
// prototype and its instances, default settings and their reset, the output choice,
// and alias files.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>

#include "effect/core/EffectBase.h"
#include "effect/define/AliasDefine.h"
#include "effect/define/EffectDefine.h"
#include "effect/item/EffectItemNumber.h"
#include "foundation/File.h"
#include "foundation/FileName.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "foundation/TempDataFolders.h"
#include "support/TempFolder.h"

namespace {

using Effect::EffectBase;
using Effect::EffectDefine;

// Checks effect definitions, which pair a prototype with its menu settings, its defaults file and
// its choice of output, and aliases, which take their answers from the effect named in a file. The
// fixture keeps definitions in a map and installs a finder that searches it by name, so a
// definition must be added before another one can look it up. The settings service runs only in
// tests that call startSettings; the others see built-in defaults. Defaults travel from an
// instance to the file and from there to the prototype.
const wchar_t blurName[] = L"ぼかし";
const wchar_t glowName[] = L"発光";

// Counts the calls that create the common resource and remembers which prototype was handed over
// for sharing, so a test can tell the prototype's part from an instance's.
class Blur : public EffectBase {
public:
    Blur()
        : EffectBase(blurName, typeFilter, mediaVideo, L"ぼかし系")
    {
        // Decides whether createObject may ask for a filter object instead of the effect itself.
        // Glow leaves this unset and serves as the opposite case.
        filterObjectCapable = 1;
    }
    std::shared_ptr<EffectBase> createInstance() override { return std::make_shared<Blur>(); }
    void createCommonResource() override { ++commonResources; }
    void shareResource(EffectBase& prototype) override { sharedWith = &prototype; }
    // Like the filter object, which keeps itself out of the menus' lists.
    void initDefaultSettings(Effect::EffectDefine& define) override { define.listExcluded = 1; }

    // With a step of 1 the stored integer equals the shown value: 42 is stored as 42, and a reset
    // gives 5.
    Effect::EffectItemNumber size { items, L"範囲", 5, 0, 500, 1 };
    int commonResources = 0;
    // Only compared for identity. The effect does not own what it points to.
    EffectBase* sharedWith = nullptr;
};

class Glow : public EffectBase {
public:
    Glow()
        : EffectBase(glowName, typeFilter, mediaVideo, L"")
    {
    }
    std::shared_ptr<EffectBase> createInstance() override { return std::make_shared<Glow>(); }
};

// Inputs and outputs named at construction, for the output choice.
class Media : public EffectBase {
public:
    Media(const wchar_t* name, uint8_t type, uint8_t media)
        : EffectBase(name, type, media, L"")
    {
    }
    // Passes on the name, type and media type it was built with, so an instance still belongs to
    // the definition it came from.
    std::shared_ptr<EffectBase> createInstance() override { return std::make_shared<Media>(name, type, mediaType); }
    // The step of 0.1 stores tenths, so 12.5 becomes 125.
    Effect::EffectItemNumber alpha { items, L"透明度", 0, 0, 100, 0.1 };
};

class EffectDefineTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Only the locations are prepared here. The service starts later, in startSettings, so a
        // test can also run without it.
        locations.appData = System::toWide(appData.path());
        locations.appInstall = System::toWide(install.path());
        // Supplies the preset exclusion that Blur gets when the user has no setting of their own.
        install.write("system.conf", "[PresetExclude]\nぼかし=X|Y\n");
        // The lambda captures the fixture, so it must not stay installed after the test. An
        // unknown name gives null.
        EffectDefine::setFinder([this](const std::wstring& name) -> EffectDefine* {
            const auto found = defines.find(name);
            return found == defines.end() ? nullptr : found->second.get();
        });
    }
    void TearDown() override
    {
        // The finder goes first, so that no lookup can reach a definition that is being destroyed.
        EffectDefine::setFinder({});
        defines.clear();
    }
    // The order passed on is the number of definitions before this one, so the first gets 0. The
    // returned reference stays good when the pointer moves into the map, but adding a second
    // definition of the same name destroys the first and leaves its reference dangling.
    EffectDefine& add(std::shared_ptr<EffectBase> prototype)
    {
        auto define = std::make_unique<EffectDefine>(std::move(prototype), static_cast<int>(defines.size()));
        EffectDefine& result = *define;
        defines[result.getName()] = std::move(define);
        return result;
    }
    void startSettings() { service.emplace(locations); }
    System::IniFile& mainStore() { return Setting::SettingService::getMainStore(); }

    TestSupport::TempDataFolders folders;
    TestSupport::TempFolder appData { "vetrel2-appdata" };
    TestSupport::TempFolder install { "vetrel2-install" };
    Setting::SettingService::Locations locations;
    // Empty until startSettings fills it. Members are destroyed in reverse order, so the
    // definitions go before the service, and the service before the folders it was given.
    std::optional<System::Singleton<Setting::SettingService>::Hold> service;
    std::map<std::wstring, std::unique_ptr<EffectDefine>> defines;
};

TEST_F(EffectDefineTest, MenuSettingsDefaultAndLandInTheEffectsSection)
{
    startSettings();
    {
        // The block ends the definition's life before the store is read back, so all four settings
        // must have reached the section by then.
        EffectDefine define(std::make_shared<Blur>(), 7);
        EXPECT_EQ(define.sectionName, "Effect.ぼかし");
        EXPECT_EQ(define.label, L"ぼかし系");
        EXPECT_EQ(define.order, 7);
        EXPECT_EQ(define.hide, 0);
        EXPECT_EQ(define.presetExclude, L"X|Y");
        EXPECT_EQ(define.getName(), L"ぼかし");
        EXPECT_EQ(define.getDisplayName(), L"ぼかし");
    }
    const auto section = mainStore().getSection("Effect.ぼかし");
    EXPECT_EQ(section.find("label").text, "ぼかし系");
    EXPECT_EQ(section.find("order").text, "7");
    EXPECT_EQ(section.find("hide").text, "0");
    EXPECT_EQ(section.find("PresetExclude").text, "X|Y");
}

TEST_F(EffectDefineTest, UserSettingsWinAndMalformedOnesFallBack)
{
    startSettings();
    // The settings have to be in the store before the definition is constructed, because the
    // checks below look at what it took over at that moment.
    mainStore().getValue("Effect.ぼかし", "hide").text = "1";
    mainStore().getValue("Effect.ぼかし", "order").text = "abc";
    mainStore().getValue("Effect.ぼかし", "PresetExclude").text = "Z";
    EffectDefine define(std::make_shared<Blur>(), 3);
    EXPECT_EQ(define.hide, 1);
    // "abc" is no number, so the order passed to the constructor holds.
    EXPECT_EQ(define.order, 3);
    EXPECT_EQ(define.label, L"ぼかし系");
    // The user's own value wins over X|Y from system.conf.
    EXPECT_EQ(define.presetExclude, L"Z");
}

TEST_F(EffectDefineTest, WithoutSettingsTheDefaultsHold)
{
    // startSettings was not called, so system.conf has no effect here although SetUp wrote it.
    EffectDefine define(std::make_shared<Blur>(), 2);
    EXPECT_EQ(define.order, 2);
    EXPECT_EQ(define.presetExclude, L"");
}

TEST_F(EffectDefineTest, PrototypeSharesItsCommonResourceWithNewInstances)
{
    auto prototype = std::make_shared<Blur>();
    EffectDefine& define = add(prototype);
    // The definition creates the common resource once, on the prototype, when it is made. The same
    // count after createEffect shows that a new instance shares it and does not build it again.
    EXPECT_EQ(prototype->commonResources, 1);
    auto instance = define.createEffect();
    EXPECT_NE(instance, prototype);
    EXPECT_NE(instance->id, prototype->id);
    EXPECT_EQ(static_cast<Blur&>(*instance).sharedWith, prototype.get());
    EXPECT_EQ(prototype->commonResources, 1);
    EXPECT_TRUE(define.isDefineOf(*instance));
    EXPECT_FALSE(define.isDefineOf(Glow()));
    EXPECT_EQ(define.getType(), EffectBase::typeFilter);
    EXPECT_EQ(define.getMediaType(), EffectBase::mediaVideo);
    EXPECT_TRUE(define.isFilterObjectCapable());
    // Blur's initDefaultSettings would set the exclusion, yet a fresh definition does not have it.
    // It shows up only after the reset in the next test.
    EXPECT_FALSE(define.isListExcluded());
}

TEST_F(EffectDefineTest, DefaultSettingsAreSavedLoadedAndReset)
{
    auto prototype = std::make_shared<Blur>();
    EffectDefine& define = add(prototype);
    const std::wstring path = define.getDefaultEffectFilePath();
    // The folder for the defaults file is created here, before the first save.
    System::File::createDirectory(System::FileName::getDirectory(path));

    auto instance = define.createEffect();
    // The change is made on an instance, so 42 can reach the prototype only by way of the file.
    static_cast<Blur&>(*instance).size.setValue(42, 0);
    define.saveDefaultEffect(*instance, nullptr);
    EXPECT_TRUE(System::File::exists(path));
    // Saving leaves the defaults marked as not loaded, and the next load reads the new file.
    EXPECT_EQ(define.defaultsLoaded, 0);
    define.loadDefaultEffect();
    EXPECT_EQ(define.defaultsLoaded, 1);
    EXPECT_EQ(prototype->size.values, std::vector<int32_t> { 42 });

    // An effect of another definition is not saved over this one's file.
    Glow glow;
    // The foreign effect is ignored without an exception. The flag staying at 1 shows that this
    // save did not call for another load.
    define.saveDefaultEffect(glow, nullptr);
    EXPECT_EQ(define.defaultsLoaded, 1);

    // A reset deletes the file, returns the prototype to its constructed 5 and applies
    // initDefaultSettings, which is where listExcluded becomes 1.
    define.resetDefaultSettings();
    EXPECT_FALSE(System::File::exists(path));
    EXPECT_EQ(prototype->size.values, std::vector<int32_t> { 5 });
    EXPECT_EQ(define.listExcluded, 1);
    EXPECT_TRUE(define.isListExcluded());
    EXPECT_EQ(define.defaultOutputEffect, nullptr);
    // Resetting again with no file left is fine.
    define.resetDefaultSettings();
}

TEST_F(EffectDefineTest, OutputEffectByMediaTypeOrDefaultSettings)
{
    const wchar_t movieName[] = L"動画ファイル";
    const wchar_t frameBufferName[] = L"フレームバッファ";
    const wchar_t imageName[] = L"画像ファイル";
    const wchar_t audioName[] = L"音声ファイル";
    const wchar_t cameraName[] = L"カメラ";
    // The outputs have to exist first, since the choice below is looked up by name. All four are
    // plain video outputs, even the one expected for audio, so the output's own media type does
    // not decide.
    for (const wchar_t* name : { L"映像再生", L"基本出力", L"標準描画", L"音声再生" })
        add(std::make_shared<Media>(name, EffectBase::typeOutput, EffectBase::mediaVideo));
    struct Row {
        const wchar_t* input;
        uint8_t media;
        const wchar_t* output;
    };
    // The frame buffer and the image are both video inputs but expect different outputs, so the
    // media type alone does not settle the choice.
    for (const Row& row : std::vector<Row> { { movieName, EffectBase::mediaVideoAudio, L"映像再生" },
             { frameBufferName, EffectBase::mediaVideo, L"基本出力" },
             { imageName, EffectBase::mediaVideo, L"標準描画" }, { audioName, EffectBase::mediaAudio, L"音声再生" } }) {
        EffectDefine& define = add(std::make_shared<Media>(row.input, EffectBase::typeInput, row.media));
        EXPECT_EQ(define.getOutputEffect().getName(), row.output);
    }
    // No output is assigned to a camera input, and the request must throw instead of falling back
    // to one of the others.
    EffectDefine& camera = add(std::make_shared<Media>(cameraName, EffectBase::typeInput, EffectBase::mediaCamera));
    try {
        camera.getOutputEffect();
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("invalid input effect type."), std::string::npos);
    }

    // An image saved with the basic output gets that output back, with its settings.
    const wchar_t stillName[] = L"静止画";
    auto still = std::make_shared<Media>(stillName, EffectBase::typeInput, EffectBase::mediaVideo);
    EffectDefine& define = add(still);
    System::File::createDirectory(System::FileName::getDirectory(define.getDefaultEffectFilePath()));
    // Taken from the definition added before the loop; at() would throw if it were absent.
    auto output = defines.at(L"基本出力")->createEffect();
    static_cast<Media&>(*output).alpha.setValue(12.5, 0);
    // The input saved is a fresh instance of the same definition, because an effect of another one
    // would be ignored.
    define.saveDefaultEffect(*define.createEffect(), output.get());
    // A video input like this would get 標準描画 without a file, as the next test shows, so the saved
    // output takes precedence. Nothing here calls loadDefaultEffect beforehand.
    EXPECT_EQ(define.getOutputEffect().getName(), L"基本出力");
    ASSERT_NE(define.defaultOutputEffect, nullptr);
    EXPECT_EQ(static_cast<Media&>(*define.defaultOutputEffect).alpha.values, std::vector<int32_t> { 125 });
}

TEST_F(EffectDefineTest, AnEffectNameNoFileCanHaveHasNoDefaultsFile)
{
    const wchar_t scriptName[] = L"../上へ";
    add(std::make_shared<Media>(L"標準描画", EffectBase::typeOutput, EffectBase::mediaVideo));
    auto prototype = std::make_shared<Media>(scriptName, EffectBase::typeInput, EffectBase::mediaVideo);
    EffectDefine& define = add(prototype);
    // The name would leave the defaults folder, so there is no file to consult, and the choice
    // falls back to the rule for video inputs.
    EXPECT_EQ(define.getOutputEffect().getName(), L"標準描画");
    prototype->alpha.setValue(50, 0);
    // The reset must still restore the prototype although it has no file to delete.
    define.resetDefaultSettings();
    EXPECT_EQ(prototype->alpha.values, std::vector<int32_t> { 0 });
    // Saving reports the unusable name, where the two calls above pass over it.
    EXPECT_THROW(define.saveDefaultEffect(*prototype, nullptr), std::exception);
}

TEST_F(EffectDefineTest, MenuRequestsGoToTheEditModel)
{
    EffectDefine& blur = add(std::make_shared<Blur>());
    EffectDefine& glow = add(std::make_shared<Glow>());
    std::vector<std::wstring> created;
    bool addsFilter = false;
    Effect::EffectMenuDefine::EditRequests requests;
    // Records name, layer and frame of each request. Whether whenMade is set shows if something is
    // to be done to the object once it exists, as with a filter object that still needs its
    // effect.
    requests.createObject
        = [&](const std::wstring& name, int layer, int frame, const std::function<void(Edit::Object&)>& whenMade) {
              created.push_back(name + L"@" + std::to_wstring(layer) + L"," + std::to_wstring(frame));
              addsFilter = static_cast<bool>(whenMade);
          };
    Effect::EffectMenuDefine::setEditRequests(requests);
    // Asking for a filter object with a capable effect requests フィルタオブジェクト instead of the effect's
    // own name, and comes with a callback.
    blur.createObject(2, 30, true);
    EXPECT_TRUE(addsFilter);
    glow.createObject(1, 0, true); // not filter-object capable: made from its own name
    EXPECT_FALSE(addsFilter);
    blur.createObject(3, 5, false);
    // The installed function refers to locals of this test, so it has to be removed before they go
    // out of scope.
    Effect::EffectMenuDefine::setEditRequests({});
    EXPECT_EQ(created, (std::vector<std::wstring> { L"フィルタオブジェクト@2,30", L"発光@1,0", L"ぼかし@3,5" }));
    blur.createObject(0, 0, false); // without an edit model nothing happens
}

TEST_F(EffectDefineTest, AliasesReportTheEffectTheirFileHolds)
{
    add(std::make_shared<Blur>());
    Effect::AliasDefine alias(L"柔らか", L"effect", Effect::AliasDefine::kindEffect, 4);
    EXPECT_EQ(alias.sectionName, "Effect.effect.柔らか");
    EXPECT_EQ(alias.getName(), L"柔らか");
    EXPECT_EQ(alias.getType(), 101);
    EXPECT_EQ(alias.label, L"");
    EXPECT_FALSE(alias.isListExcluded());
    EXPECT_FALSE(alias.isDefineOf(Blur()));

    // No file yet: media type 0, asked again next time.
    EXPECT_EQ(alias.getMediaType(), 0);
    const std::wstring path = alias.getFilePath();
    System::File::createDirectory(System::FileName::getDirectory(path));
    const std::string narrowPath = System::toNarrow(path);
    FILE* file = std::fopen(narrowPath.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // The section is not Effect.0, so the alias still finds no effect and keeps reporting 0.
    std::fputs("[Other.0]\neffect.name=発光\n", file);
    std::fclose(file);
    EXPECT_EQ(alias.getMediaType(), 0);
    // Opening for writing empties the file, so the new section replaces the old one. The zeros
    // reported before must not have been remembered.
    file = std::fopen(narrowPath.c_str(), "wb");
    std::fputs("[Effect.0]\neffect.name=ぼかし\n", file);
    std::fclose(file);
    // The file gives only a name. The media type and the filter-object capability come from the
    // Blur definition added at the start.
    EXPECT_EQ(alias.getMediaType(), EffectBase::mediaVideo);
    EXPECT_EQ(alias.getEffectClass(), EffectBase::mediaVideo);
    EXPECT_TRUE(alias.isFilterObjectCapable());
}

} // namespace
