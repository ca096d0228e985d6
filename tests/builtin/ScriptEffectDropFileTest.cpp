// A file given to a script object goes into the script's first file parameter; a script
// without one refuses files.
#include "builtin/script/ScriptEffectDropFile.h"

#include <gtest/gtest.h>

#include "builtin/script/ScriptFilter.h"
#include "builtin/script/ScriptInput.h"
#include "edit/EditEvent.h"
#include "effect/item/EffectItemFile.h"

namespace {

template <class T> std::shared_ptr<T> scriptOf(const std::string& text)
{
    auto prototype = std::make_shared<T>(L"dropped");
    prototype->mergeDefine({ L"dropped", text }, L"/scripts", nullptr, nullptr,
        [](const std::string*) { return std::shared_ptr<const Effect::ScriptEffectEngine>(); });
    auto instance = std::static_pointer_cast<T>(prototype->createInstance());
    instance->shareResource(*prototype);
    return instance;
}

// Whether the effect takes a file given to it, as one dropped on its object is.
bool giveFile(Effect::EffectBase& effect, const std::wstring& path)
{
    Edit::EditEvent given;
    given.code = Effect::EffectEvent::fileGiven;
    given.fileName = path;
    return effect.onEvent(given);
}

TEST(ScriptEffectDropFile, FileGoesIntoTheFirstFileParameter)
{
    auto effect = scriptOf<Effect::ScriptInput>("--file@picture:Picture\n--file@second:Second\nobj.ox = 1\n");
    EXPECT_TRUE(effect->isSupportedFile(L"/anything.xyz"));
    EXPECT_TRUE(giveFile(*effect, L"/media/clip.png"));
    std::vector<std::wstring> paths;
    for (const Effect::EffectItem* item : effect->items)
        if (const auto* file = dynamic_cast<const Effect::EffectItemFile*>(item))
            paths.push_back(file->path);
    EXPECT_EQ(paths, (std::vector<std::wstring> { L"/media/clip.png", L"" }));

    Effect::EffectEvent other;
    other.code = Effect::EffectEvent::objectSplit;
    EXPECT_FALSE(effect->onEvent(other));
}

TEST(ScriptEffectDropFile, WithoutAFileParameterNothingIsTaken)
{
    auto effect = scriptOf<Effect::ScriptFilter>("--track0:Size,0,100,10\nobj.ox = 1\n");
    EXPECT_FALSE(effect->isSupportedFile(L"/media/clip.png"));
    EXPECT_FALSE(giveFile(*effect, L"/media/clip.png"));
}

} // namespace
