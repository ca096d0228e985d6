// The drawing classes of the built-in effects take their places in the registry's order.
#include "builtin/BuiltinEffects.h"

#include <gtest/gtest.h>

#include <optional>
#include <typeinfo>

#include "builtin/AudioOutput.h"
#include "builtin/BasicInvert.h"
#include "builtin/BasicMove.h"
#include "builtin/BasicRotate.h"
#include "builtin/BlurDirectionFilter.h"
#include "builtin/BlurFilter.h"
#include "builtin/BokashiFilter.h"
#include "builtin/BokehFilter.h"
#include "builtin/BorderBlurFilter.h"
#include "builtin/ClipFilter.h"
#include "builtin/DeinterlaceFilter.h"
#include "builtin/ExpandedColorFilter.h"
#include "builtin/ImageFileInput.h"
#include "builtin/ImageLoop.h"
#include "builtin/MosaicFilter.h"
#include "builtin/NoiseFilter.h"
#include "builtin/NoiseReductionFilter.h"
#include "builtin/ObjectDivide.h"
#include "builtin/PolarFilter.h"
#include "builtin/QuakeFilter.h"
#include "builtin/RasterFilter.h"
#include "builtin/ResizeFilter.h"
#include "builtin/RippleFilter.h"
#include "builtin/ShapeFilter.h"
#include "builtin/SimpleOutput.h"
#include "effect/output/BasicOutput.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "foundation/TempDataFolders.h"
#include "support/TempFolder.h"

namespace {

TEST(BuiltinEffects, EachClassRegistersAtItsOrder)
{
    TestSupport::TempDataFolders folders;
    TestSupport::TempFolder appData { "vetrel2-appdata" };
    TestSupport::TempFolder install { "vetrel2-install" };
    Setting::SettingService::Locations locations;
    locations.appData = System::toWide(appData.path());
    locations.appInstall = System::toWide(install.path());
    System::Singleton<Setting::SettingService>::Hold settings(locations);
    std::vector<std::wstring> errors;
    Effect::EffectService registry(
        [&](const std::wstring& text) { errors.push_back(text); }, Effect::BuiltinEffects::classes());

    struct Case {
        const wchar_t* name;
        int order;
        const std::type_info& type;
    };
    const Case cases[] = {
        { L"画像ファイル", 10, typeid(Effect::ImageFileInput) },
        { L"標準描画", 19, typeid(Effect::VideoOutput) },
        { L"音声再生", 20, typeid(Effect::AudioOutput) },
        { L"基本出力", 22, typeid(Effect::SimpleOutput) },
        { L"音声波形表示", 29, typeid(void) },
        { L"ぼかし", 39, typeid(Effect::BokashiFilter) },
        { L"レンズブラー", 40, typeid(Effect::BokehFilter) },
        { L"放射ブラー", 41, typeid(Effect::BlurFilter) },
        { L"方向ブラー", 42, typeid(Effect::BlurDirectionFilter) },
        { L"境界ぼかし", 44, typeid(Effect::BorderBlurFilter) },
        { L"拡張色設定", 34, typeid(Effect::ExpandedColorFilter) },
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
            const Effect::EffectBase& prototype = *define->prototype;
            EXPECT_EQ(typeid(prototype), c.type);
        }
    }
    // Every blur but the border blur is offered inside filter objects too.
    for (const wchar_t* name : { L"ぼかし", L"レンズブラー", L"放射ブラー", L"方向ブラー", L"境界ぼかし" }) {
        SCOPED_TRACE(System::toNarrow(name));
        EXPECT_EQ(
            registry.findEffect(name)->prototype->filterObjectCapable, std::wstring(name) == L"境界ぼかし" ? 0 : 1);
    }
    // The deformation, processing and placement filters, and whether filter objects offer them.
    struct Filter {
        const wchar_t* name;
        int order;
        const std::type_info& type;
        int filterObjects;
    };
    const Filter filters[] = {
        { L"クリッピング", 35, typeid(Effect::ClipFilter), 1 },
        { L"波紋", 59, typeid(Effect::RippleFilter), 1 },
        { L"ラスター", 60, typeid(Effect::RasterFilter), 1 },
        { L"極座標変換", 61, typeid(Effect::PolarFilter), 0 },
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
    EXPECT_EQ(registry.registrationCount(), 94);
    EXPECT_TRUE(errors.empty());
}

} // namespace
