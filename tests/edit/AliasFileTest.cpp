// Alias files: placement of one-object aliases, several-object lists, effect aliases, round
// trips and refused values.
#include <set>

#include <gtest/gtest.h>

#include "EditTestSupport.h"
#include "edit/AliasFile.h"
#include "edit/ObjectList.h"
#include "edit/SectionFile.h"
#include "support/TempFolder.h"

namespace {

using EditTest::inputName;
using TestSupport::readFile;

// Wraps literal alias text as an ini, so the cases need no files on disk. Callers may pass the
// result as a temporary, since it lives until the end of the call it is an argument of.
std::unique_ptr<System::IniFile> iniOf(const std::string& text)
{
    auto ini = std::make_unique<System::IniFile>();
    ini->loadMemory(text.c_str());
    return ini;
}

// The smallest effect section that makes an object loadable. It opens a section of its own, so it
// must come after the last key of [Object].
const std::string effect0 = "[Object.0]\r\neffect.name=テスト入力\r\n";

// GoogleTest builds a new fixture for each test, so the scene and the folder start afresh and no
// placed object carries over from one test to the next.
class AliasFileTest : public ::testing::Test {
protected:
    Edit::Scene& scene() { return host.scene(); }
    std::pair<int, int> framesOf(const std::shared_ptr<Edit::Object>& o) { return { o->start, o->end }; }
    // Counts what the slot lists, so call updateLayer first when objects were added or removed.
    size_t objectsOn(int layer) { return scene().getLayerSlot(layer).objects.size(); }

