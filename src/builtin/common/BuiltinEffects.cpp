// The drawing classes of the built-in effects.
#include "builtin/common/BuiltinEffects.h"

#include "builtin/audio/AudioFadeFilter.h"
#include "builtin/audio/AudioMonoFilter.h"
#include "builtin/audio/AudioVolume.h"
#include "builtin/basic/BasicAlpha.h"
#include "builtin/basic/BasicAngle.h"
#include "builtin/basic/BasicExpand.h"
#include "builtin/basic/BasicInvert.h"
#include "builtin/basic/BasicMove.h"
#include "builtin/basic/BasicRotate.h"
#include "builtin/basic/BasicScale.h"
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
#include "builtin/control/CameraControl.h"
#include "builtin/control/CameraLight.h"
#include "builtin/control/CameraLightAmbient.h"
#include "builtin/control/CameraLightBloom.h"
#include "builtin/control/CameraOption.h"
#include "builtin/control/FilterObject.h"
#include "builtin/control/GroupAudioControl.h"
#include "builtin/control/GroupControl.h"
#include "builtin/control/MaterialSetting.h"
#include "builtin/control/PartEffect.h"
#include "builtin/control/TimeControl.h"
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
#include "builtin/deformation/TempDraw.h"
#include "builtin/input/AudioFileInput.h"
#include "builtin/input/BufferInputs.h"
#include "builtin/input/FigureInput.h"
#include "builtin/input/ImageFileInput.h"
#include "builtin/input/ModelFileInput.h"
#include "builtin/input/MovieFileInput.h"
#include "builtin/input/SceneInput.h"
#include "builtin/input/TextObjectInput.h"
#include "builtin/input/WaveformInput.h"
#include "builtin/output/AudioOutput.h"
#include "builtin/output/ParticleOutput.h"
#include "builtin/output/SimpleOutput.h"
#include "builtin/script/ScriptEdit.h"
#include "builtin/transition/AngleClipFilter.h"
#include "builtin/transition/ClipFilter.h"
#include "builtin/transition/FadeFilter.h"
#include "builtin/transition/LineClipFilter.h"
#include "builtin/transition/MaskFilter.h"
#include "builtin/transition/SceneChange.h"
#include "builtin/transition/WipeFilter.h"
#include "effect/core/ControlEffectNames.h"
#include "effect/output/BasicOutput.h"
#include "effect/output/MovieOutput.h"

