// What the input definitions take from services built above the catalogue: the input
// service's open-file filters and the drawing resources' figure list. The program entry
// installs them before the registry is built.
#pragma once

#include <string>

#include "effect/item/EffectItemSelect.h"

namespace Resource {
class FigureList;
} // namespace Resource

namespace Effect {

class InputSources {
public:
    // Each filter: pairs of description and ';'-separated patterns, each ended by a NUL.
    struct FileFilters {
        std::wstring video;
        std::wstring audio;
        std::wstring image;
    };
    // File items keep a pointer to the filter text, so earlier texts are kept alive too.
    static void setFileFilters(FileFilters filters);
    // Empty texts until the input service installs its filters.
    static const wchar_t* videoFilter();
    static const wchar_t* audioFilter();
    static const wchar_t* imageFilter();

    struct Figures {
        const EffectItemSelect::SharedList* names = nullptr; // the figure names by index
        const Resource::FigureList* list = nullptr; // the figures themselves
    };
    // Both must outlive every effect built afterwards.
    static void setFigures(Figures figures);
    // The installed names, or the eight built-in figures (背景, 円, 四角形, 三角形,
    // 五角形, 六角形, 星型, ハート) until the drawing resources add their figure files.
    static const EffectItemSelect::SharedList& figureNames();
    // Null until installed.
    static const Resource::FigureList* figureList();
};

} // namespace Effect
