// Contents of the choice lists and tables of the built-in effects.
#include "foundation/EffectOptionTables.h"

namespace System::EffectOptions {

const NameTable textDecoration { { 0, L"標準文字" }, { 1, L"影付き文字" }, { 2, L"影付き文字(薄)" },
    { 3, L"縁取り文字" }, { 4, L"縁取り文字(細)" }, { 5, L"縁取り文字(太)" }, { 6, L"縁取り文字(角)" } };

// Values 0 to 8 are horizontal text, row * 3 + column: 5 is the middle row (1) and right column
// (2). Values 9 to 17 are vertical text, 9 + column * 3 + position, with columns running from
// right to left: 16 is the left column (2), centred (1).
const NameTable textAlignment { { 0, L"左寄せ[上]" }, { 1, L"中央揃え[上]" }, { 2, L"右寄せ[上]" },
    { 3, L"左寄せ[中]" }, { 4, L"中央揃え[中]" }, { 5, L"右寄せ[中]" }, { 6, L"左寄せ[下]" }, { 7, L"中央揃え[下]" },
    { 8, L"右寄せ[下]" }, { 9, L"縦書 上寄[右]" }, { 10, L"縦書 中央[右]" }, { 11, L"縦書 下寄[右]" },
    { 12, L"縦書 上寄[中]" }, { 13, L"縦書 中央[中]" }, { 14, L"縦書 下寄[中]" }, { 15, L"縦書 上寄[左]" },
    { 16, L"縦書 中央[左]" }, { 17, L"縦書 下寄[左]" } };

const NameTable blendMode { { 0, L"通常" }, { 1, L"加算" }, { 2, L"減算" }, { 3, L"乗算" }, { 4, L"スクリーン" },
    { 5, L"オーバーレイ" }, { 6, L"比較(明)" }, { 7, L"比較(暗)" }, { 8, L"輝度" }, { 9, L"色差" }, { 10, L"陰影" },
    { 11, L"明暗" }, { 12, L"差分" } };

const NameTable imageComposite { { 0, L"前方から合成" }, { 1, L"後方から合成" }, { 2, L"色情報を上書き" },
    { 3, L"輝度をアルファ値として上書き" }, { 4, L"輝度をアルファ値として乗算" } };

const NameTable flashComposite { { 0, L"前方に合成" }, { 1, L"後方に合成" }, { 2, L"光成分のみ" } };

// For the crosses, values 1 to 5, the number of arms is value * 2 + 2, so 3 gives 8.
const NameTable glowShape { { 0, L"通常" }, { 1, L"クロス(4本)" }, { 2, L"クロス(6本)" }, { 3, L"クロス(8本)" },
    { 4, L"クロス(10本)" }, { 5, L"クロス(12本)" }, { 6, L"ライン" } };

// 3 and 5 are the variants of 2 and 4 without interpolation.
const NameTable luminanceKeyMode { { 0, L"暗い部分を透過" }, { 1, L"明るい部分を透過" }, { 2, L"明暗部分を透過" },
    { 3, L"明暗部分を透過(補間無し)" }, { 4, L"基準部分を透過" }, { 5, L"基準部分を透過(補間無し)" } };

const NameTable displacementKind { { 0, L"移動変形" }, { 1, L"拡大変形" }, { 2, L"回転変形" } };

const NameTable noiseMixing { { 0, L"アルファ値と乗算" }, { 1, L"明るさと乗算" } };

const NameTable noiseType { { 0, L"Type1" }, { 1, L"Type2" }, { 2, L"Type3" }, { 3, L"Type4" }, { 4, L"Type5" },
    { 5, L"Type6" } };

// value % 3 picks the colour pair and value / 3 the variant A or B: 4 is red and blue, B.
const NameTable colorShiftPair { { 0, L"赤緑A" }, { 1, L"赤青A" }, { 2, L"緑青A" }, { 3, L"赤緑B" }, { 4, L"赤青B" },
    { 5, L"緑青B" } };

const NameTable gradationShape { { 0, L"線形" }, { 1, L"円形" }, { 2, L"矩形" }, { 3, L"凸形" } };

const NameTable deinterlaceMode { { 0, L"奇数" }, { 1, L"偶数" }, { 2, L"二重化" } };

// The second entry sits at position 1 but has the value 3, so position and value cannot be swapped
// here as in the other lists.
const NameTable cameraFacing { { 0, L"標準" }, { 3, L"カメラの方を向く" } };

namespace {
using namespace SceneChangeParameter;
}

// A row's position is its transition value, so inserting or moving a row renumbers the ones after
// it. The mask is a sum of bits: the slice row has 1 + 4 + 32 = 37, the slide row 1 + 2 = 3, and 0
// means that no other parameter is used. The array size is fixed, so a row too few would still
// compile and leave a null text at the end.
const std::array<SceneChangeKind, 13> sceneChangeKinds { {
    { L"クロスフェード", 0 },
    { L"暗転", 0 },
    { L"ホワイトアウト", 0 },
    { L"スライス", reverse | divisions | vertical },
    { L"ランダムライン", divisions | vertical },
    { L"スライド", reverse | angle },
    { L"押し出し", reverse | vertical },
    { L"スワップ", reverse | vertical },
    { L"縮小回転", reverse },
    { L"回転", reverse | vertical },
    { L"キューブ回転", reverse | vertical },
    { L"放射ブラー", 0 },
    { L"ぼかし", 0 },
} };

// The numbers are horizontal and vertical resolution, then horizontal and vertical space; the
// flags are spectrum, then mirror. Type5 is thus 40 by 40 with spaces 80 and 0, and both flags on.
const std::array<WaveformPreset, 5> waveformPresets { {
    { L"Type1", 0, 0, 0, 0, false, false },
    { L"Type2", 200, 100, 50, 50, false, false },
    { L"Type3", 32, 40, 25, 25, true, false },
    { L"Type4", 0, 0, 0, 0, true, false },
    { L"Type5", 40, 40, 80, 0, true, true },
} };

const std::array<const wchar_t*, 3> aviVideoFormats { L"RGB24bit", L"RGBA32bit", L"YUY2" };
const std::array<const wchar_t*, 2> aviAudioFormats { L"PCM16bit", L"PCM(float)32bit" };

} // namespace System::EffectOptions
