// The model input's answers to the setting pane and the file drop: which files it takes,
// the dropped name, the tooltip of the information command and the name it shows.
#include "builtin/input/ModelFileInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builtin/common/EffectNotice.h"
#include "edit/EditEvent.h"
#include "foundation/StringHelper.h"

namespace {

TEST(ModelFileInput, TakesObjFilesAndShowsTheirName)
{
    Effect::ModelFileInput input;
    struct Case {
        const wchar_t* path;
        bool supported;
    };
    for (const Case& c : { Case { L"/m/a.obj", true }, Case { L"/m/A.OBJ", true }, Case { L"/m/a.obj2", false },
             Case { L"/m/a.mtl", false }, Case { L"/m/obj", false } })
        EXPECT_EQ(input.isSupportedFile(c.path), c.supported) << System::toNarrow(c.path);

    EXPECT_STREQ(input.getDisplayName(), L"モデルファイル");
    std::vector<std::wstring> shown;
    Effect::EffectNotice::setToolTipShower([&](const std::wstring& text) { shown.push_back(text); });
    Edit::EditEvent drop;
    drop.code = Effect::EffectEvent::fileGiven;
    drop.fileName = L"/models/ship.obj";
    EXPECT_TRUE(input.onEvent(drop));
    EXPECT_EQ(input.file.path, L"/models/ship.obj");
    EXPECT_STREQ(input.getDisplayName(), L"ship.obj");
    Effect::EffectEvent command;
    command.code = Effect::EffectEvent::commandButton;
    EXPECT_TRUE(input.onEvent(command));
    Effect::EffectEvent other;
    other.code = Effect::EffectEvent::itemChanged;
    EXPECT_FALSE(input.onEvent(other));
    Effect::EffectNotice::setToolTipShower({});
    EXPECT_EQ(shown, std::vector<std::wstring> { L"/models/ship.obj" });

    // The adjusted model is cached apart from the plain one.
    EXPECT_EQ(input.cacheKey().name, L"/models/ship.obj");
    input.adjustAxes.value = true;
    EXPECT_EQ(input.cacheKey().name, L"*/models/ship.obj");
}

} // namespace
