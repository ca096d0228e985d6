// The effect registry: the fixed registration order of the built-in movements and
// inputs, lookups by exact name, failures while registering, old names, the define
// settings written to the main settings store, and the media rule of the menu lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalogue/EffectService.h"
#include "catalogue/ImageLoad.h"
#include "catalogue/MovieLoad.h"
#include "catalogue/TextInput.h"
#include "effect/movement/MovementList.h"
#include "foundation/FileName.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "foundation/TempDataFolders.h"
#include "foundation/TranslateService.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

using Effect::EffectBase;
using Effect::EffectService;

// A class that reuses a registered display name.
class SecondMovie : public EffectBase {
public:
    // The constructor itself succeeds, so a refusal of this class can only come from its name
    // being taken by the movie input.
    SecondMovie()
        : EffectBase(L"動画ファイル", typeInput, mediaVideo)
    {
    }
    std::shared_ptr<EffectBase> createInstance() override { return std::make_shared<SecondMovie>(); }
};

class Unbuildable : public EffectBase {
public:
    Unbuildable()
        : EffectBase(L"作れない", typeFilter, mediaVideo)
    {
        // Thrown after the base class has taken the name but before an object exists, so the
        // registry has no instance from which to read that name.
        throw std::runtime_error("no shader");
    }
    std::shared_ptr<EffectBase> createInstance() override { return std::make_shared<Unbuildable>(); }
};

class Later : public EffectBase {
public:
    // A valid class whose name is not among the built-ins. Tests register it last to read off
    // which order the registry hands out next.
    Later()
        : EffectBase(L"後から", typeFilter, mediaVideo)
    {
    }
    std::shared_ptr<EffectBase> createInstance() override { return std::make_shared<Later>(); }
};

// A class that draws a built-in effect, as the render side builds them.
class DrawnImage : public Effect::ImageLoad {
public:
    // Must be overridden: the inherited version would not make a DrawnImage, and instances created
    // through the registry would lose the drawing class.
    std::shared_ptr<EffectBase> createInstance() override { return std::make_shared<DrawnImage>(); }
};

class EffectServiceTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Only the paths are prepared here. The settings service starts in startSettings, so tests
        // that never call it run the registry without one.
        locations.appData = System::toWide(appData.path());
        locations.appInstall = System::toWide(install.path());
    }
    void startSettings(const std::string& effectConf = {})
    {
        // The file has to be in the install folder before the service is constructed on the next
        // lines, since the service is given only the locations.
        if (!effectConf.empty())
            install.write("effect.conf", effectConf);
        settings.emplace(locations);
    }
    EffectService& startRegistry()
    {
        // Failures are collected in errors instead of going to the log, so a test can compare
        // their exact text. Calling this again replaces the earlier registry.
        registry.emplace([this](const std::wstring& text) { errors.push_back(text); });
        return *registry;
    }

    // Members are destroyed in reverse order, so the folders declared first outlive the settings
    // and the registry that use them.
    TestSupport::TempDataFolders folders;
    TestSupport::TempFolder appData { "vetrel2-appdata" };
    TestSupport::TempFolder install { "vetrel2-install" };
    Setting::SettingService::Locations locations;
    std::optional<System::Singleton<Setting::SettingService>::Hold> settings;
    std::vector<std::wstring> errors;
    // Last, so the registry goes before the settings service it writes into.
    std::optional<EffectService> registry;
};

