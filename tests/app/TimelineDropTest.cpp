// Files dropped on the timeline become objects that carry the dropped file: the object
// area's drop with the program's own file rules over the real input service and the
// built-in effects, checked in the project file the drop leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/FileInputRules.h"
#include "plugin/InputService.h"
#include "ui/timeline/ObjectMenu.h"
#include "ui/timeline/TimelineFixture.h"

namespace {

std::wstring fixture(const char* path) { return System::toWide(std::string(VETREL2_FIXTURES "/") + path); }

class TimelineDrop : public TimelineTest::Fixture {
public:
    void SetUp() override
    {
        Fixture::SetUp();
        resize(TimelineTest::areaWidth, 14);
        input.updateExtTypeList();
        rules.install(service->commandHooks);
        menu = std::make_unique<Component::ObjectMenu>(*service, *view, *area);
    }
    void TearDown() override
    {
        menu.reset();
        service->commandHooks.openMediaFile = nullptr;
        service->commandHooks.inputEffectNameForFile = nullptr;
        Fixture::TearDown();
    }

    // The lines of the object on layer's first effect section, as the project file holds them.
    std::string inputSectionOf(int layer)
    {
        std::string text = serialise();
        // The file's lines end in CR LF.
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        // The object dropped on this layer is the only one there.
        const std::string marker = "\nlayer=" + std::to_string(layer) + "\nframe=";
        const size_t object = text.find(marker);
        if (object == std::string::npos)
            return {};
        const size_t effect = text.find("\n[", object);
        const size_t next = effect == std::string::npos ? std::string::npos : text.find("\n[", effect + 1);
        return text.substr(object, next == std::string::npos ? std::string::npos : next - object);
    }

    System::IniFile store;
    Plugin::InputService input { store, {} };
    App::FileInputRules rules { input };
    std::unique_ptr<Component::ObjectMenu> menu;
};

TEST_F(TimelineDrop, DroppedFileOfEveryReadableKindCarriesItsPath)
{
    const struct {
        const char* file;
        const char* effect; // the name the object's input section is written with
        const char* key; // the item that holds the file
    } cases[] = {
        { "image/two-pixels.png", "画像ファイル", "ファイル=" },
        { "model/stripes.png", "画像ファイル", "ファイル=" },
        { "media/rgb24.avi", "動画ファイル", "ファイル=" },
        { "media/pcm16.wav", "音声ファイル", "ファイル=" },
        { "svg/mono.svg", "図形", "図形の種類=" },
        { "model/squares.obj", "モデルファイル", "ファイル=" },
    };
    int layer = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::wstring path = fixture(c.file);
        ASSERT_TRUE(menu->canDrop(x(10), { path }));
        ASSERT_TRUE(menu->drop(x(10), y(layer), { path }));
        const std::string section = inputSectionOf(layer);
        EXPECT_NE(section.find(std::string("effect.name=") + c.effect), std::string::npos) << section;
        EXPECT_NE(section.find(c.key + System::toNarrow(path) + "\n"), std::string::npos) << section;
        layer += 2; // room for a separated sound
    }
}

} // namespace
