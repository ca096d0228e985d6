// Script files of the script folder registered as effects and movements, labelled by
// their folder, and run on the engine their format asks for.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "builtin/script/ScriptRegistration.h"
#include "catalogue/EffectService.h"
#include "effect/context/VideoContext.h"
#include "effect/item/EffectItemNumber.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "script/ScriptPluginInstance.h"
#include "script/ScriptService.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

// Builds a small installation and script folder on disk, holds the settings service, and prepares
// the options that the tests pass to registerScripts. The constructor registers nothing itself, so
// a test can still add files or change options before it makes its own EffectService and registers
// into it. The expected numbers in the tests come from the bodies and default values written here.
class ScriptRegistrationTest : public testing::Test {
protected:
    ScriptRegistrationTest()
    {
        locations.appData = System::toWide(appData.path());
        locations.appInstall = System::toWide(install.path());
        // The hold is created here and not in the member list because the locations it receives
        // must already contain the folder paths.
        settings.emplace(locations);
        engines.registerEngines();
        // Both lookups capture the fixture, so a copy of the options must not be called after the
        // fixture is gone.
        options.effectEngines = [this](const std::string* key) { return engines.effectEngine(key); };
        options.movementEngines = [this](const std::string* key) { return engines.movementEngine(key); };
        options.trusted = [](const std::wstring& name) { return name.find(L"untrusted") == std::wstring::npos; };
        options.installFolder = System::toWide(install.path());
        options.scriptFolder = System::toWide(scripts.path());
        // One file can define several effects, one per "@" line. From the installation file they
        // register under the bare name, while the sections of "@Pair.obj2" below become
        // "Left@Pair" and "Right@Pair".
        install.write("script.obj2", "@Builtin One\nobj.ox = 1\n@Builtin Two\nobj.ox = 2\n");
        std::filesystem::create_directories(scripts.file("Tools/deeper"));
        scripts.write("Plain.obj2", "--track0:Size,0,100,40\nobj.ox = obj.track0\n");
        scripts.write("@Pair.obj2", "@Left\nobj.ox = -1\n@Right\nobj.ox = 1\n");
        // The literal is split because a hex escape takes in every hex digit that follows: "\x83C"
        // would be read as one oversized character. The global jit exists in LuaJIT but not in
        // plain Lua, so the body yields 7 on the plain engine and would yield 1007 on the other.
        scripts.write("Old.obj",
            "--track0:\x83"
            "T\x83"
            "C\x83"
            "Y,0,100,7\nobj.ox = obj.track0 + (jit and 1000 or 0)\n");
        scripts.write("untrusted.obj2", "obj.ox = 666\n");
        scripts.write("Tools/Nested.obj2", "--label:Mine\nobj.ox = 5\n");
        scripts.write("Tools/deeper/Deep.obj2", "obj.ox = 6\n");
        scripts.write("Wave.tra2", "--param:Height,3\nreturn obj.getpoint(0) * 2\n");
    }

    // Creates the effect, runs it on a fresh context and returns the x it left in the draw record.
    // A missing effect also returns -1, the value "Left@Pair" expects, but the EXPECT_NE has
    // already failed the test by then. An ASSERT cannot be used, since it needs a function
    // returning void.
    double run(Effect::EffectService& service, const wchar_t* name)
    {
        auto effect = service.createEffect(name);
        EXPECT_NE(effect, nullptr) << System::toNarrow(name);
        if (!effect)
            return -1;
        Effect::VideoContext context;
        effect->inputVideo(context);
        return context.drawRecord.x;
    }

    TestSupport::TempFolder appData { "vetrel2-appdata" };
    TestSupport::TempFolder install { "vetrel2-install" };
    TestSupport::TempFolder scripts { "vetrel2-scripts" };
    Setting::SettingService::Locations locations;
    // Declared after the folders, so it is destroyed before they are.
    std::optional<System::Singleton<Setting::SettingService>::Hold> settings;
    Plugin::ScriptService engines;
    Effect::ScriptRegistration::Options options;
};

