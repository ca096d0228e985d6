// The fixed choice lists and tables of the built-in effects, built before the program
// starts and only read afterwards.
#pragma once

#include <array>
#include <string>

#include "foundation/NameTable.h"

namespace System::EffectOptions {

extern const NameTable textDecoration; // text input
extern const NameTable textAlignment; // text input
extern const NameTable blendMode; // drawing outputs, particle output, gradation
extern const NameTable imageComposite; // image composite
extern const NameTable flashComposite; // flash
extern const NameTable glowShape; // glow
extern const NameTable luminanceKeyMode; // luminance key
extern const NameTable displacementKind; // displacement map
extern const NameTable noiseMixing; // noise
extern const NameTable noiseType; // noise
extern const NameTable colorShiftPair; // colour shift
extern const NameTable gradationShape; // gradation
extern const NameTable deinterlaceMode; // deinterlace
extern const NameTable cameraFacing; // camera control option (no values 1 and 2)

// Which of the scene change's other parameters a transition uses, one bit each.
namespace SceneChangeParameter {
constexpr int reverse = 1 << 0; // 反転
constexpr int angle = 1 << 1; // 角度
constexpr int divisions = 1 << 2; // 分割数
constexpr int blur = 1 << 3; // ぼかし
constexpr int keepAspect = 1 << 4; // 縦横比固定
constexpr int vertical = 1 << 5; // 縦方向
}

// The built-in transitions of the scene change, values 0 to 12 in this order; script
// transitions follow with 13 + their index and use scriptSceneChangeMask.
struct SceneChangeKind {
    const wchar_t* text;
    int parameterMask;
};
extern const std::array<SceneChangeKind, 13> sceneChangeKinds;
constexpr int scriptSceneChangeMask = SceneChangeParameter::reverse | SceneChangeParameter::keepAspect;

// The presets of the waveform display input's "波形のプリセット" menu.
struct WaveformPreset {
    const wchar_t* text;
    int horizontalResolution; // 横解像度
    int verticalResolution; // 縦解像度
    int horizontalSpace; // 横スペース
    int verticalSpace; // 縦スペース
    bool spectrum; // スペクトラム表示
    bool mirror; // ミラー表示
};
extern const std::array<WaveformPreset, 5> waveformPresets;

// The output formats offered by the built-in AVI writer; the chosen text is the stored option.
extern const std::array<const wchar_t*, 3> aviVideoFormats;
extern const std::array<const wchar_t*, 2> aviAudioFormats;

} // namespace System::EffectOptions