// The fixed sequence: movements 0 to 8, then every built-in effect at its own place,
// whether its class is built yet or not.
const wchar_t* const builtinOrder[] = { L"移動無し", L"再生範囲", L"直線移動", L"直線移動(時間制御)", L"補間移動",
    L"補間移動(時間制御)", L"ランダム移動", L"瞬間移動", L"移動量指定", L"動画ファイル", L"画像ファイル",
    L"音声ファイル", L"モデルファイル", L"テキスト", L"図形", L"シーン", L"フレームバッファ", L"オーディオバッファ",
    L"直前オブジェクト", L"標準描画", L"音声再生", L"映像再生", L"基本出力", L"パーティクル出力", L"部分フィルタ",
    L"グループ制御", L"グループ制御(音声)", L"カメラ制御", L"時間制御(オブジェクト)", L"音声波形表示", L"色調補正",
    L"グラデーション", L"単色化", L"特定色域変換", L"拡張色設定", L"クリッピング", L"斜めクリッピング",
    L"扇クリッピング", L"マスク", L"ぼかし", L"レンズブラー", L"放射ブラー", L"方向ブラー", L"モーションブラー",
    L"境界ぼかし", L"グロー", L"発光", L"閃光", L"拡散光", L"ライト", L"色ずれ", L"縁取り", L"枠線",
    L"ドロップシャドウ", L"凸エッジ", L"クロマキー", L"ルミナンスキー", L"カラーキー", L"エッジ抽出", L"波紋",
    L"ラスター", L"極座標変換", L"ディスプレイスメントマップ", L"リサイズ", L"画像合成", L"シャープ", L"ノイズ除去",
    L"インターレース解除", L"ノイズ", L"モザイク", L"オフスクリーン描画", L"画像ループ", L"オブジェクト分割",
    L"フェード", L"ワイプ", L"シーンチェンジ", L"振動", L"スクリプト制御", L"並行光源(カメラ制御)",
    L"環境光(カメラ制御)", L"ライトブルーム(カメラ制御)", L"材質設定(カメラ制御)", L"カメラ制御オプション", L"座標",
    L"拡大率", L"透明度", L"回転", L"領域拡張", L"ローテーション", L"反転", L"音量フェード", L"モノラル化", L"音量調整",
    L"フィルタオブジェクト" };

// The orders the built-ins take: nine movements and 85 effects.
constexpr int builtinRegistrations = 94;

TEST_F(EffectServiceTest, EveryBuiltInTakesItsOrderWhetherBuiltOrNot)
{
    // No settings are started, so the orders seen here are the built-in ones and not stored ones.
    EffectService& service = startRegistry();
    // What the catalogue itself defines: the movements, the inputs and the waveform object.
    const std::vector<std::wstring> defined { L"動画ファイル", L"画像ファイル", L"音声ファイル", L"モデルファイル",
        L"テキスト", L"図形", L"シーン", L"フレームバッファ", L"オーディオバッファ", L"直前オブジェクト",
        L"音声波形表示" };
    // Guards the table itself: a name lost or added by mistake would shift every order after it.
    ASSERT_EQ(std::size(builtinOrder), 94u);
    for (size_t order = 0; order < std::size(builtinOrder); ++order) {
        const std::wstring name = builtinOrder[order];
        SCOPED_TRACE(System::toNarrow(name));
        const Menu::MenuDefineBase* define = nullptr;
        // Places 0 to 8 are movements and are looked up in their own list. Place 9, the movie
        // file, is the first effect.
        if (order < 9)
            define = service.findMovement(name);
        else if (std::find(defined.begin(), defined.end(), name) != defined.end())
            define = service.findEffect(name);
        else
            EXPECT_FALSE(service.createEffect(name)) << "not built yet";
        // Stays null for an effect whose class is not built yet. Its place still counts: the
        // waveform object is found at 29 although the ten names before it, 19 to 28, have no class
        // here.
        if (define) {
            EXPECT_EQ(define->order, static_cast<int>(order));
            EXPECT_EQ(define->getName(), name);
        }
    }
    // Effects that are not built yet are left out silently; they are not reported as failures.
    EXPECT_TRUE(errors.empty());
    // Whatever registers next takes the order after the built-ins.
    ASSERT_TRUE(service.registerEffect<Later>());
    // The last built-in place is 93, so the next registration gets 94.
    EXPECT_EQ(service.findEffect(L"後から")->order, builtinRegistrations);
}

