// The drawing classes of the built-in effects take their places in the registry's order.
#include "builtin/common/BuiltinEffects.h"

#include <gtest/gtest.h>

#include <optional>
#include <typeinfo>
#include <utility>

#include "builtin/RegistrySetting.h"
#include "builtin/basic/BasicInvert.h"
#include "builtin/basic/BasicMove.h"
#include "builtin/basic/BasicRotate.h"
#include "builtin/blur/BloomFilter.h"
#include "builtin/blur/BlurDirectionFilter.h"
#include "builtin/blur/BlurFilter.h"
#include "builtin/blur/BokashiFilter.h"
#include "builtin/blur/BokehFilter.h"
#include "builtin/blur/BorderBlurFilter.h"
#include "builtin/blur/ColorShiftFilter.h"
#include "builtin/blur/DiffusionFilter.h"
#include "builtin/blur/FlashFilter.h"
#include "builtin/blur/GlowFilter.h"
#include "builtin/blur/LightFilter.h"
#include "builtin/blur/MotionBlurFilter.h"
#include "builtin/color/ChromaKeyFilter.h"
#include "builtin/color/ColorChangeFilter.h"
#include "builtin/color/ColorFilter.h"
#include "builtin/color/ColorKeyFilter.h"
#include "builtin/color/EdgeFilter.h"
#include "builtin/color/ExpandedColorFilter.h"
#include "builtin/color/GradationFilter.h"
#include "builtin/color/LuminanceKeyFilter.h"
#include "builtin/color/MonochromeFilter.h"
#include "builtin/control/CameraLight.h"
#include "builtin/decoration/BevelFilter.h"
#include "builtin/decoration/BorderFilter.h"
#include "builtin/decoration/DropShadowFilter.h"
#include "builtin/decoration/FrameLineFilter.h"
#include "builtin/deformation/DeinterlaceFilter.h"
#include "builtin/deformation/DisplacementFilter.h"
#include "builtin/deformation/ImageComposite.h"
#include "builtin/deformation/ImageLoop.h"
#include "builtin/deformation/MosaicFilter.h"
#include "builtin/deformation/NoiseFilter.h"
#include "builtin/deformation/NoiseReductionFilter.h"
#include "builtin/deformation/ObjectDivide.h"
#include "builtin/deformation/PolarFilter.h"
#include "builtin/deformation/QuakeFilter.h"
#include "builtin/deformation/RasterFilter.h"
#include "builtin/deformation/ResizeFilter.h"
#include "builtin/deformation/RippleFilter.h"
#include "builtin/deformation/ShapeFilter.h"
#include "builtin/input/ImageFileInput.h"
#include "builtin/output/AudioOutput.h"
#include "builtin/output/ParticleOutput.h"
#include "builtin/output/SimpleOutput.h"
#include "builtin/transition/ClipFilter.h"
#include "builtin/transition/SceneChange.h"
#include "catalogue/InputSources.h"
#include "edit/EditEvent.h"
#include "edit/EditService.h"
#include "edit/UpdateSection.h"
#include "effect/core/EffectEvent.h"
#include "effect/output/BasicOutput.h"
#include "effect/script/ScriptMovement.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "foundation/TempDataFolders.h"
#include "support/TempFolder.h"

