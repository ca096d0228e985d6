// The menus' lists over the real registry with the built-in effects: which defines each
// list kind offers, in which order, and what a dropped file becomes.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "builtin/common/BuiltinEffects.h"
#include "catalogue/EffectService.h"
#include "catalogue/FileTypeRules.h"
#include "effect/define/AliasDefine.h"
#include "effect/define/EffectDefine.h"
#include "effect/script/ScriptEffect.h"
#include "effect/script/ScriptMovement.h"
#include "foundation/FileName.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "foundation/TempDataFolders.h"
#include "support/TempFolder.h"

namespace {

using Effect::EffectService;

// The order of the members matters: the settings are built from the two temporary folders and the
// registry reports into errors, so these are declared first and outlive what uses them.
class MenuLists : public ::testing::Test {
protected:
    MenuLists()
        : settings(locations())
        , registry([this](const std::wstring& text) { errors.push_back(text); }, Effect::BuiltinEffects::classes())
    {
    }
    Setting::SettingService::Locations locations()
    {
        Setting::SettingService::Locations where;
        where.appData = System::toWide(appData.path());
        where.appInstall = System::toWide(install.path());
        return where;
    }
    // Copies the names out, so that the tests compare text and not the registry's pointers.
    static std::vector<std::wstring> names(const std::vector<Effect::EffectMenuDefine*>& list)
    {
        std::vector<std::wstring> result;
        for (auto* define : list)
            result.push_back(define->getName());
        return result;
    }
    static bool has(const std::vector<std::wstring>& list, const wchar_t* name)
    {
        return std::find(list.begin(), list.end(), name) != list.end();
    }
    // The alias defines the menus offer, by menu order.
    std::vector<Effect::AliasDefine*> offeredAliases()
    {
        // Aliases are picked out of the unfiltered list by their class, so they keep the order in
        // which that list gives them.
        std::vector<Effect::AliasDefine*> aliases;
        for (auto* define : registry.getEffectList(EffectService::listAll, 0, 0))
            if (auto* alias = dynamic_cast<Effect::AliasDefine*>(define))
                aliases.push_back(alias);
        return aliases;
    }