TEST_F(EffectServiceTest, InputDefinesAnswerTheirCatalogueValues)
{
    // The expected numbers are written out instead of using the constants, so a changed constant
    // shows up as a failure.
    struct Row {
        const wchar_t* name;
        uint8_t media;
        uint8_t kind;
        const wchar_t* label;
    };
    const Row rows[] = {
        { L"動画ファイル", 3, 3, L"" },
        { L"画像ファイル", 1, 1, L"" },
        { L"音声ファイル", 2, 2, L"" },
        { L"モデルファイル", 1, 1, L"" },
        { L"テキスト", 1, 1, L"" },
        { L"図形", 1, 1, L"" },
        { L"シーン", 3, 3, L"" },
        { L"フレームバッファ", 1, 1, L"" },
        { L"オーディオバッファ", 2, 2, L"" },
        { L"直前オブジェクト", 1, 1, L"" },
        { L"音声波形表示", 1, 1, L"カスタムオブジェクト" },
    };
    EffectService& service = startRegistry();
    for (const Row& row : rows) {
        SCOPED_TRACE(System::toNarrow(row.name));
        Effect::EffectDefine* define = service.findEffect(row.name);
        // Everything in the table is an input, including the waveform object, which differs from
        // the others only by its label.
        EXPECT_EQ(define->getType(), EffectBase::typeInput);
        EXPECT_EQ(define->getMediaType(), row.media);
        EXPECT_EQ(define->getEffectClass(), row.kind);
        EXPECT_EQ(define->label, row.label);
        // None of the inputs may serve as a filter object, be left out of the lists or start
        // hidden.
        EXPECT_FALSE(define->isFilterObjectCapable());
        EXPECT_FALSE(define->isListExcluded());
        EXPECT_EQ(define->hide, 0);
    }
}

TEST_F(EffectServiceTest, TheRegisteredMovementsAreTheOnesNumericItemsUse)
{
    EffectService& service = startRegistry();
    // Pointers are compared, not names: numeric items hold the movement objects of MovementList,
    // so the registry must hand out those same objects and not copies.
    EXPECT_EQ(service.findMovement(L"移動無し")->movement.get(), Effect::MovementList::noMove());
    EXPECT_EQ(service.findMovement(L"再生範囲")->movement.get(), Effect::MovementList::movieRange());
    EXPECT_EQ(service.findMovement(L"直線移動(時間制御)")->movement.get(), Effect::MovementList::linearSpeed());
    // The framework's own lookup now asks the registry.
    EXPECT_EQ(Effect::MovementList::find(L"瞬間移動"), service.findMovement(L"瞬間移動")->movement.get());
    // The static lookup returns a reference, so comparing addresses proves that it reaches this
    // registry's own define.
    EXPECT_EQ(&Effect::EffectDefine::find(L"図形"), service.findEffect(L"図形"));
}

TEST_F(EffectServiceTest, LookupsAreExactAndReportMissingNames)
{
    EffectService& service = startRegistry();
    try {
        // Names are not trimmed: one trailing blank is enough to miss the text input.
        service.findEffect(L"テキスト ");
        FAIL() << "a name with a trailing blank was found";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("not found effect."), std::string::npos);
        // The message repeats the name as it was asked for, blank included, and the next check
        // wants the name of the function that threw.
        EXPECT_NE(std::string(e.what()).find("テキスト "), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("Effect::EffectService::findEffect"), std::string::npos);
    }
    // createEffect answers null where findEffect throws. This name has a built-in place but no
    // class; the next one is the text input's name in another script.
    EXPECT_FALSE(service.createEffect(L"ぼかし"));
    EXPECT_FALSE(service.createEffect(L"てきすと"));
    try {
        service.findMovement(L"移動なし");
        FAIL() << "an unknown movement was found";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("not found movement."), std::string::npos);
    }
    // Two different failures: the first name exists but its prototype is of another class, the
    // second has no define at all.
    EXPECT_THROW(service.getDefaultEffect<Effect::MovieLoad>(L"テキスト"), std::exception);
    EXPECT_THROW(service.getDefaultEffect<Effect::MovieLoad>(L"ぼかし"), std::exception);
    // On success the result is the prototype itself, not a copy, so changes made through it reach
    // the registry's own object.
    EXPECT_EQ(
        service.getDefaultEffect<Effect::TextInput>(L"テキスト"), service.findEffect(L"テキスト")->prototype.get());
}

TEST_F(EffectServiceTest, NewInstancesAreFreshCopiesOfThePrototype)
{
    EffectService& service = startRegistry();
    auto prototype = service.getDefaultEffect<Effect::TextInput>(L"テキスト");
    // Changes the registry's prototype directly, to prove below that later instances do not pick
    // the change up.
    prototype->size.values = { 5000 };
    auto first = service.createEffect(L"テキスト");
    auto second = service.createEffect(L"テキスト");
    ASSERT_TRUE(first && second);
    // Two shared pointers are equal only when they hold the same object, so this asks for separate
    // instances; the ids must differ as well.
    EXPECT_NE(first, second);
    EXPECT_NE(first->id, second->id);
    // isDefineOf ties an instance to its own define and must reject it for another, even though
    // both are inputs.
    EXPECT_TRUE(service.findEffect(L"テキスト")->isDefineOf(*first));
    EXPECT_FALSE(service.findEffect(L"図形")->isDefineOf(*first));
    // 4000 is the default set by the class, 40.00 in steps of a hundredth. The 5000 written into
    // the prototype did not carry over.
    EXPECT_EQ(dynamic_cast<Effect::TextInput&>(*first).size.values, std::vector<int32_t> { 4000 });
}

