// The settings a new scene starts with.
#pragma once

#include <cstdint>
#include <vector>

namespace Edit {

struct SceneDefaults {
    int32_t width = 1920;
    int32_t height = 1080;
    int32_t videoRate = 30;
    int32_t videoScale = 1;
    int32_t audioRate = 44100;
    float tempoBeatPerMinute = 120.0f;
    int32_t tempoBeatTime = 4;
    float tempoOffsetTime = 0.0f;
    int32_t gridWidth = 200;
    int32_t gridHeight = 200;
    std::vector<int32_t> gridX { 16, -16 };
    std::vector<int32_t> gridY { 16, -16 };
    float gridStep = 200.0f;
    float gridRange = 10000.0f;

    // The "Edit" settings of the settings service when it runs, else the values above.
    static SceneDefaults fromSettings();
};

} // namespace Edit
