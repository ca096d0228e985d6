// The built-in figures installed for the figure and mask items as the drawing resources
// install them: the list read from the built-in paths and its names in list order,
// taken back when this goes.
#pragma once

#include <cstdint>
#include <vector>

#include "catalogue/InputSources.h"
#include "media/FigureList.h"
#include "media/PathData.h"

namespace BuiltinTest {

class InstalledFigures {
public:
    InstalledFigures()
    {
        int32_t index = 0;
        for (const auto& entry : figures.getEntries())
            names.addItem(index++, entry.name);
        Effect::InputSources::setFigures({ &names, &figures });
    }
    ~InstalledFigures() { Effect::InputSources::setFigures({}); }
    InstalledFigures(const InstalledFigures&) = delete;
    InstalledFigures& operator=(const InstalledFigures&) = delete;

    std::vector<Resource::PathData> paths = Resource::PathData::createBuiltinPaths();
    Resource::FigureList figures { paths };
    Effect::EffectItemSelect::SharedList names;
};

} // namespace BuiltinTest