TEST_F(EffectServiceTest, ADuplicateNameKeepsTheFirstAndStillTakesAnOrder)
{
    EffectService& service = startRegistry();
    // The define's address is kept so that the test can tell an untouched entry from one replaced
    // under the same name.
    Effect::EffectDefine* first = service.findEffect(L"動画ファイル");
    const int next = builtinRegistrations;
    EXPECT_FALSE(service.registerEffect<SecondMovie>());
    ASSERT_EQ(errors.size(), 1u);
    // The constructor ran, so the report can give the display name. Compare the throwing class
    // below, where only the class name is known.
    EXPECT_EQ(errors[0], L"Failed to register effect. [動画ファイル]\n\nDuplicate effects with the same key exist.");
    EXPECT_EQ(service.findEffect(L"動画ファイル"), first);
    // The prototype is still the movie input, so the refused class did not slip in behind the old
    // define.
    EXPECT_NE(dynamic_cast<Effect::MovieLoad*>(first->prototype.get()), nullptr);
    ASSERT_TRUE(service.registerEffect<Later>());
    // The refused duplicate used up 94, which leaves 95 for this one.
    EXPECT_EQ(service.findEffect(L"後から")->order, next + 1);
}

TEST_F(EffectServiceTest, AThrowingConstructorIsReportedWithTheClassAndTakesNoOrder)
{
    EffectService& service = startRegistry();
    // Unlike a duplicate, a class that throws leaves the counter alone, so the next registration
    // still gets 94.
    const int next = builtinRegistrations;
    EXPECT_FALSE(service.registerEffect<Unbuildable>());
    ASSERT_EQ(errors.size(), 1u);
    // The message is checked in two parts because what stands between the bracket and the class
    // name is not fixed by this test.
    EXPECT_NE(errors[0].find(L"Failed to register effect. ["), std::wstring::npos);
    // With no instance to ask for a display name the report falls back to the class name, followed
    // by the text of the exception.
    EXPECT_NE(errors[0].find(L"Unbuildable]\n\nno shader"), std::wstring::npos);
    EXPECT_FALSE(service.createEffect(L"作れない"));
    ASSERT_TRUE(service.registerEffect<Later>());
    EXPECT_EQ(service.findEffect(L"後から")->order, next);
}

TEST_F(EffectServiceTest, ADuplicateMovementIsRefused)
{
    // Movements are refused on the same terms as effects, with a message of their own wording.
    EffectService& service = startRegistry();
    const Effect::MovementBase* first = service.findMovement(L"直線移動")->movement.get();
    // Entry 2 of the built-in movements is the linear one, which the registry already added while
    // it was constructed.
    EXPECT_FALSE(service.addMovement(Effect::MovementList::builtins()[2]));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], L"Failed to register movement. [直線移動]\n\nDuplicate movements with the same key exist.");
    // The first movement object stays in place, which matters because numeric items compare and
    // hold these pointers.
    EXPECT_EQ(service.findMovement(L"直線移動")->movement.get(), first);
}

