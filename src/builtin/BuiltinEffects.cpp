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
#include "builtin/BlurDirectionFilter.h"
#include "builtin/BlurFilter.h"
#include "builtin/BokashiFilter.h"
#include "builtin/BokehFilter.h"
#include "builtin/BorderBlurFilter.h"
#include "builtin/ExpandedColorFilter.h"
#include "builtin/FadeFilter.h"
#include "builtin/FigureInput.h"
#include "builtin/ImageFileInput.h"
#include "builtin/LineClipFilter.h"
#include "builtin/MaskFilter.h"
#include "builtin/MaterialSetting.h"
#include "builtin/ModelFileInput.h"
#include "builtin/MovieFileInput.h"
#include "builtin/ScriptEdit.h"
#include "builtin/SimpleOutput.h"
#include "builtin/TempDraw.h"
#include "builtin/TextObjectInput.h"
#include "builtin/WaveformInput.h"
#include "builtin/WipeFilter.h"
#include "effect/output/BasicOutput.h"
#include "effect/output/MovieOutput.h"

namespace Effect {

namespace {
template <class T> EffectService::Maker maker()
{
    return [] { return std::make_shared<T>(); };
}
} // namespace

EffectService::BuiltinClasses BuiltinEffects::classes()
{
    return {
        { L"動画ファイル", maker<MovieFileInput>() },
        { L"画像ファイル", maker<ImageFileInput>() },
        { L"音声ファイル", maker<AudioFileInput>() },
        { L"図形", maker<FigureInput>() },
        { L"モデルファイル", maker<ModelFileInput>() },
        { L"音声波形表示", maker<WaveformInput>() },
        { L"テキスト", maker<TextObjectInput>() },
        { L"標準描画", maker<VideoOutput>() },
        { L"音声再生", maker<AudioOutput>() },
        { L"映像再生", maker<MovieOutput>() },
        { L"基本出力", maker<SimpleOutput>() },
        { L"ぼかし", maker<BokashiFilter>() },
        { L"レンズブラー", maker<BokehFilter>() },
        { L"放射ブラー", maker<BlurFilter>() },
        { L"方向ブラー", maker<BlurDirectionFilter>() },
        { L"境界ぼかし", maker<BorderBlurFilter>() },
        { L"拡張色設定", maker<ExpandedColorFilter>() },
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
