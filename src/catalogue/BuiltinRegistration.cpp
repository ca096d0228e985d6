// Registration order of the built-in movements and effects.
#include "catalogue/BuiltinRegistration.h"

#include "catalogue/AudioBufferLoad.h"
#include "catalogue/AudioLoad.h"
#include "catalogue/BeforeObjectLoad.h"
#include "catalogue/EffectService.h"
#include "catalogue/FigureLoad.h"
#include "catalogue/FrameLoad.h"
#include "catalogue/ImageLoad.h"
#include "catalogue/ModelLoad.h"
#include "catalogue/MovieLoad.h"
#include "catalogue/SceneLoad.h"
#include "catalogue/TextInput.h"
#include "catalogue/WaveImageInput.h"
#include "effect/core/ControlEffectNames.h"
#include "effect/movement/MovementList.h"

namespace Effect {

namespace {

template <class T> std::shared_ptr<EffectBase> definition() { return std::make_shared<T>(); }

struct Entry {
    const wchar_t* name;
    // The catalogue's own class, or null where only the render side defines the effect.
    std::shared_ptr<EffectBase> (*define)();
};

// Each entry's place is its default menu order (after the nine movements).
const Entry builtinEffects[] = {
    // Inputs.
    { L"動画ファイル", definition<MovieLoad> },
    { L"画像ファイル", definition<ImageLoad> },
    { L"音声ファイル", definition<AudioLoad> },
    { L"モデルファイル", definition<ModelLoad> },
    { L"テキスト", definition<TextInput> },
    { L"図形", definition<FigureLoad> },
    { L"シーン", definition<SceneLoad> },
    { L"フレームバッファ", definition<FrameLoad> },
    { L"オーディオバッファ", definition<AudioBufferLoad> },
    { L"直前オブジェクト", definition<BeforeObjectLoad> },
    // Outputs.
    { L"標準描画", nullptr },
    { L"音声再生", nullptr },
    { L"映像再生", nullptr },
    { L"基本出力", nullptr },
    { L"パーティクル出力", nullptr },
    // Controls.
    { partialFilterName, nullptr },
    { groupControlName, nullptr },
    { audioGroupControlName, nullptr },
    { cameraControlName, nullptr },
    { timeControlName, nullptr },
    // The waveform object.
    { L"音声波形表示", definition<WaveImageInput> },
    // 色調整.
    { L"色調補正", nullptr },
    { L"グラデーション", nullptr },
    { L"単色化", nullptr },
    { L"特定色域変換", nullptr },
    { L"拡張色設定", nullptr },
    // クリッピング.
    { L"クリッピング", nullptr },
    { L"斜めクリッピング", nullptr },
    { L"扇クリッピング", nullptr },
    { L"マスク", nullptr },
    // ぼかし.
    { L"ぼかし", nullptr },
    { L"レンズブラー", nullptr },
    { L"放射ブラー", nullptr },
    { L"方向ブラー", nullptr },
    { L"モーションブラー", nullptr },
    { L"境界ぼかし", nullptr },
    // 光効果.
    { L"グロー", nullptr },
    { L"発光", nullptr },
    { L"閃光", nullptr },
    { L"拡散光", nullptr },
    { L"ライト", nullptr },
    { L"色ずれ", nullptr },
    // 装飾.
    { L"縁取り", nullptr },
    { L"枠線", nullptr },
    { L"ドロップシャドウ", nullptr },
    { L"凸エッジ", nullptr },
    // 抽出.
    { L"クロマキー", nullptr },
    { L"ルミナンスキー", nullptr },
    { L"カラーキー", nullptr },
    { L"エッジ抽出", nullptr },
    // 変形.
    { L"波紋", nullptr },
    { L"ラスター", nullptr },
    { L"極座標変換", nullptr },
    { L"ディスプレイスメントマップ", nullptr },
    { L"リサイズ", nullptr },
    // 加工.
    { L"画像合成", nullptr },
    { L"シャープ", nullptr },
    { L"ノイズ除去", nullptr },
    { L"インターレース解除", nullptr },
    { L"ノイズ", nullptr },
    { L"モザイク", nullptr },
    // The off-screen drawing, 配置, 切り替え効果, the scene change, アニメーション効果.
    { L"オフスクリーン描画", nullptr },
    { L"画像ループ", nullptr },
    { L"オブジェクト分割", nullptr },
    { L"フェード", nullptr },
    { L"ワイプ", nullptr },
    { L"シーンチェンジ", nullptr },
    { L"振動", nullptr },
    { L"スクリプト制御", nullptr },
    // カメラ制御.
    { L"並行光源(カメラ制御)", nullptr },
    { L"環境光(カメラ制御)", nullptr },
    { L"ライトブルーム(カメラ制御)", nullptr },
    { L"材質設定(カメラ制御)", nullptr },
    { L"カメラ制御オプション", nullptr },
    // 基本効果.
    { L"座標", nullptr },
    { L"拡大率", nullptr },
    { L"透明度", nullptr },
    { L"回転", nullptr },
    { L"領域拡張", nullptr },
    { L"ローテーション", nullptr },
    { L"反転", nullptr },
    // 音声効果.
    { L"音量フェード", nullptr },
    { L"モノラル化", nullptr },
    { L"音量調整", nullptr },
    // The filter object, kept out of every list.
    { L"フィルタオブジェクト", nullptr },
};

} // namespace

void BuiltinRegistration::registerMovements(EffectService& service)
{
    // The framework keeps one instance of each built-in movement (numeric items point at
    // them from construction on), so the registry records those very instances.
    for (const auto& movement : MovementList::builtins())
        service.addMovement(movement);
}

void BuiltinRegistration::registerEffects(EffectService& service)
{
    for (const Entry& entry : builtinEffects)
        service.registerBuiltin(entry.name, entry.define);
}

} // namespace Effect
