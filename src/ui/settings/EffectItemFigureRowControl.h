// The list rows whose source is a figure of the figure list or a file (combo file, mask
// source): the list button offers the figures, the name button a file.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "foundation/FileName.h"
#include "ui/settings/EffectItemListRowControl.h"
#include "ui/settings/SettingComponent.h"
#include "ui/settings/SettingSources.h"

namespace Component {

template <class T> class EffectItemFigureRowControl : public EffectItemListRowControl<T> {
public:
    using EffectItemListRowControl<T>::EffectItemListRowControl;

    const std::map<int32_t, const wchar_t*>& choices() const override
    {
        static const std::map<int32_t, const wchar_t*> none;
        return this->item->list ? this->item->list->choices : none;
    }
    int currentKey() const override { return this->item->figureIndex; }

protected:
    // The figure of key becomes the source in place of the file; a key the list lacks
    // gives its first figure.
    static void chooseFigure(T& target, int key)
    {
        target.path.clear();
        target.unlistedName.clear();
        const bool listed = target.list && target.list->choices.count(key) != 0;
        target.figureIndex = listed ? key : target.list ? target.list->smallestValue(0) : 0;
    }

    // The name of a figure this machine lacks, the figure's name, or the file's name.
    static std::wstring figureOrFileName(const T& source)
    {
        if (source.figureIndex == T::unlistedFigure)
            return source.unlistedName;
        if (source.figureIndex >= 0 && source.list)
            return EffectItemSelectBase::getEntryName(source.list->choices, source.figureIndex);
        return SettingSources::fileNamePart(source.path);
    }

    // The file at path becomes the source in place of the figure, its path variables
    // expanded; an empty path keeps the source.
    static void chooseFilePath(T& target, const std::wstring& path)
    {
        if (path.empty())
            return;
        target.path = path;
        System::FileName::expandVariable(target.path);
        target.figureIndex = -1;
        target.unlistedName.clear();
    }

    // Asks for a file of that kind, starting at the current one; a chosen file becomes
    // the source.
    void chooseFileOf(SettingComponent::FileKind kind)
    {
        auto& pane = this->settingComponent;
        if (!pane.openFile || !pane.fileFilter)
            return;
        std::wstring path = this->item->path;
        if (pane.openFile(path, pane.fileFilter(kind)))
            this->updateFile(path);
    }
};

} // namespace Component