namespace Effect {

namespace {
// Turns a class into a callable for the registry's table. T is named only as a template argument,
// so it needs a constructor that takes no arguments, and a shared_ptr to it must convert to what
// EffectService::Maker returns. make_shared also needs the complete type, which is why the header
// of every listed class is included above; a forward declaration would not compile.
template <class T> EffectService::Maker maker()
{
    // The lambda captures nothing, so it can be copied and kept after this function returns. No
    // effect is constructed while the table is being built; each later call makes a separate
    // instance with its own items at their defaults. BuiltinEffect::createInstance makes its
    // object the same way, so what an effect needs from the start belongs in its default
    // constructor or member initialisers, where both routes run it.
    return [] { return std::make_shared<T>(); };
}
} // namespace

// Builds the table afresh on each call and returns it by value; nothing is cached and no state is
// shared between calls. A new effect needs both its include and an entry here. Being listed only
// makes a class creatable: ExpandedColorFilter, for example, changes other effects' colours only
// after its static installResolver has been called, which does not happen here.
EffectService::BuiltinClasses BuiltinEffects::classes()
{
    // The key is the effect's display name, written separately from the name its constructor
    // passes to its base: GradationFilter gives グラデーション in both places, so a rename has to touch
    // both. The (カメラ制御) suffix and its parentheses are part of the key. Five entries take their
    // key from a shared constant instead of a literal. Pair names with care, since class names can
    // mislead: ぼかし is BokashiFilter while BlurFilter is 放射ブラー, シャープ is ShapeFilter, and 回転 is
    // BasicAngle while BasicRotate is ローテーション.
    return {
        { L"動画ファイル", maker<MovieFileInput>() },
        { L"画像ファイル", maker<ImageFileInput>() },
        { L"音声ファイル", maker<AudioFileInput>() },
        { L"図形", maker<FigureInput>() },
        { L"モデルファイル", maker<ModelFileInput>() },
        { L"音声波形表示", maker<WaveformInput>() },
        { L"テキスト", maker<TextObjectInput>() },
        { L"シーン", maker<SceneInput>() },
        { L"フレームバッファ", maker<FrameBufferInput>() },
        { L"オーディオバッファ", maker<AudioBufferInput>() },
        { L"直前オブジェクト", maker<BeforeObjectInput>() },
        { L"標準描画", maker<VideoOutput>() },
        { L"音声再生", maker<AudioOutput>() },
        { L"映像再生", maker<MovieOutput>() },
        { L"基本出力", maker<SimpleOutput>() },
        { partialFilterName, maker<PartEffect>() },
        { groupControlName, maker<GroupControl>() },
        { audioGroupControlName, maker<GroupAudioControl>() },
        { timeControlName, maker<TimeControl>() },
        { L"フィルタオブジェクト", maker<FilterObject>() },
        { L"パーティクル出力", maker<ParticleOutput>() },
        { L"カメラ制御", maker<CameraControl>() },
        { L"クリッピング", maker<ClipFilter>() },
        { L"ぼかし", maker<BokashiFilter>() },
        { L"レンズブラー", maker<BokehFilter>() },
        { L"放射ブラー", maker<BlurFilter>() },
        { L"方向ブラー", maker<BlurDirectionFilter>() },
        { L"モーションブラー", maker<MotionBlurFilter>() },
        { L"境界ぼかし", maker<BorderBlurFilter>() },
        { L"色調補正", maker<ColorFilter>() },
        { L"グラデーション", maker<GradationFilter>() },
        { L"単色化", maker<MonochromeFilter>() },
        { L"特定色域変換", maker<ColorChangeFilter>() },
        { L"グロー", maker<GlowFilter>() },
        { L"発光", maker<BloomFilter>() },
        { L"閃光", maker<FlashFilter>() },
        { L"拡散光", maker<DiffusionFilter>() },
        { L"ライト", maker<LightFilter>() },
        { L"縁取り", maker<BorderFilter>() },
        { L"枠線", maker<FrameLineFilter>() },
        { L"ドロップシャドウ", maker<DropShadowFilter>() },
        { L"凸エッジ", maker<BevelFilter>() },
        { L"エッジ抽出", maker<EdgeFilter>() },
        { L"画像合成", maker<ImageComposite>() },
        { L"拡張色設定", maker<ExpandedColorFilter>() },
        { L"シーンチェンジ", maker<SceneChange>() },
        { L"色ずれ", maker<ColorShiftFilter>() },
        { L"クロマキー", maker<ChromaKeyFilter>() },
        { L"ルミナンスキー", maker<LuminanceKeyFilter>() },
        { L"カラーキー", maker<ColorKeyFilter>() },
        { L"並行光源(カメラ制御)", maker<CameraLight>() },
        { L"環境光(カメラ制御)", maker<CameraLightAmbient>() },
        { L"ライトブルーム(カメラ制御)", maker<CameraLightBloom>() },
        { L"カメラ制御オプション", maker<CameraOption>() },
        { L"波紋", maker<RippleFilter>() },
        { L"ラスター", maker<RasterFilter>() },
        { L"極座標変換", maker<PolarFilter>() },
        { L"ディスプレイスメントマップ", maker<DisplacementFilter>() },
        { L"リサイズ", maker<ResizeFilter>() },
        { L"シャープ", maker<ShapeFilter>() },
        { L"ノイズ除去", maker<NoiseReductionFilter>() },
        { L"インターレース解除", maker<DeinterlaceFilter>() },
        { L"ノイズ", maker<NoiseFilter>() },
        { L"モザイク", maker<MosaicFilter>() },
        { L"画像ループ", maker<ImageLoop>() },
        { L"オブジェクト分割", maker<ObjectDivide>() },
        { L"振動", maker<QuakeFilter>() },
        { L"斜めクリッピング", maker<LineClipFilter>() },
        { L"扇クリッピング", maker<AngleClipFilter>() },
        { L"マスク", maker<MaskFilter>() },
        { L"オフスクリーン描画", maker<TempDraw>() },
        { L"フェード", maker<FadeFilter>() },
        { L"ワイプ", maker<WipeFilter>() },
        { L"材質設定(カメラ制御)", maker<MaterialSetting>() },
        { L"座標", maker<BasicMove>() },
        { L"拡大率", maker<BasicScale>() },
        { L"透明度", maker<BasicAlpha>() },
        { L"回転", maker<BasicAngle>() },
        { L"領域拡張", maker<BasicExpand>() },
        { L"ローテーション", maker<BasicRotate>() },
        { L"反転", maker<BasicInvert>() },
        { ScriptEdit::displayName, maker<ScriptEdit>() },
        { L"音量フェード", maker<AudioFadeFilter>() },
        { L"モノラル化", maker<AudioMonoFilter>() },
        { L"音量調整", maker<AudioVolume>() },
    };
}

} // namespace Effect