TEST_F(ScriptRegistrationTest, RegistersTrustedScriptsOfTheFolderAndOneBelow)
{
    std::vector<std::wstring> errors;
    Effect::EffectService service([&](const std::wstring& text) { errors.push_back(text); });
    Effect::ScriptRegistration::registerScripts(service, options);
    EXPECT_EQ(run(service, L"Builtin One"), 1);
    EXPECT_EQ(run(service, L"Builtin Two"), 2);
    EXPECT_EQ(run(service, L"Plain"), 40);
    EXPECT_EQ(run(service, L"Left@Pair"), -1);
    EXPECT_EQ(run(service, L"Right@Pair"), 1);
    // The old format is read from the legacy code page and runs on plain Lua.
    EXPECT_EQ(run(service, L"Old"), 7);
    EXPECT_EQ(run(service, L"Nested"), 5);
    // The untrusted script and the one two folders down are left out silently: the error list
    // checked at the end must still be empty.
    EXPECT_EQ(service.createEffect(L"untrusted"), nullptr);
    EXPECT_EQ(service.createEffect(L"Deep"), nullptr);
    // Nested lies in Tools, yet its "--label" line wins over the folder name. Plain has neither
    // and takes the default label for custom objects.
    EXPECT_EQ(service.findEffect(L"Nested")->label.get(), L"Mine");
    EXPECT_EQ(service.findEffect(L"Plain")->label.get(), L"カスタムオブジェクト");
    auto old = service.createEffect(L"Old");
    ASSERT_NE(old->items.size(), 0u);
    EXPECT_EQ(old->items[0]->name, L"サイズ");

    const auto* wave = service.findMovement(L"Wave")->movement.get();
    EXPECT_EQ(wave->paramNames, std::vector<std::wstring> { L"Height" });
    Effect::EffectItemList items;
    Effect::EffectItemNumber item(items, L"X", 21, 0, 100, 1);
    // The script doubles the value of point 0, and the item holds 21, hence 42.
    EXPECT_EQ(wave->getValue(item, {}, Effect::RenderContext {}), 42);
    EXPECT_TRUE(errors.empty());
}

// A label the user saved for a script is theirs: neither its folder nor its "--label"
// line replaces it, while a script without a saved section still takes both.
TEST_F(ScriptRegistrationTest, ASavedLabelStaysTheUsers)
{
    // Swing and Sway are identical except that Swing gets a saved section below, so Sway shows
    // what happens without one. Fresh has no "--label" line and tests the saved label against the
    // folder name instead.
    scripts.write("Tools/Swing.tra2", "--label:Moves\nreturn 0\n");
    scripts.write("Tools/Sway.tra2", "--label:Moves\nreturn 0\n");
    scripts.write("Tools/Fresh.obj2", "obj.ox = 5\n");
    // Loaded before registration, because hasSavedSection looks in this store while the scripts
    // are being registered. Section names are "Effect." or "Movement." followed by the script's
    // name.
    Setting::SettingService::getMainStore().loadMemory(
        "[Effect.Nested]\nlabel=Own\n[Effect.Fresh]\nlabel=Kept\n[Movement.Swing]\nlabel=Mine too\n");
    options.hasSavedSection = [](const std::string& section) {
        return Setting::SettingService::getMainStore().sections().count(section) != 0;
    };
    Effect::EffectService service;
    Effect::ScriptRegistration::registerScripts(service, options);
    EXPECT_EQ(service.findEffect(L"Nested")->label.get(), L"Own");
    EXPECT_EQ(service.findEffect(L"Fresh")->label.get(), L"Kept");
    EXPECT_EQ(service.findMovement(L"Swing")->label.get(), L"Mine too");
    EXPECT_EQ(service.findMovement(L"Sway")->label.get(), L"Moves");
    EXPECT_EQ(service.findEffect(L"Plain")->label.get(), L"カスタムオブジェクト");
}

TEST_F(ScriptRegistrationTest, ClockCountsFromTheSettingsService)
{
    Effect::VideoContext context;
    auto script = std::make_shared<Effect::ScriptResource>();
    const double first = engines.findScriptPlugin(nullptr)
                             ->createMovementInstance({}, context, script)
                             ->executeMovement("return obj.getinfo('clock')");
    EXPECT_GT(first, 0);
    // The fixture has just created the settings service, so a clock counted from there is still
    // small; one counted from a distant epoch would exceed the bound.
    EXPECT_LT(first, 600);
}

