// The names of the control effects, which the editor and the renderer recognise by name.
#pragma once

#include <cwchar>

namespace Effect {

// Declared here, below the catalogue that registers them and the editor and renderer that
// ask for them, so that a renamed control cannot leave one of them comparing a stale name.
inline constexpr wchar_t partialFilterName[] = L"部分フィルタ";
inline constexpr wchar_t groupControlName[] = L"グループ制御";
inline constexpr wchar_t audioGroupControlName[] = L"グループ制御(音声)";
inline constexpr wchar_t cameraControlName[] = L"カメラ制御";
inline constexpr wchar_t timeControlName[] = L"時間制御(オブジェクト)";

// The controls that reach the layers below their own through a layer range item.
inline constexpr const wchar_t* layerRangeControlNames[]
    = { groupControlName, cameraControlName, audioGroupControlName, timeControlName };

inline bool isLayerRangeControl(const wchar_t* name)
{
    for (const wchar_t* control : layerRangeControlNames)
        if (std::wcscmp(name, control) == 0)
            return true;
    return false;
}

} // namespace Effect