    TestSupport::TempDataFolders folders;
    TestSupport::TempFolder appData { "vetrel2-appdata" };
    TestSupport::TempFolder install { "vetrel2-install" };
    System::Singleton<Setting::SettingService>::Hold settings;
    std::vector<std::wstring> errors;
    EffectService registry;
};

// An output that brings its own input, as a particle output does.
class OutputWithInput : public Effect::EffectBase {
public:
    OutputWithInput()
        : EffectBase(L"test output with input", typeOutput, mediaVideo)
    {
    }
    std::shared_ptr<EffectBase> createInstance() override { return std::make_shared<OutputWithInput>(); }
    // An output that names a default input can stand as an object of its own, so list 200 is
    // expected to offer it, while the plain output 標準描画 is absent there.
    Effect::EffectDefine* getDefaultInputEffect() override { return &Effect::EffectDefine::find(L"図形"); }
};

TEST_F(MenuLists, EachListKindOffersItsDefinesByOrder)
{
    // Registered before any list is asked for, since the case for list 200 looks for it by name.
    ASSERT_TRUE(registry.registerEffect<OutputWithInput>());
    using Base = Effect::EffectBase;
    struct Case {
        uint8_t kind, media;
        std::vector<const wchar_t*> listed, absent;
        // What every listed define must be: its type, media and frame-filter flag.
        std::function<bool(uint8_t type, uint8_t media, bool frameFilter)> admits;
    };
    // Media 0 does not narrow a list. Media 1 lets through defines of media 1 and 3, media 3 those
    // of any media but 4, and media 4 only its own; 5 matches nothing, so that list is empty.
    // Kinds 1 and 3 select one effect type, while those from 200 up combine type with the
    // frame-filter flag: 203 drops 境界ぼかし, which 201 offers.
    const Case cases[] = {
        { 3, 1, { L"ぼかし", L"境界ぼかし" }, { L"音量フェード" },
            [](uint8_t t, uint8_t m, bool) { return t == Base::typeFilter && (m == 1 || m == 3); } },
        { 3, 3, { L"ぼかし", L"音量フェード" }, {},
            [](uint8_t t, uint8_t m, bool) { return t == Base::typeFilter && m != 4; } },
        { 201, 4, {}, { L"ぼかし", L"音量フェード" },
            [](uint8_t t, uint8_t m, bool) { return (t == Base::typeFilter || t == 101) && m == 4; } },
        { 203, 1, { L"ぼかし" }, { L"境界ぼかし", L"音量フェード" },
            [](uint8_t t, uint8_t, bool f) { return t == Base::typeFilter && f; } },
        { 200, 0, { L"test output with input", L"図形", L"動画ファイル" }, { L"標準描画", L"ぼかし" },
            [](uint8_t t, uint8_t, bool f) { return !f && t != Base::typeFilter; } },
        { 202, 0, { L"ぼかし" }, { L"境界ぼかし", L"図形" },
            [](uint8_t t, uint8_t, bool f) { return f && (t == Base::typeFilter || t == Base::typeControl); } },
        { 201, 0, { L"ぼかし", L"境界ぼかし", L"音量フェード" }, { L"図形" },
            [](uint8_t t, uint8_t, bool) { return t == Base::typeFilter; } },
        { 1, 0, { L"図形", L"テキスト" }, { L"標準描画" }, [](uint8_t t, uint8_t, bool) { return t == 1; } },
        { 1, 5, {}, { L"図形" }, [](uint8_t, uint8_t, bool) { return false; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "list " << int(c.kind) << " media " << int(c.media));
        const auto list = registry.getEffectList(c.kind, c.media, 0);
        const auto listed = names(list);
        // The named samples are needed beside the check of each define below, which an empty list
        // would pass.
        for (const wchar_t* name : c.listed)
            EXPECT_TRUE(has(listed, name)) << System::toNarrow(name);
        for (const wchar_t* name : c.absent)
            EXPECT_FALSE(has(listed, name)) << System::toNarrow(name);
        for (auto* define : list)
            EXPECT_TRUE(c.admits(define->getType(), define->getMediaType(), define->isFilterObjectCapable()))
                << System::toNarrow(define->getName());
        // Comparing with less-than lets neighbours share the same order number; only a step
        // backwards fails.
        EXPECT_TRUE(
            std::is_sorted(list.begin(), list.end(), [](auto* a, auto* b) { return a->order.get() < b->order.get(); }));
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(MenuLists, AnAliasOfUnreadMediaFitsOnlyTheUnfilteredList)
{
    // An alias file that holds no effect: its media cannot be read.
    TestSupport::TempFolder aliases { "vetrel2-aliases" };
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the folder is registered.
    std::ofstream(aliases.file("lost.effect")) << "not an alias";
    registry.registerAlias(L"effect", Effect::AliasDefine::kindEffect, System::toWide(aliases.path()));
    EXPECT_TRUE(has(names(registry.getEffectList(201, 0, 0)), L"lost"));
    // Each single media is asked for in turn: an alias whose media is unknown must not turn up
    // under one it may not have.
    for (uint8_t media : { 1, 2, 3, 4 })
        EXPECT_FALSE(has(names(registry.getEffectList(201, media, 0)), L"lost")) << int(media);
}

TEST_F(MenuLists, AliasFilesOfTheFolderAreRegisteredAndARefreshKeepsTheirPlaces)
{
    TestSupport::TempFolder aliases { "vetrel2-aliases" };
    // An object alias holds its effects in numbered sections below [Object], while an effect alias
    // starts directly with [Effect.0].
    const std::string figure = "[Object]\r\n[Object.0]\r\neffect.name=図形\r\n";
    const std::string blur = "[Effect.0]\r\neffect.name=ぼかし\r\n";
    std::ofstream(aliases.file("red box.object")) << figure;
    std::ofstream(aliases.file("soft.effect")) << blur;
    // The extension begins with a valid one, so matching by prefix would take this file too. The
    // count of two aliases shows that the whole extension is compared.
    std::ofstream(aliases.file("other.objects")) << figure; // not an alias extension
    const std::wstring folder = System::toWide(aliases.path());
    // Both kinds read the same folder and are told apart by extension alone. Objects go first, so
    // the red box comes first in menu order, which firstOrder below depends on.
    registry.registerAlias(L"object", Effect::AliasDefine::kindObject, folder);
    registry.registerAlias(L"effect", Effect::AliasDefine::kindEffect, folder);
    ASSERT_EQ(offeredAliases().size(), 2u);
    EXPECT_TRUE(has(names(registry.getEffectList(200, 0, 0)), L"red box")) << "offered as a media object";
    EXPECT_TRUE(has(names(registry.getEffectList(201, 0, 0)), L"soft")) << "offered as a filter";
    EXPECT_FALSE(has(names(registry.getEffectList(201, 0, 0)), L"red box"));
    const int firstOrder = offeredAliases()[0]->order;

    // A newly saved alias is offered at once, with the label chosen for it.
    std::ofstream(aliases.file("new one.object")) << figure;
    // The folder still holds the two known files as well. A count of three afterwards shows that
    // the refresh adds the new file without registering those again, and the label goes only to
    // the alias named here.
    registry.refreshAliases(L"new one", L"Mine", folder);
    ASSERT_EQ(offeredAliases().size(), 3u);
    for (const auto* alias : offeredAliases()) {
        EXPECT_EQ(alias->label.get(), alias->aliasName == L"new one" ? L"Mine" : L"");
        if (alias->aliasName == L"red box") {
            EXPECT_EQ(alias->order.get(), firstOrder) << "a known alias keeps its place";
        }
    }
    EXPECT_TRUE(has(names(registry.getEffectList(200, 0, 0)), L"new one"));
}

TEST_F(MenuLists, LabelsComeOnceInMenuOrder)
{
    auto* blur = registry.findEffect(L"ぼかし");
    auto* shadow = registry.findEffect(L"境界ぼかし");
    // Two defines share a label and a third has an empty one: the shared label must come out once
    // and the empty one not at all.
    blur->label = L"Shared";
    shadow->label = L"Shared";
    registry.findEffect(L"図形")->label = L"";
    const auto labels = registry.getLabelList();
    // The labels are plain character pointers, so one side is made a string; comparing the
    // pointers would compare addresses instead of text.
    EXPECT_EQ(
        1, std::count_if(labels.begin(), labels.end(), [](const wchar_t* l) { return l == std::wstring(L"Shared"); }));
    EXPECT_TRUE(std::none_of(labels.begin(), labels.end(), [](const wchar_t* l) { return *l == 0; }));
    // The set drops equal texts, so an equal size means that no label is repeated, not only the
    // shared one.
    EXPECT_EQ(labels.size(), std::set<std::wstring>(labels.begin(), labels.end()).size());
}

TEST_F(MenuLists, MovementListHoldsListedMovementsAndTheExtraByOrder)
{
    const auto plain = registry.getMovementList();
    // Stops here if the list is empty, because the loop below would then pass without checking
    // anything.
    ASSERT_FALSE(plain.empty());
    for (auto* define : plain)
        EXPECT_TRUE(define->movement->listed) << System::toNarrow(define->getName());
    auto* range = registry.findMovement(L"再生範囲");
    EXPECT_EQ(plain.end(), std::find(plain.begin(), plain.end(), range));
    // The callback adds a movement that is not listed by itself. It is appended at the end, yet
    // the result must be sorted, so the extra has to be placed by its order like the others.
    const auto withRange = registry.getMovementList([range](auto& list) { list.push_back(range); });
    EXPECT_EQ(plain.size() + 1, withRange.size());
    EXPECT_TRUE(std::is_sorted(
        withRange.begin(), withRange.end(), [](auto* a, auto* b) { return a->order.get() < b->order.get(); }));
}

// A script effect as the script loader makes one: its file's folder and information.
class TestScript : public Effect::ScriptEffect {
public:
    // The base takes no folder or information, so both are written into the resource afterwards.
    // The arguments are also kept, because createInstance needs them to make an equal script.
    TestScript(const std::wstring& name, uint8_t type, uint8_t media, const std::wstring& folder,
        const std::wstring& information)
        : ScriptEffect(name, type, media, L"")
        , args { name, type, media, folder, information }
    {
        resource()->script->folder = folder;
        resource()->information = information;
    }
    std::shared_ptr<EffectBase> createInstance() override
    {
        return std::make_shared<TestScript>(args.name, args.type, args.media, args.folder, args.information);
    }
    struct {
        std::wstring name;
        uint8_t type, media;
        std::wstring folder, information;
    } args;
};

TEST_F(MenuLists, ScriptInformationListsTheUsersScriptsByKind)
{
    // Expanded in place: from here on root is the real script folder, against which the registered
    // folders are judged.
    std::wstring root = L"%Script%";
    System::FileName::expandVariable(root);
    using Base = Effect::EffectBase;
    // Registered in an order that the passes regroup.
    ASSERT_TRUE(registry.registerEffect<TestScript>(L"obj@a", Base::typeInput, Base::mediaVideo, root, L""));
    // A folder below the script folder still belongs to the user's scripts, so this one is listed.
    ASSERT_TRUE(registry.registerEffect<TestScript>(
        L"cam@a", Base::typeFilter, Base::mediaCamera, root + L"/Sub", L"camera info"));
    ASSERT_TRUE(
        registry.registerEffect<TestScript>(L"flt@a", Base::typeFilter, Base::mediaVideo, root, L"filter info"));
    // Has information and a listed type, but its folder lies outside the script folder, which
    // alone keeps it out.
    ASSERT_TRUE(registry.registerEffect<TestScript>(
        L"outside@a", Base::typeFilter, Base::mediaVideo, L"/opt/elsewhere", L"not listed"));
    // Lies in the script folder and has information, but no row is expected for this type of
    // effect.
    ASSERT_TRUE(registry.registerEffect<TestScript>(L"change@a", Base::typeControl, Base::mediaVideo, root, L"scene"));
    ASSERT_TRUE(registry.registerMovement<Effect::ScriptMovement>(L"move@a", "", root));

    // The rows are grouped as filters, objects, cameras and movements, although the object was
    // registered first and the camera before the filter. A script without information shows its
    // name instead, as obj@a and move@a do. Comparing the whole list also shows that the built-in
    // effects add no rows.
    const std::vector<std::vector<std::wstring>> expected {
        { L"filter info", L"フィルタ効果" },
        { L"obj@a", L"オブジェクト" },
        { L"camera info", L"カメラ効果" },
        { L"move@a", L"トラックバー" },
    };
    EXPECT_EQ(expected, registry.getScriptInformationList());
}

TEST(FileTypeRules, WhatADroppedFileBecomes)
{
    TestSupport::TempFolder folder { "vetrel2-drop" };
    const std::string dir = folder.path();
    // Only the SVG and OBJ files are written, as their contents decide the answer. The other names
    // need no file on disk: text goes by its extension and media by the facts given below.
    std::ofstream(dir + "/shape.svg")
        << "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'><rect width='4' height='4'/></svg>";
    std::ofstream(dir + "/broken.svg") << "not svg";
    // One triangle with a normal is enough to count as a model, while the file holding only a
    // comment has no geometry.
    std::ofstream(dir + "/cube.obj") << "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 1 0\nf 1//1 2//1 3//1\n";
    std::ofstream(dir + "/empty.obj") << "# nothing\n";
    using Facts = Effect::FileTypeRules::MediaFacts;
    // The rules ask these functions about media, so the test needs no real movie or sound. The
    // first judges an extension, the second gives the facts of a path, or nothing when it has
    // none; the third is left empty.
    Effect::FileTypeRules rules(
        { [](const std::wstring& ext) { return ext == L"mp4" || ext == L"wav" || ext == L"png"; },
            [](const std::wstring& path) -> std::optional<Facts> {
                if (path.ends_with(L"clip.mp4"))
                    return Facts { true, true, 30 };
                // Differs from clip.mp4 only in the last number, 1 instead of 30, and that alone
                // turns the answer from a movie file into an audio file.
                if (path.ends_with(L"still.mp4"))
                    return Facts { true, true, 1 };
                if (path.ends_with(L".png"))
                    return Facts { true, false, 1 };
                if (path.ends_with(L".wav"))
                    return Facts { false, true, 0 };
                // Facts are given here, but with neither of the two flags set, so the file is no
                // object even though its path is known.
                if (path.ends_with(L".odd"))
                    return Facts { false, false, 0 };
                return std::nullopt;
            },
            {} });
    struct Case {
        std::string file;
        bool object;
        const wchar_t* input;
    };
    // The two answers can differ: a broken SVG or an empty OBJ still counts as an object file, but
    // gets an empty effect name because nothing usable is read from it. The upper-case NOTE.TXT
    // shows that letter case does not matter.
    const Case cases[] = {
        { "NOTE.TXT", true, L"テキスト" },
        { "shape.svg", true, L"図形" },
        { "broken.svg", true, L"" },
        { "cube.obj", true, L"モデルファイル" },
        { "empty.obj", true, L"" },
        { "clip.mp4", true, L"動画ファイル" },
        { "still.mp4", true, L"音声ファイル" },
        { "photo.png", true, L"画像ファイル" },
        { "tone.wav", true, L"音声ファイル" },
        { "data.odd", false, L"" },
        { "thing.xyz", false, L"" },
    };
    for (const Case& c : cases) {
        const std::wstring path = System::toWide(dir + "/" + c.file);
        EXPECT_EQ(c.object, rules.isObjectFile(path)) << c.file;
        EXPECT_EQ(std::wstring(c.input), rules.getInputEffectNameForFile(path)) << c.file;
    }
}

} // namespace