    EditTest::Host host;
    TestSupport::TempFolder folder;
};

TEST_F(AliasFileTest, OneObjectPlacement)
{
    // The obstacle for the fit cases: frames 20 to 40 of layer 2 are taken.
    scene().createObject(inputName, 2, 20, 40);
    scene().updateLayer();
    // Both ends are inclusive. A list of 0,49 is 50 frames: at frame 0 it is cut to end at 19,
    // just before the obstacle, while from frame 25 it moves to 41 and ends at 90. With an inner
    // boundary it is moved instead of cut, and the boundary stays 10 because it counts from the
    // object's start. Without a list the end is the 180 passed in the call.
    const struct {
        const char* name;
        std::string frame;
        int layer;
        int start;
        bool fit;
        std::pair<int, int> expected;
        std::vector<int> boundaries;
    } cases[] = {
        { "no frame list: default end", "", 0, 100, false, { 100, 180 }, {} },
        { "equal ends: one frame longer", "frame=10,10\r\n", 0, 0, false, { 0, 1 }, {} },
        { "fit before an object: shortened", "frame=0,49\r\n", 2, 0, true, { 0, 19 }, {} },
        { "fit inside an object: pushed behind", "frame=0,49\r\n", 2, 25, true, { 41, 90 }, {} },
        { "fit with sections: keeps its length", "frame=0,10,49\r\n", 2, 0, true, { 41, 90 }, { 10 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto ini = iniOf("[Object]\r\n" + c.frame + "name=n\r\n" + effect0);
        auto object = Edit::AliasFile::loadObjectAliasFile(scene(), *ini, c.layer, c.start, 180, c.fit);
        EXPECT_EQ(framesOf(object), c.expected);
        EXPECT_EQ(object->middlePoints, c.boundaries);
        EXPECT_EQ(object->name, L"n");
        ASSERT_EQ(object->effects.size(), 1u);
        // Clears the placed object away before the next case. Three cases share layer 2, and a
        // leftover at 41 to 90 would stand where the last one has to land.
        scene().markObjectRemoved(*object);
        object->layer = -1;
        scene().updateLayer();
    }
}

TEST_F(AliasFileTest, OneObjectRefusals)
{
    scene().createObject(inputName, 0, 20, 40);
    scene().updateLayer();
    // The overlap case would cover 10 to 40, across the object at 20 to 40. A boundary of 0 would
    // leave the first section without a frame. The case past the limit would end at 2147483100,
    // which still fits a 32-bit int, so the refusal has to come from a lower limit than overflow.
    const struct {
        const char* name;
        std::string text;
        int layer;
        int start;
        const char* error;
    } cases[] = {
        { "overlap without fit", "[Object]\r\nframe=0,30\r\n" + effect0, 0, 10, "object overlap" },
        { "no object section", "[Other]\r\nx=1\r\n", 0, 0, "no object section." },
        { "no effect", "[Object]\r\nframe=0,5\r\n", 1, 0, "no effect defined." },
        { "bad boundary", "[Object]\r\nframe=0,0,5\r\n" + effect0, 1, 0, "invalid frame number list." },
        { "frame past the limit", "[Object]\r\nframe=0,2147483000\r\n" + effect0, 1, 100,
            "invalid frame number list." },
        { "layer out of range", "[Object]\r\nframe=0,5\r\n" + effect0, 20000, 0, "invalid layer index." },
        { "unknown effect", "[Object]\r\nframe=0,5\r\n[Object.0]\r\neffect.name=none\r\n", 1, 0, "not found effect." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto ini = iniOf(c.text);
        try {
            Edit::AliasFile::loadObjectAliasFile(scene(), *ini, c.layer, c.start, 180, false);
            // Reached only when the load did not throw. It records the failure and lets the
            // remaining cases run.
            ADD_FAILURE() << "loaded";
        } catch (const std::exception& e) {
            // Looks for the text anywhere in the message, so a message with more detail around it
            // still passes.
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
        // Tidies first, so that an object left behind by a refused load would show up in the
        // counts. Layer 0 must hold just the object made at the top.
        scene().updateLayer();
        EXPECT_EQ(objectsOn(0), 1u);
        EXPECT_EQ(objectsOn(1), 0u);
    }
}

TEST_F(AliasFileTest, SeveralObjectsPastedTwiceMakeNewGroupsEachTime)
{
    // Objects 0 and 1 share group number 1 and object 2 has number 2, so one paste needs two
    // groups.
    auto ini = iniOf("[0]\r\nlayer=0\r\nframe=0,9\r\ngroup=1\r\n[0.0]\r\neffect.name=テスト入力\r\n"
                     "[1]\r\nlayer=1\r\nframe=0,5,9\r\ngroup=1\r\n[1.0]\r\neffect.name=テスト入力\r\n"
                     "[2]\r\nlayer=2\r\nframe=3,9\r\ngroup=2\r\n[2.0]\r\neffect.name=テスト入力\r\n");
    // The file's frames end at 9, so the second round's 100 keeps its objects clear of the first
    // round's on the same layers.
    for (int df : { 0, 100 }) {
        auto list = Edit::AliasFile::loadObjectList(*ini);
        ASSERT_EQ(list->objects.size(), 3u);
        EXPECT_EQ(list->objects[1]->middlePoints, std::vector<int32_t> { 5 });
        list->updateRange();
        list->insertObjects(host, 0, df, false);
    }
    std::set<const Edit::Group*> groups;
    for (int layer = 0; layer < 3; ++layer)
        for (const auto& object : scene().getLayerSlot(layer).objects)
            groups.insert(object->group.get());
    // Two groups for each of two pastes. Had the second paste taken the file's numbers for the
    // groups already in the scene, there would be two.
    EXPECT_EQ(groups.size(), 4u);

    // The second item has a single frame number and no effect. The whole list is refused, although
    // the first item could be read.
    auto bad = iniOf("[0]\r\nlayer=0\r\nframe=0,9\r\n[0.0]\r\neffect.name=テスト入力\r\n[1]\r\nlayer=0\r\nframe=9\r\n");
    EXPECT_THROW(Edit::AliasFile::loadObjectList(*bad), std::exception);
}

TEST_F(AliasFileTest, EffectAliases)
{
    auto two
        = iniOf("[Effect.0]\r\neffect.name=テスト入力\r\ntext=a\r\n[Effect.1]\r\neffect.name=テスト入力\r\ntext=b\r\n");
    // An effect alias holds no frames, so the caller gives both ends, here 10 and 30.
    auto object = Edit::AliasFile::loadObjectAliasFileEffect(scene(), *two, 0, 10, 30);
    EXPECT_EQ(framesOf(object), std::make_pair(10, 30));
    ASSERT_EQ(object->effects.size(), 2u);
    // Text b at index 1 shows that effects follow their section numbers. The cast is unchecked and
    // relies on the alias having made a TestInput.
    EXPECT_EQ(static_cast<EditTest::TestInput&>(*object->effects[1]).text.toString(), "b");

    // Numbering has to begin at 0: a file with only Effect.1 counts as having no effect.
    auto none = iniOf("[Effect.1]\r\neffect.name=テスト入力\r\n");
    try {
        Edit::AliasFile::loadObjectAliasFileEffect(scene(), *none, 1, 0, 10);
        ADD_FAILURE();
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("no effect defined."), std::string::npos);
    }
    scene().updateLayer();
    EXPECT_EQ(objectsOn(1), 0u);
}

TEST_F(AliasFileTest, EachShapeSavesLoadsAndSavesAgainByteIdentical)
{
    // Gives the object a section boundary, clipping, a name and an effect value, so that the saved
    // text has more than defaults to carry through the round trip.
    auto a = scene().createObject(inputName, 0, 10, 60);
    a->insertSection(30, nullptr);
    a->clipping = 1;
    a->name = L"エイリアス";
    static_cast<EditTest::TestInput&>(*a->effects[0]).text.fromString("t");
    auto b = scene().createObject(inputName, 1, 0, 5);
    EditTest::joinNewGroup({ a, b });
    scene().updateLayer();

    const std::string one = folder.file("one.object");
    Edit::AliasFile::saveObjectAlias(System::toWide(one), *a, true);
    // Keeps the bytes in memory, because the second save writes over the same file.
    const std::string oneBytes = readFile(one);
    // Layer 5 is free, so the copy can start at frame 10 like the original without an overlap.
    auto loaded = Edit::AliasFile::loadObjectAliasFile(scene(), *iniOf(oneBytes), 5, 10, 0, false);
    Edit::AliasFile::saveObjectAlias(System::toWide(one), *loaded, true);
    EXPECT_EQ(readFile(one), oneBytes);

    const std::string several = folder.file("several.object");
    Edit::AliasFile::saveObjectListAlias(System::toWide(several), { a, b });
    const std::string severalBytes = readFile(several);
    // The loaded list is saved without being put in the scene, so a and b can stay where they are.
    auto list = Edit::AliasFile::loadObjectList(*iniOf(severalBytes));
    Edit::AliasFile::saveObjectListAlias(System::toWide(several), list->objects);
    EXPECT_EQ(readFile(several), severalBytes);

    const std::string effect = folder.file("e.effect");
    Edit::AliasFile::saveEffectAlias(System::toWide(effect), *a->effects[0]);
    const std::string effectBytes = readFile(effect);
    auto target = scene().createObject(inputName, 7, 0, 5);
    // With its own effect gone, the target's effect 0 can only be the loaded one.
    target->effects.clear();
    target->insertSection(2, nullptr); // as many sections as the source
    Edit::AliasFile::loadEffectAliasFile(*target, *iniOf(effectBytes), nullptr);
    Edit::AliasFile::saveEffectAlias(System::toWide(effect), *target->effects[0]);
    EXPECT_EQ(readFile(effect), effectBytes);
}

} // namespace