TEST_F(EffectServiceTest, WithoutAReporterFailuresGoToTheErrorLog)
{
    // Must exist before the registry, so that a failure logged at any moment from here on is
    // captured.
    TestSupport::LogCapture log;
    // Constructed without a reporter; this is the only difference from startRegistry.
    registry.emplace();
    EXPECT_FALSE(registry->registerEffect<SecondMovie>());
    // Any captured line may carry the message. Other lines are ignored, so unrelated log output
    // does not fail the test.
    bool logged = false;
    for (const auto& line : log.lines())
        logged = logged || line.text.find("Duplicate effects with the same key exist.") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(EffectServiceTest, OldNamesAreMappedThroughTheEffectConf)
{
    // Two old names: the first leads to a registered effect, the second to a name that nobody
    // registered.
    startSettings("[OldScript]\n旧テキスト=テキスト\n旧消えた=存在しない\n");
    EffectService& service = startRegistry();
    struct Row {
        const wchar_t* name;
        const wchar_t* found; // null: throws "not found effect."
    };
    // In order: a current name without a mapping, a mapped old name, an old name whose target is
    // missing, and a name known nowhere.
    const Row rows[] = {
        { L"テキスト", L"テキスト" },
        { L"旧テキスト", L"テキスト" },
        { L"旧消えた", nullptr },
        { L"どこにもない", nullptr },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(System::toNarrow(row.name));
        if (row.found) {
            // The old name has to lead to the same define as the new one, not to an equal copy.
            EXPECT_EQ(service.findEffectByOldName(row.name), service.findEffect(row.found));
        } else {
            // A mapping alone is not enough: when its target is missing the call throws just as
            // for an unknown name.
            EXPECT_THROW(service.findEffectByOldName(row.name), std::exception);
        }
    }
}

TEST_F(EffectServiceTest, DefineSettingsAreSavedAndTheUsersOrderWinsNextTime)
{
    startSettings();
    startRegistry();
    // The settings are read only after the registry is gone, since its defines are written out by
    // then. The settings service stays alive, so the store reference taken next remains valid.
    registry.reset();
    System::IniFile& store = Setting::SettingService::getMainStore();
    EXPECT_EQ(store.getSection("Movement.移動無し").find("order").text, "0");
    EXPECT_EQ(store.getSection("Movement.再生範囲").find("hide").text, "0");
    // 9 is the first place after the nine movements: movements and effects share one sequence
    // although their sections have different prefixes.
    EXPECT_EQ(store.getSection("Effect.動画ファイル").find("order").text, "9");
    EXPECT_EQ(store.getSection("Effect.音声波形表示").find("label").text, "カスタムオブジェクト");
    // No preset exclusion is set for this effect, so its stored text is empty.
    EXPECT_TRUE(store.getSection("Effect.画像ファイル").find("PresetExclude").text.empty());

    // Plays the part of a user's edit between two runs. The second registry must take this value
    // over the built-in place 10.
    store.getValue("Effect.画像ファイル", "order").text = "500";
    EffectService& again = startRegistry();
    EXPECT_EQ(again.findEffect(L"画像ファイル")->order, 500);
    // Only the edited effect moves. The audio file keeps 11 and does not close the gap at 10.
    EXPECT_EQ(again.findEffect(L"音声ファイル")->order, 11);
}

TEST_F(EffectServiceTest, DisplayNamesAreTranslatedWhileKeysStayUntranslated)
{
    startSettings();
    // The file and the language choice must both be in place before the translation service starts
    // below. The movement is listed under the Effect section too.
    TestSupport::writeLanguageFile("English.vtl2", "[Effect]\n画像ファイル=Image file\n直線移動=Linear\n");
    Setting::SettingService::getMainStore().getValue("Translate", "Language").text = "English";
    {
        // Held only for this block, so the second half of the test runs with the translation
        // service gone.
        System::Singleton<Translate::TranslateService>::Hold translate;
        ASSERT_TRUE(Translate::TranslateService::isActive());
        EffectService& service = startRegistry();
        Effect::EffectDefine* image = service.findEffect(L"画像ファイル");
        // Only the display name changes; getName keeps the key that lookups and the settings
        // sections use.
        EXPECT_EQ(image->getDisplayName(), L"Image file");
        EXPECT_EQ(image->getName(), L"画像ファイル");
        // The instance, not just its define, answers with the translated name.
        EXPECT_EQ(std::wstring(service.createEffect(L"画像ファイル")->getDisplayName()), L"Image file");
        // The language file has no line for this name, so the key itself is shown.
        EXPECT_EQ(service.findEffect(L"音声ファイル")->getDisplayName(), L"音声ファイル");
        EXPECT_EQ(service.findMovement(L"直線移動")->getDisplayName(), L"Linear");
        EXPECT_EQ(service.findMovement(L"瞬間移動")->getDisplayName(), L"瞬間移動");
        // A translated name is for display and never works as a key.
        EXPECT_THROW(service.findEffect(L"Image file"), std::exception);
        // The registry goes while the translation service still exists; a new one is built after
        // the block.
        registry.reset();
    }
    EffectService& untranslated = startRegistry();
    EXPECT_EQ(untranslated.findEffect(L"画像ファイル")->getDisplayName(), L"画像ファイル");
}

// A drawing output that only the render side defines.
class Drawing : public EffectBase {
public:
    // Takes the name of a built-in place that the catalogue leaves empty, so handing this class in
    // fills place 19.
    Drawing()
        : EffectBase(L"標準描画", typeOutput, mediaVideo)
    {
    }
    std::shared_ptr<EffectBase> createInstance() override { return std::make_shared<Drawing>(); }
};

TEST_F(EffectServiceTest, ClassesHandedInTakeTheirPlaceInTheBuiltInOrder)
{
    // Maps the name of a built-in place to a function that makes the class for it. DrawnImage
    // replaces a catalogue class, Drawing fills an empty place.
    EffectService::BuiltinClasses classes;
    classes[L"画像ファイル"] = [] { return std::make_shared<DrawnImage>(); };
    classes[L"標準描画"] = [] { return std::make_shared<Drawing>(); };
    // A class under another effect's name: refused, and it takes no order.
    classes[L"テキスト"] = [] { return std::make_shared<Later>(); };
    // The classes go in through the constructor because the built-in sequence is registered there;
    // registerEffect would only append after it.
    registry.emplace([this](const std::wstring& text) { errors.push_back(text); }, std::move(classes));

    Effect::EffectDefine* image = registry->findEffect(L"画像ファイル");
    // The image file lies before the refused text input, so its place 10 is not shifted.
    EXPECT_EQ(image->order, 10);
    EXPECT_NE(dynamic_cast<DrawnImage*>(image->prototype.get()), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<DrawnImage>(registry->createEffect(L"画像ファイル")), nullptr);
    // The drawing class derives from ImageLoad, so code asking for the catalogue class still gets
    // the prototype.
    EXPECT_EQ(registry->getDefaultEffect<Effect::ImageLoad>(L"画像ファイル"), image->prototype.get());

    // The mismatched class is reachable neither under the place it was given nor under its own
    // name.
    EXPECT_FALSE(registry->createEffect(L"テキスト"));
    EXPECT_FALSE(registry->createEffect(L"後から"));
    // Just one report: definitions withheld for lack of a drawing class are not counted as
    // failures.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(L"Failed to register effect. [テキスト]\n\n"), std::wstring::npos);
    EXPECT_NE(errors[0].find(L"built-in class has another name."), std::wstring::npos);

    // A class that fails takes no order: the effects after it move up by one, while an
    // effect not built yet keeps its place. Given drawing classes, a definition without
    // one is not offered (it would fail when drawn), yet it keeps its place too.
    for (const wchar_t* undrawn : { L"図形", L"シーン", L"フレームバッファ", L"直前オブジェクト", L"音声波形表示" }) {
        SCOPED_TRACE(System::toNarrow(undrawn));
        EXPECT_FALSE(registry->createEffect(undrawn));
    }
    // Place 19 in the full sequence, less one for the text input refused at 13.
    EXPECT_EQ(registry->findEffect(L"標準描画")->order, 18);
    ASSERT_TRUE(registry->registerEffect<Later>());
    // The same shift at the end of the sequence: 94 less one refused class gives 93.
    EXPECT_EQ(registry->findEffect(L"後から")->order, builtinRegistrations - 1);
}

// The media rule of the menu lists: 0 asks for every define, 5 for none; a define of media
// 3 fits everything but 4, and asking for 3 takes the defines of 1 and 2 too.
TEST(EffectMenuMedia, ADefineFitsTheMediaAMenuAsksFor)
{
    // The values 0 and 5 appear only on the asking side, where they are wildcards and not media of
    // a define.
    struct Case {
        uint8_t define;
        uint8_t requested;
        bool fits;
    } cases[] = {
        { 1, 0, true },
        { 2, 0, true },
        { 4, 0, true },
        { 1, 5, false },
        { 1, 1, true },
        { 1, 2, false },
        { 1, 3, true },
        { 2, 3, true },
        { 3, 1, true },
        { 3, 4, false },
        { 4, 3, false },
        { 4, 4, true },
    };
    // The message casts to int because a uint8_t would be streamed as a character. The rule is a
    // static function, so no registry is needed.
    for (const Case& c : cases)
        EXPECT_EQ(EffectService::fitsMedia(c.define, c.requested), c.fits)
            << int(c.define) << " for " << int(c.requested);
}

} // namespace