namespace {

// Looks up each built-in by its registered name and compares its order and the class of its
// prototype, then its offer inside filter objects, and at last registers one script movement to
// see which order comes next.
TEST(BuiltinEffects, EachClassRegistersAtItsOrder)
{
    // Declared before the registry, so the folders are destroyed after it.
    TestSupport::TempDataFolders folders;
    BuiltinTest::RegistrySetting effects;
    Effect::EffectService& registry = *effects.registry;
    // A reference, not a copy, so the check near the end also sees errors reported after this
    // line.
    const std::vector<std::wstring>& errors = effects.errors;

    struct Case {
        const wchar_t* name;
        int order;
        // typeid(void) marks a row whose class is not checked, only its order. A reference is
        // needed because type_info cannot be copied; the objects typeid gives last for the whole
        // program.
        const std::type_info& type;
    };
    // Rows are found by name, so their sequence here means nothing; only the order column is
    // compared.
    const Case cases[] = {
        { L"画像ファイル", 10, typeid(Effect::ImageFileInput) },
        { L"標準描画", 19, typeid(Effect::VideoOutput) },
        { L"音声再生", 20, typeid(Effect::AudioOutput) },
        { L"基本出力", 22, typeid(Effect::SimpleOutput) },
        { L"パーティクル出力", 23, typeid(Effect::ParticleOutput) },
        { L"音声波形表示", 29, typeid(void) },
        { L"ぼかし", 39, typeid(Effect::BokashiFilter) },
        { L"レンズブラー", 40, typeid(Effect::BokehFilter) },
        { L"放射ブラー", 41, typeid(Effect::BlurFilter) },
        { L"方向ブラー", 42, typeid(Effect::BlurDirectionFilter) },
        { L"境界ぼかし", 44, typeid(Effect::BorderBlurFilter) },
        { L"色調補正", 30, typeid(Effect::ColorFilter) },
        { L"グラデーション", 31, typeid(Effect::GradationFilter) },
        { L"単色化", 32, typeid(Effect::MonochromeFilter) },
        { L"特定色域変換", 33, typeid(Effect::ColorChangeFilter) },
        { L"グロー", 45, typeid(Effect::GlowFilter) },
        { L"発光", 46, typeid(Effect::BloomFilter) },
        { L"閃光", 47, typeid(Effect::FlashFilter) },
        { L"拡散光", 48, typeid(Effect::DiffusionFilter) },
        { L"ライト", 49, typeid(Effect::LightFilter) },
        { L"縁取り", 51, typeid(Effect::BorderFilter) },
        { L"枠線", 52, typeid(Effect::FrameLineFilter) },
        { L"ドロップシャドウ", 53, typeid(Effect::DropShadowFilter) },
        { L"凸エッジ", 54, typeid(Effect::BevelFilter) },
        { L"エッジ抽出", 58, typeid(Effect::EdgeFilter) },
        { L"画像合成", 64, typeid(Effect::ImageComposite) },
        { L"拡張色設定", 34, typeid(Effect::ExpandedColorFilter) },
        { L"色ずれ", 50, typeid(Effect::ColorShiftFilter) },
        { L"クロマキー", 55, typeid(Effect::ChromaKeyFilter) },
        { L"ルミナンスキー", 56, typeid(Effect::LuminanceKeyFilter) },
        { L"カラーキー", 57, typeid(Effect::ColorKeyFilter) },
        { L"座標", 83, typeid(Effect::BasicMove) },
        { L"領域拡張", 87, typeid(void) },
        { L"ローテーション", 88, typeid(Effect::BasicRotate) },
        { L"反転", 89, typeid(Effect::BasicInvert) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(System::toNarrow(c.name));
        Effect::EffectDefine* define = registry.findEffect(c.name);
        EXPECT_EQ(define->order, c.order);
        if (c.type != typeid(void)) {
            // Naming the object first gives typeid a plain reference to a polymorphic object, so
            // it reports the class actually created, not EffectBase.
            const Effect::EffectBase& prototype = *define->prototype;
            EXPECT_EQ(typeid(prototype), c.type);
        }
    }
    // A new particle object brings a figure to emit.
    EXPECT_EQ(
        registry.findEffect(L"パーティクル出力")->prototype->getDefaultInputEffect(), registry.findEffect(L"図形"));
    // Which filters are offered inside filter objects too: every blur but the border blur,
    // every colour filter but the three keys, and the light and decoration filters below.
    const std::pair<const wchar_t*, int> frameFilters[]
        = { { L"ぼかし", 1 }, { L"レンズブラー", 1 }, { L"放射ブラー", 1 }, { L"方向ブラー", 1 }, { L"境界ぼかし", 0 },
              { L"色調補正", 1 }, { L"グラデーション", 1 }, { L"単色化", 1 }, { L"特定色域変換", 1 }, { L"色ずれ", 1 },
              { L"クロマキー", 0 }, { L"ルミナンスキー", 0 }, { L"カラーキー", 0 }, { L"グロー", 1 }, { L"発光", 1 },
              { L"閃光", 1 }, { L"拡散光", 1 }, { L"ライト", 0 }, { L"縁取り", 0 }, { L"枠線", 0 },
              { L"ドロップシャドウ", 0 }, { L"凸エッジ", 0 }, { L"エッジ抽出", 1 }, { L"画像合成", 1 } };
    // The flag is compared with the exact 0 or 1 of the row, so another nonzero value would fail
    // too.
    for (const auto& [name, capable] : frameFilters) {
        SCOPED_TRACE(System::toNarrow(name));
        EXPECT_EQ(registry.findEffect(name)->prototype->filterObjectCapable, capable);
    }
    // The deformation, processing and placement filters, and whether filter objects offer them.
    struct Filter {
        const wchar_t* name;
        int order;
        const std::type_info& type;
        // The expected filterObjectCapable, so one row here covers what the two tables above check
        // separately. These rows all name a class, so the loop has no typeid(void) exception.
        int filterObjects;
    };
    const Filter filters[] = {
        { L"クリッピング", 35, typeid(Effect::ClipFilter), 1 },
        { L"モーションブラー", 43, typeid(Effect::MotionBlurFilter), 1 },
        { L"波紋", 59, typeid(Effect::RippleFilter), 1 },
        { L"ラスター", 60, typeid(Effect::RasterFilter), 1 },
        { L"極座標変換", 61, typeid(Effect::PolarFilter), 0 },
        { L"ディスプレイスメントマップ", 62, typeid(Effect::DisplacementFilter), 1 },
        { L"リサイズ", 63, typeid(Effect::ResizeFilter), 0 },
        { L"シャープ", 65, typeid(Effect::ShapeFilter), 1 },
        { L"ノイズ除去", 66, typeid(Effect::NoiseReductionFilter), 1 },
        { L"インターレース解除", 67, typeid(Effect::DeinterlaceFilter), 1 },
        { L"ノイズ", 68, typeid(Effect::NoiseFilter), 1 },
        { L"モザイク", 69, typeid(Effect::MosaicFilter), 1 },
        { L"画像ループ", 71, typeid(Effect::ImageLoop), 0 },
        { L"オブジェクト分割", 72, typeid(Effect::ObjectDivide), 0 },
        { L"振動", 76, typeid(Effect::QuakeFilter), 0 },
    };
    for (const auto& f : filters) {
        SCOPED_TRACE(System::toNarrow(f.name));
        Effect::EffectDefine* define = registry.findEffect(f.name);
        EXPECT_EQ(define->order, f.order);
        const Effect::EffectBase& prototype = *define->prototype;
        EXPECT_EQ(typeid(prototype), f.type);
        EXPECT_EQ(prototype.filterObjectCapable, f.filterObjects);
    }
    // Checked before the script movement is registered, so that the list speaks for the built-ins
    // and the lookups above only.
    EXPECT_TRUE(errors.empty());
    // Every built-in took its order: the next registration takes the 95th.
    ASSERT_TRUE(registry.registerMovement<Effect::ScriptMovement>(L"next", "", L""));
    // Orders count from zero, so the 95th place is 94. The movement is looked up only after the
    // assertion above has confirmed its registration.
    EXPECT_EQ(registry.findMovement(L"next")->order, 94);
}

// The displacement map shows the amounts of the chosen method only; a change of method
// asks the setting pane to show them again.
TEST(BuiltinEffects, TheDisplacementMapShowsTheItemsOfItsMethod)
{
    Effect::DisplacementFilter filter;
    struct Case {
        int32_t method;
        bool move, zoom, turn;
    };
    // One filter goes through all three methods, so each step must also hide what the step before
    // showed: going from 0 to 1, the two move items have to disappear while zoom and its aspect
    // appear.
    for (const Case& c :
        { Case { 0, true, false, false }, Case { 1, false, true, false }, Case { 2, false, false, true } }) {
        SCOPED_TRACE(c.method);
        filter.method.value = c.method;
        // The method is written straight into the item, so the visibility is brought up to date by
        // this call before it is read.
        filter.updateItemState();
        // Comparing with 0 turns the flag into a bool, so any nonzero value counts as visible.
        EXPECT_EQ(filter.moveX.visible != 0, c.move);
        EXPECT_EQ(filter.moveY.visible != 0, c.move);
        EXPECT_EQ(filter.zoom.visible != 0, c.zoom);
        EXPECT_EQ(filter.zoomAspect.visible != 0, c.zoom);
        EXPECT_EQ(filter.turn.visible != 0, c.turn);
    }
    EXPECT_TRUE(filter.method.notifyChange);
    Effect::InputSources::FileFilters filters;
    // The length is given because the text holds null characters, and without it the string would
    // end at the first one. It is 23 for the label, 1 for its null, 11 for the patterns and 1 for
    // the closing null, 36 in all.
    filters.image = std::wstring(L"ImageFile (*.png;*.bmp)\0*.png;*.bmp\0", 36);
    Effect::InputSources::setFileFilters(filters);
    // The answer follows the extension: png is among the patterns set above and wav is not. The
    // test creates neither file, so the paths need not exist.
    EXPECT_TRUE(filter.isSupportedFile(L"/maps/wave.png"));
    EXPECT_FALSE(filter.isSupportedFile(L"/maps/wave.wav"));
}

// A change of an item that reshapes the effect's controls (the displacement map's method,
// the composite's picture, the light's shadow, the scene change's kind) asks the open edit
// to rebuild the setting pane and redraw its time, colour and text controls.
TEST(BuiltinEffects, ItemChangesThatReshapeControlsRefreshTheSettingPane)
{
    // The edit is here only because an update section is built on one, so it is given null for all
    // three of its arguments.
    Edit::EditService edit(nullptr, nullptr, nullptr);
    Effect::DisplacementFilter displacement;
    Effect::ImageComposite composite;
    Effect::CameraLight light;
    Effect::SceneChange change;
    struct Case {
        const char* name;
        Effect::EffectBase& effect;
        // The item belongs to the effect of the same row. Both are references to the locals above,
        // which outlive the table, so the event points at the effect's own item and not at a copy.
        Effect::EffectItem& item;
    };
    const Case cases[] = {
        { "displacement map", displacement, displacement.method },
        { "image composite", composite, composite.picture },
        { "camera light", light, light.shadow },
        { "scene change", change, change.kind },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The refresh has two halves: the item is marked as one whose changes are announced, and
        // the effect answers the announcement. Both are checked, since either alone would leave
        // the pane as it was.
        EXPECT_TRUE(c.item.notifyChange);
        // A new section for every row, so flags raised by one effect cannot make the next one
        // pass.
        Edit::UpdateSection section(edit);
        Edit::EditEvent event;
        event.code = Effect::EffectEvent::itemChanged;
        event.item = &c.item;
        // The event only points at the item and the section. The effect writes its requests into
        // this section, which is why the flags can be read here once onEvent has returned.
        event.section = &section;
        // True tells that the effect took the event; the flags below tell what it asked for.
        EXPECT_TRUE(c.effect.onEvent(event));
        EXPECT_TRUE(section.resetSetting);
        EXPECT_TRUE(section.updateTimeSetting);
        EXPECT_TRUE(section.updateColorSetting);
        EXPECT_TRUE(section.updateTextSetting);
        // The request stops at the setting pane and its controls: a changed item must not ask for
        // the layer to be updated as well.
        EXPECT_FALSE(section.updateLayer);
        // Other events are not theirs.
        Edit::EditEvent other;
        // Only the code is filled in here, with no item or section, so the effect has to turn the
        // event down by its code. The false result is the counterpart of the true one above.
        other.code = 100;
        EXPECT_FALSE(c.effect.onEvent(other));
    }
}

} // namespace