// A second registration with refresh set takes over new script text for known names, but neither
// new items nor new scripts.
TEST_F(ScriptRegistrationTest, RefreshReplacesOnlyTheBodies)
{
    Effect::EffectService service;
    Effect::ScriptRegistration::registerScripts(service, options);
    scripts.write("Plain.obj2", "--track0:Renamed,0,100,90\nobj.ox = obj.track0 + 1\n");
    scripts.write("Added.obj2", "obj.ox = 3\n");
    options.refresh = true;
    Effect::ScriptRegistration::registerScripts(service, options);
    // 41 is the old default of 40 plus the 1 added by the new body. A rebuilt item would start at
    // 90 and give 91.
    EXPECT_EQ(run(service, L"Plain"), 41);
    EXPECT_EQ(service.createEffect(L"Added"), nullptr);
}

} // namespace

namespace {

// Filter, camera and scene-change scripts register as effects of their own classes, from
// the installation's built-in files and from the script folder, old forms included.
TEST_F(ScriptRegistrationTest, EachScriptKindRegistersAsItsClass)
{
    install.write("script.anm2", "@Built-in Shake\nobj.ox = obj.ox + 2\n");
    install.write("script.scn2", "@Built-in Wipe\nobj.alpha = 1 - obj.getvalue('scenechange')\n");
    scripts.write("Glow.anm2", "--filter\n--track0:Amount,0,100,25\nobj.ox = obj.ox + obj.track0\n");
    scripts.write("Tools/Pan.cam2", "debug_print('camera ' .. obj.layer)\nobj.ox = 9\n");
    // Shares its name with the fixture's "Old.obj" to provoke a clash.
    scripts.write("Old.cam", "obj.ox = 1\n");
    scripts.write("Fade.scn", "obj.alpha = 0\n");
    std::vector<std::wstring> errors;
    Effect::EffectService service([&](const std::wstring& text) { errors.push_back(text); });
    Effect::ScriptRegistration::registerScripts(service, options);

    struct Case {
        const wchar_t* name;
        uint8_t type;
        uint8_t media;
        uint8_t kind;
        const wchar_t* label;
        // Expected filterObjectCapable: set for Glow through its "--filter" line and for both
        // scene changes without one.
        uint8_t frameFilter;
    };
    using E = Effect::EffectBase;
    const Case cases[] = {
        { L"Built-in Shake", E::typeFilter, E::mediaVideo, E::mediaVideo, L"アニメーション効果", 0 },
        { L"Built-in Wipe", E::typeControl, E::mediaVideo, 5, L"シーンチェンジ", 1 },
        { L"Glow", E::typeFilter, E::mediaVideo, E::mediaVideo, L"アニメーション効果", 1 },
        { L"Pan", E::typeFilter, E::mediaCamera, E::mediaCamera, L"Tools", 0 },
        { L"Fade", E::typeControl, E::mediaVideo, 5, L"シーンチェンジ", 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(System::toNarrow(c.name));
        Effect::EffectDefine* define = service.findEffect(c.name);
        // A failed ASSERT leaves the whole test, not just this row, and prevents the null
        // dereferences further down.
        ASSERT_NE(define, nullptr);
        const auto effect = service.createEffect(c.name);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->type, c.type);
        EXPECT_EQ(effect->mediaType, c.media);
        EXPECT_EQ(effect->effectClass, c.kind);
        EXPECT_EQ(define->label.get(), c.label);
        EXPECT_EQ(define->prototype->filterObjectCapable, c.frameFilter);
        // An instance carries the prototype's name text itself.
        EXPECT_EQ(effect->name, define->prototype->name);
    }
    // "Old.cam" is the same name as the custom object "Old.obj", registered first.
    EXPECT_EQ(service.findEffect(L"Old")->prototype->mediaType, Effect::EffectBase::mediaVideo);
    // The fixture's own files register without errors, so the single message belongs to the
    // refused duplicate.
    EXPECT_EQ(errors.size(), 1u);

    // The filter script runs over the object with its item's value.
    auto glow = service.createEffect(L"Glow");
    Effect::VideoContext context;
    context.drawRecord.x = 1;
    glow->filterVideo(context, nullptr);
    // The starting x of 1 plus Glow's default amount of 25.
    EXPECT_EQ(context.drawRecord.x, 26);
    // A camera script runs when the camera prepares its objects; it has no object to place.
    TestSupport::LogCapture log;
    service.createEffect(L"Pan")->preInputVideo(context);
    EXPECT_TRUE(log.contains("SCRIPT", "camera 1"));
    // Pan sets obj.ox to 9, yet the x left by Glow in this same context must survive.
    EXPECT_EQ(context.drawRecord.x, 26);
}

} // namespace
