// The drawing classes of the built-in effects.
#include "builtin/BuiltinEffects.h"

#include "builtin/AngleClipFilter.h"
#include "builtin/AudioFadeFilter.h"
#include "builtin/AudioFileInput.h"
#include "builtin/AudioMonoFilter.h"
#include "builtin/AudioOutput.h"
#include "builtin/AudioVolume.h"
#include "builtin/BasicAlpha.h"
#include "builtin/BasicAngle.h"
#include "builtin/BasicExpand.h"
#include "builtin/BasicInvert.h"
#include "builtin/BasicMove.h"
#include "builtin/BasicRotate.h"
#include "builtin/BasicScale.h"
#include "builtin/BevelFilter.h"
#include "builtin/BloomFilter.h"
#include "builtin/BlurDirectionFilter.h"
#include "builtin/BlurFilter.h"
#include "builtin/BokashiFilter.h"
#include "builtin/BokehFilter.h"
#include "builtin/BorderBlurFilter.h"
#include "builtin/BorderFilter.h"
#include "builtin/BufferInputs.h"
#include "builtin/CameraControl.h"
#include "builtin/CameraLight.h"
#include "builtin/CameraLightAmbient.h"
#include "builtin/CameraLightBloom.h"
#include "builtin/CameraOption.h"
#include "builtin/ChromaKeyFilter.h"
#include "builtin/ClipFilter.h"
#include "builtin/ColorChangeFilter.h"
#include "builtin/ColorFilter.h"
#include "builtin/ColorKeyFilter.h"
#include "builtin/ColorShiftFilter.h"
#include "builtin/DeinterlaceFilter.h"
#include "builtin/DiffusionFilter.h"
#include "builtin/DisplacementFilter.h"
#include "builtin/DropShadowFilter.h"
#include "builtin/EdgeFilter.h"
#include "builtin/ExpandedColorFilter.h"
#include "builtin/FadeFilter.h"
#include "builtin/FigureInput.h"
#include "builtin/FilterObject.h"
#include "builtin/FlashFilter.h"
#include "builtin/FrameLineFilter.h"
#include "builtin/GlowFilter.h"
#include "builtin/GradationFilter.h"
#include "builtin/GroupAudioControl.h"
#include "builtin/GroupControl.h"
#include "builtin/ImageComposite.h"
#include "builtin/ImageFileInput.h"
#include "builtin/ImageLoop.h"
#include "builtin/LightFilter.h"
#include "builtin/LineClipFilter.h"
#include "builtin/LuminanceKeyFilter.h"
#include "builtin/MaskFilter.h"
#include "builtin/MaterialSetting.h"
#include "builtin/ModelFileInput.h"
#include "builtin/MonochromeFilter.h"
#include "builtin/MosaicFilter.h"
#include "builtin/MotionBlurFilter.h"
#include "builtin/MovieFileInput.h"
#include "builtin/NoiseFilter.h"
#include "builtin/NoiseReductionFilter.h"
#include "builtin/ObjectDivide.h"
#include "builtin/PartEffect.h"
#include "builtin/ParticleOutput.h"
#include "builtin/PolarFilter.h"
#include "builtin/QuakeFilter.h"
#include "builtin/RasterFilter.h"
#include "builtin/ResizeFilter.h"
#include "builtin/RippleFilter.h"
#include "builtin/SceneChange.h"
#include "builtin/SceneInput.h"
#include "builtin/ScriptEdit.h"
#include "builtin/ShapeFilter.h"
#include "builtin/SimpleOutput.h"
#include "builtin/TempDraw.h"
#include "builtin/TextObjectInput.h"
#include "builtin/TimeControl.h"
#include "builtin/WaveformInput.h"
#include "builtin/WipeFilter.h"
#include "effect/core/ControlEffectNames.h"
#include "effect/output/BasicOutput.h"
#include "effect/output/MovieOutput.h"

namespace Effect {

namespace {
// Turns a class into a function that makes one. Every instantiation converts to the same
// EffectService::Maker type, which lets classes that differ in everything but their base stand in
// one table. T needs a constructor that takes no arguments, and a shared pointer to it must
// convert to the pointer type that Maker returns; a class that fails either is refused when this
// file is compiled.
template <class T> EffectService::Maker maker()
{
    // The lambda captures nothing, so the maker depends on no object's lifetime and can be copied
    // and kept freely. Each call makes a new, separate instance owned by the returned pointer;
    // nothing is cached between calls.
    return [] { return std::make_shared<T>(); };
}
} // namespace

// Pairs the name of each built-in effect with the maker of its class. The table is built anew on
// each call and returned by value, so the caller owns its copy. Building it constructs no effect:
// constructors run only when a maker is called, so settings or shaders that a class sets up for
// itself cost nothing here. A new effect needs its header included above and one entry here; a
// class without an entry still compiles but is absent from the table.
EffectService::BuiltinClasses BuiltinEffects::classes()
{
    // The string is the effect's name and the class name is no translation of it, so look entries
    // up by the string: ぼかし is BokashiFilter, while BlurFilter is 放射ブラー and BokehFilter is レンズブラー;
    // シャープ is ShapeFilter; 回転 is BasicAngle and ローテーション is BasicRotate. A name is the whole
    // string, with any suffix such as (カメラ制御). BokashiFilter hands the same ぼかし to its base class,
    // so a rename concerns both places. The entries written with a constant instead of a literal
    // take their name from where that constant is defined.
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
