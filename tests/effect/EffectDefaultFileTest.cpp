// Default-settings files: where they live, names that must not leave their folder, and
// the round trip of an input saved together with its output effect.
#include <gtest/gtest.h>

#include "TestEffects.h"
#include "effect/define/EffectDefaultFile.h"
#include "foundation/FileName.h"
#include "foundation/StringHelper.h"
#include "support/TempFolder.h"

namespace {

// Exercises the defaults file with two small effects: Movie acts as the input and Draw as its
// output. An input goes to section 0 and its output to section 1; on load the input is filled in
// place, while the output is built through the make factory and returned. The tests that touch
// files each use their own temporary folder, so they share no state.
const wchar_t movieName[] = L"動画ファイル";
const wchar_t drawName[] = L"標準描画";

class Movie : public Effect::EffectBase {
public:
    Movie()
        : EffectBase(movieName, typeInput, mediaVideoAudio)
    {
    }
    std::shared_ptr<EffectBase> createInstance() override { return std::make_shared<Movie>(); }
    Effect::EffectItemInteger track { items, L"トラック", 0, 0, 10 };
    Effect::EffectItemString file { items, L"file", L"" };
};

class Draw : public Effect::EffectBase {
public:
    Draw()
        : EffectBase(drawName, typeOutput, mediaVideo)
    {
    }
    std::shared_ptr<EffectBase> createInstance() override { return std::make_shared<Draw>(); }
    Effect::EffectItemInteger blend { items, L"合成モード", 0, 0, 12 };
};

// A name other than these two yields null, and load has to cope with that: the section naming
// "unknown" below must end in a null output, not an error.
std::shared_ptr<Effect::EffectBase> make(const std::wstring& name)
{
    if (name == drawName)
        return std::make_shared<Draw>();
    if (name == TestEffects::blurName)
        return std::make_shared<TestEffects::Blur>();
    return nullptr;
}

TEST(EffectDefaultFile, LivesInTheDefaultFolderUnderTheEffectName)
{
    std::wstring folder = L"%Default%";
    // Expands in place, so from here on folder holds the real directory that path() has to start
    // with.
    System::FileName::expandVariable(folder);
    EXPECT_EQ(Effect::EffectDefaultFile::path(movieName), folder + L"/動画ファイル.effect");
    // Single dots and spaces inside a name are kept as they are; only a double dot is refused.
    EXPECT_EQ(Effect::EffectDefaultFile::path(L"a.b c"), folder + L"/a.b c.effect");
}

TEST(EffectDefaultFile, NamesThatCouldLeaveTheFolderAreRefused)
{
    // Covers both kinds of slash, a double dot alone or at the end of a name, and the empty name.
    for (const wchar_t* name : { L"../x", L"a/b", L"a\\b", L"..", L"x..", L"", L"/etc/passwd" }) {
        SCOPED_TRACE(System::toNarrow(name));
        EXPECT_FALSE(Effect::EffectDefaultFile::isSafeName(name));
        try {
            Effect::EffectDefaultFile::path(name);
            // Reached only when path() returns normally. The failure is not fatal, so the
            // remaining names are still tried.
            ADD_FAILURE();
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find("invalid effect name."), std::string::npos);
        }
    }
}

TEST(EffectDefaultFile, InputAndOutputRoundTrip)
{
    TestSupport::TempFolder folder;
    std::wstring path = System::toWide(folder.file("movie.effect"));
    Movie movie;
    // These values differ from the constructed ones, so a load that reads nothing cannot pass.
    movie.track.value = 3;
    movie.file.text = L"/v/a.mp4";
    Draw draw;
    draw.blend.value = 2;
    draw.disable = 1;
    Effect::EffectDefaultFile::save(path, movie, &draw);
    std::string text = TestSupport::readFile(System::toNarrow(path));
    // Items come in the order they were declared. The disable line appears only for Draw, where it
    // is 1.
    EXPECT_EQ(text,
        "[Effect.0]\r\neffect.name=動画ファイル\r\nトラック=3\r\nfile=/v/a.mp4\r\n"
        "[Effect.1]\r\neffect.name=標準描画\r\neffect.disable=1\r\n合成モード=2\r\n");

    Movie prototype;
    auto output = Effect::EffectDefaultFile::load(path, prototype, make);
    EXPECT_EQ(prototype.track.value, 3);
    EXPECT_EQ(prototype.file.text, L"/v/a.mp4");
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->name, drawName);
    EXPECT_EQ(static_cast<Draw&>(*output).blend.value, 2);
    EXPECT_EQ(output->disable, 1);

    // Saving what was loaded must reproduce the same bytes, so nothing is lost or reordered.
    Effect::EffectDefaultFile::save(path, prototype, output.get());
    EXPECT_EQ(TestSupport::readFile(System::toNarrow(path)), text);
}

TEST(EffectDefaultFile, OnlyAnInputKeepsAnOutputSection)
{
    TestSupport::TempFolder folder;
    std::wstring path = System::toWide(folder.file("blur.effect"));
    TestEffects::Blur blur;
    Draw draw;
    Effect::EffectDefaultFile::save(path, blur, &draw);
    // Blur is no input, so the Draw passed along is dropped without an error.
    EXPECT_EQ(TestSupport::readFile(System::toNarrow(path)).find("[Effect.1]"), std::string::npos);

    // An input whose second section names something that is not an output gets none.
    Movie movie;
    // A null output writes the input section alone, which leaves room to append a second section
    // by hand.
    Effect::EffectDefaultFile::save(path, movie, nullptr);
    std::string text = TestSupport::readFile(System::toNarrow(path));
    folder.write("blur.effect", text + "[Effect.1]\r\neffect.name=ぼかし\r\n");
    EXPECT_EQ(Effect::EffectDefaultFile::load(path, movie, make), nullptr);
    folder.write("blur.effect", text + "[Effect.1]\r\neffect.name=unknown\r\n");
    EXPECT_EQ(Effect::EffectDefaultFile::load(path, movie, make), nullptr);
}

TEST(EffectDefaultFile, AMissingFileLeavesTheConstructedValues)
{
    TestSupport::TempFolder folder;
    Movie movie;
    movie.track.value = 5;
    EXPECT_EQ(Effect::EffectDefaultFile::load(System::toWide(folder.file("none.effect")), movie, make), nullptr);
    EXPECT_EQ(movie.track.value, 5);
}

} // namespace
