// Two-way name tables, the effects' option lists, the script API names and the key
// names with their completion from system.conf.
#include <gtest/gtest.h>

#include "foundation/EffectOptionTables.h"
#include "foundation/IniFile.h"
#include "foundation/KeyNameTable.h"
#include "foundation/KeyNameTableProbe.h"
#include "foundation/NameTable.h"
#include "foundation/ScriptNameTables.h"

namespace {

// The entries come unsorted, with key 1 and the name A both given twice. For key 1 the earlier
// entry A is kept over B, and for the name A the smaller key 1 is returned although 2 is listed
// first.
TEST(NameTable, FirstEntryOfAKeyAndSmallestKeyOfANameWin)
{
    const System::NameTable table { { 2, L"A" }, { 1, L"A" }, { 1, L"B" } };
    EXPECT_STREQ(table.findName(1), L"A");
    EXPECT_STREQ(table.findName(2), L"A");
    EXPECT_EQ(table.findName(3), nullptr);
    int key = -1;
    ASSERT_TRUE(table.findKey(L"A", key));
    EXPECT_EQ(key, 1);
    // B lost key 1 to the earlier A, so searching by name does not find it either.
    EXPECT_FALSE(table.findKey(L"B", key));
    // Three entries leave two names, because names() holds one per key.
    EXPECT_EQ(table.names().size(), 2u);
}

TEST(EffectOptions, ListsHoldTheirChoicesInValueOrder)
{
    using namespace System::EffectOptions;
    struct Row {
        const System::NameTable& table;
        size_t count;
        int lastKey;
        const wchar_t* lastName;
    };
    // Lists whose count is the last key plus one leave no gap in their numbering. cameraFacing is
    // the exception, with two entries and a last key of 3, so a stored value there is not a
    // position in the list.
    for (const Row& row : std::vector<Row> { { textDecoration, 7, 6, L"縁取り文字(角)" },
             { textAlignment, 18, 17, L"縦書 下寄[左]" }, { blendMode, 13, 12, L"差分" },
             { imageComposite, 5, 4, L"輝度をアルファ値として乗算" }, { flashComposite, 3, 2, L"光成分のみ" },
             { glowShape, 7, 6, L"ライン" }, { luminanceKeyMode, 6, 5, L"基準部分を透過(補間無し)" },
             { displacementKind, 3, 2, L"回転変形" }, { noiseMixing, 2, 1, L"明るさと乗算" },
             { noiseType, 6, 5, L"Type6" }, { colorShiftPair, 6, 5, L"緑青B" }, { gradationShape, 4, 3, L"凸形" },
             { deinterlaceMode, 3, 2, L"二重化" }, { cameraFacing, 2, 3, L"カメラの方を向く" } }) {
        EXPECT_EQ(row.table.names().size(), row.count) << row.lastKey;
        // names() is ordered by key, so the reverse begin is the entry with the largest key,
        // wherever it stands in the table's source.
        EXPECT_EQ(row.table.names().rbegin()->first, row.lastKey);
        EXPECT_STREQ(row.table.names().rbegin()->second, row.lastName);
    }
    // A stored camera facing of 1 matches no text.
    EXPECT_EQ(cameraFacing.findName(1), nullptr);
    EXPECT_EQ(cameraFacing.findName(2), nullptr);
    int key = -1;
    EXPECT_TRUE(blendMode.findKey(L"スクリーン", key));
    EXPECT_EQ(key, 4);
}

TEST(EffectOptions, SceneChangeMasksEnableTheirParameters)
{
    using namespace System::EffectOptions;
    const SceneChangeKind& slide = sceneChangeKinds[5];
    EXPECT_STREQ(slide.text, L"スライド");
    EXPECT_EQ(slide.parameterMask, SceneChangeParameter::reverse | SceneChangeParameter::angle);
    // The position is the scene change number and the value its mask as a plain integer. Entry 5,
    // the slide checked above, has 3, the union of its reverse and angle bits.
    const int expected[] = { 0, 0, 0, 37, 36, 3, 33, 33, 1, 33, 33, 0, 0 };
    for (size_t i = 0; i < sceneChangeKinds.size(); ++i)
        EXPECT_EQ(sceneChangeKinds[i].parameterMask, expected[i]) << i;
    EXPECT_EQ(scriptSceneChangeMask, 17);
    EXPECT_STREQ(sceneChangeKinds[12].text, L"ぼかし");
    EXPECT_EQ(waveformPresets[4].horizontalSpace, 80);
    EXPECT_TRUE(waveformPresets[4].mirror);
    EXPECT_STREQ(aviAudioFormats[1], L"PCM(float)32bit");
}

TEST(ScriptNames, BlendModesAndLoadTypes)
{
    using System::ScriptNames::blendModes;
    EXPECT_EQ(blendModes.size(), 17u);
    EXPECT_EQ(blendModes.at("alpha_sub"), 23);
    EXPECT_EQ(blendModes.at("light_dark"), 11);
    // Scripts use their own ASCII names, so the Japanese text of the option list must not be
    // accepted here.
    EXPECT_EQ(blendModes.count("通常"), 0u);
    EXPECT_EQ(blendModes.count("alpha"), 0u);
    EXPECT_STREQ(System::ScriptNames::loadTypes[8], "before");
}

// The key names are static state shared by the whole process. Resetting them after each test keeps
// names added by one test out of the built-in names checked by another.
struct KeyNames : ::testing::Test {
    ~KeyNames() override { System::KeyNameTableProbe::reset(); }
};

TEST_F(KeyNames, BuiltInNames)
{
    struct Row {
        int code;
        const wchar_t* name;
    };
    for (const Row& row :
        std::vector<Row> { { 0, L"" }, { 112, L"F1" }, { 123, L"F12" }, { 65, L"A" }, { 90, L"Z" }, { 48, L"0" },
            { 96, L"0 (NumPad)" }, { 105, L"9 (NumPad)" }, { 38, L"↑" }, { 110, L". (NumPad)" }, { 13, L"Enter" } }) {
        const std::wstring* name = System::KeyNameTable::find(row.code);
        // Code 0 is a known key with an empty name, while an unknown code such as 124 gives a null
        // pointer. The assertion stops the test before the pointer is read.
        ASSERT_NE(name, nullptr) << row.code;
        EXPECT_EQ(*name, row.name);
    }
    EXPECT_EQ(System::KeyNameTable::find(124), nullptr);
}

TEST_F(KeyNames, SystemConfEntriesReplaceNamesByTheirLow12Bits)
{
    System::IniFile conf;
    // 4208 is 4096 + 112, so its low 12 bits are 112 and the entry renames F1. The key abc is no
    // number and must not disturb the entries after it.
    conf.loadMemory("[KeyCode]\n4208=エフワン\n113=\nabc=X\n186=:\n");
    System::KeyNameTable::addKeyCodes(conf.getSection("KeyCode"));
    EXPECT_EQ(*System::KeyNameTable::find(112), L"エフワン");
    EXPECT_EQ(*System::KeyNameTable::find(113), L"F2"); // an empty value changes nothing
    EXPECT_EQ(*System::KeyNameTable::find(186), L":");
    // The reduction to 12 bits applies when entries are added, not when they are looked up, so the
    // full code finds nothing.
    EXPECT_EQ(System::KeyNameTable::find(4208), nullptr);
}

} // namespace
