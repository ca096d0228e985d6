// The census of test-only seams over the real tree, and over small planted trees that show
// what it catches and what it takes for a fill. Hooks and fields are read from the source;
// the functions the program never reaches come from a second link of it (CMakeLists.txt).
// A hook: a public std::function member (or one of a std::function alias type), a static
// set…/install… function, a namespace's set…/install… function, or a field of the render's
// context (RenderContext and the structs derived from it).
// Filled: by a file under src/ that includes the hook's header and is not its class's own
// pair (Class.h/Class.cpp) with an assignment through "." or "->", a designated initialiser
// (".name = …"), a braced list of the struct holding a value at the member's place, a bare
// assignment in a derived class, a call or "&Class::name" of a setter; nullptr, {}, 0 and
// false clear and do not count. The class's own code fills its own members and the records
// it hands out, not a Hooks bundle it keeps. HookCensus.h has the details.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "census/HookCensus.h"
#include "census/LinkerDrops.h"
#include "support/TempFolder.h"

using Census::HookCensus;

namespace {
// test-only-seams.txt: "<hook> <reason>" a line, '#' lines and blank lines aside.
struct ListedSeam {
    int line = 0;
    std::string reason;
};

std::map<std::string, ListedSeam> readListedSeams(const std::string& path, std::vector<std::string>& problems)
{
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::map<std::string, ListedSeam> listed;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#')
            continue;
        const size_t keyEnd = line.find_first_of(" \t", start);
        const std::string key = line.substr(start, keyEnd - start);
        const size_t reasonStart = keyEnd == std::string::npos ? keyEnd : line.find_first_not_of(" \t", keyEnd);
        const std::string reason = reasonStart == std::string::npos ? "" : line.substr(reasonStart);
        const std::string where = "test-only-seams.txt:" + std::to_string(number) + ": ";
        if (reason.empty())
            problems.push_back(where + key + " has no reason beside it");
        if (!listed.emplace(key, ListedSeam { number, reason }).second)
            problems.push_back(where + key + " is listed twice");
    }
    return listed;
}

std::vector<std::string> keysOf(const std::vector<Census::Hook>& hooks)
{
    std::vector<std::string> keys;
    for (const auto& hook : hooks)
        keys.push_back(hook.key());
    return keys;
}
} // namespace

// A hook that only a test fills, a field only a test changes and a function the program never
// reaches are dead in the program: each is filled, written or called by another part of src/,
// or stands in the one list of test-only seams with its reason.
TEST(HookCensus, EverySeamIsUsedByTheProgramOrListed)
{
    std::vector<std::string> problems;
    const auto listed
        = readListedSeams(std::string(VETREL2_SOURCE_TREE) + "/tests/census/test-only-seams.txt", problems);
    for (const auto& problem : problems)
        ADD_FAILURE() << problem;

    const HookCensus census(VETREL2_SOURCE_TREE);
    std::set<std::string> hooks;
    for (const auto& hook : census.hooks())
        hooks.insert(hook.key());
    std::vector<Census::Hook> reported = census.unfilled();
    for (const auto& more : { census.testOnlyFields(), census.uncalledInlineFunctions() })
        reported.insert(reported.end(), more.begin(), more.end());
#ifdef VETREL2_UNREACHED_SECTIONS
    const auto unreached = census.unreached(Census::droppedFunctions(VETREL2_UNREACHED_SECTIONS),
        Census::keptFunctions(std::string(VETREL2_UNREACHED_SECTIONS) + ".kept"));
    reported.insert(reported.end(), unreached.begin(), unreached.end());
    const bool linked = true;
#else
    const bool linked = false; // a sanitizer's build: its inlining differs from the one reviewed
#endif
    // A static setter is both a hook and a function the program never calls: its one line
    // as a hook covers the function too.
    std::set<std::string> unfilledHooks;
    for (const auto& seam : reported)
        if (seam.kind == Census::Hook::Kind::setter)
            unfilledHooks.insert(seam.key());
    std::set<std::string> seen;
    for (const auto& seam : reported) {
        const std::string key = seam.key();
        if (seam.kind == Census::Hook::Kind::memberFunction && key.size() > 2
            && unfilledHooks.count(key.substr(0, key.size() - 2)))
            continue;
        seen.insert(key);
        if (listed.count(seam.key()))
            continue;
        if (seam.kind == Census::Hook::Kind::field)
            ADD_FAILURE() << describe(seam)
                          << ": let the program set it where a user would change it, remove it with the tests of "
                             "it alone, or list it with its reason in tests/census/test-only-seams.txt";
        else if (seam.kind == Census::Hook::Kind::memberFunction)
            ADD_FAILURE() << describe(seam)
                          << ": call it where the program needs it, remove it with the tests of it alone, or list it "
                             "with its reason in tests/census/test-only-seams.txt";
        else
            ADD_FAILURE() << describe(seam)
                          << ": fill it in the program's start-up steps, or list it with its reason in "
                             "tests/census/test-only-seams.txt if only tests may fill it";
    }
    // The list only shrinks: an entry that is gone, or used by the program now, goes with it.
    for (const auto& [key, seam] : listed) {
        if (seen.count(key) || (!linked && key.find('(') != std::string::npos))
            continue;
        ADD_FAILURE() << "test-only-seams.txt:" << seam.line << ": " << key
                      << (hooks.count(key) ? " is filled under src now" : " is gone, or used by the program now")
                      << ": remove it from the list";
    }
}

// The fixture tree holds a service with hooks its program entry fills, and one hook and one
// setter it leaves empty.
TEST(HookCensus, ReportsThePlantedHookOfTheFixtureTree)
{
    const HookCensus census(std::string(VETREL2_FIXTURES) + "/census");
    const std::vector<std::string> all = keysOf(census.hooks());
    for (const char* hook : { "Room::Service::Hooks::filled", "Room::Service::Hooks::planted",
             "Room::Service::setReporter", "Room::Service::installPlanted" })
        EXPECT_NE(std::find(all.begin(), all.end(), hook), all.end()) << hook << " is not taken for a hook";
    const std::vector<Census::Hook> unfilled = census.unfilled();
    EXPECT_EQ(keysOf(unfilled),
        (std::vector<std::string> { "Room::Service::Hooks::planted", "Room::Service::installPlanted" }));
    ASSERT_FALSE(unfilled.empty());
    EXPECT_EQ(describe(unfilled[0]),
        "src/room/Service.h:12: Room::Service::Hooks::planted (callable member) is filled by nothing under src outside "
        "its own class");
}

TEST(HookCensus, RefusesATreeWithoutSources)
{
    TestSupport::TempFolder empty("vetrel2-census");
    EXPECT_THROW(HookCensus { empty.path() }, std::runtime_error);
}

namespace {
// A header declaring the hooks of one case, as src/room/Room.h, and the program entry's file
// that may fill them, as src/app/Entry.cpp (plus, where a case needs it, the room's own source).
struct PlantedTree {
    TestSupport::TempFolder root { "vetrel2-census" };
    std::vector<std::string> unfilled(const std::string& header, const std::string& entry, const std::string& own = "")
    {
        root.write("src/room/Room.h", "#pragma once\n#include <functional>\n#include <vector>\n" + header);
        root.write("src/app/Entry.cpp", "#include \"room/Room.h\"\n" + entry);
        if (!own.empty())
            root.write("src/room/Room.cpp", "#include \"room/Room.h\"\n" + own);
        return keysOf(HookCensus(root.path()).unfilled());
    }
};
} // namespace

TEST(HookCensus, TakesTheFillingIdiomsOfTheCode)
{
    const std::string hooks = "namespace R { class Room { public: struct Hooks { std::function<void()> a; "
                              "std::function<void()> b; }; explicit Room(Hooks); private: Hooks hooks_; }; }\n";
    struct Case {
        const char* what;
        std::string header;
        std::string entry;
        std::vector<std::string> unfilled;
        std::string own = "";
    };
    const std::vector<Case> cases = {
        { "assignments through a variable", hooks, "void f() { R::Room::Hooks h; h.a = [] {}; h.b = g; }", {} },
        { "through a pointer, and |=", hooks, "void f(R::Room::Hooks* h) { h->a = g; h->b = k; }", {} },
        { "nullptr, {} and 0 clear", hooks, "void f(R::Room::Hooks& h) { h.a = nullptr; h.b = {}; }",
            { "R::Room::Hooks::a", "R::Room::Hooks::b" } },
        { "a comparison is no fill", hooks, "bool f(R::Room::Hooks& h) { return h.a == nullptr; }",
            { "R::Room::Hooks::a", "R::Room::Hooks::b" } },
        { "comments and strings", hooks, "// h.a = g;\n/* h.b = g; */ const char* s = \"h.a = g\";",
            { "R::Room::Hooks::a", "R::Room::Hooks::b" } },
        { "raw strings", hooks, "const char* s = R\"x(h.a = g; h.b = g;)x\";",
            { "R::Room::Hooks::a", "R::Room::Hooks::b" } },
        { "designated initialisers", hooks, "R::Room r(R::Room::Hooks { .a = g, .b = k });", {} },
        { "a braced list fills the members it holds values for", hooks, "R::Room r(R::Room::Hooks { g });",
            { "R::Room::Hooks::b" } },
        { "a braced list returned from a function of the struct", hooks,
            "R::Room::Hooks make() { if (x) { return { g, k }; } return {}; }", {} },
        { "a bundle the class keeps is not filled by the class itself", hooks, "",
            { "R::Room::Hooks::a", "R::Room::Hooks::b" }, "R::Room::Room(Hooks h) : hooks_(h) { hooks_.a = g; }" },
        // Records a class hands out are its own to fill.
        { "a record the class fills in its own source",
            "namespace R { struct Room { struct Item { int label; std::function<void()> action; }; "
            "std::vector<Item> items(); }; }\n",
            "", {},
            "std::vector<R::Room::Item> R::Room::items() { std::vector<Item> all; all.push_back({ 1, g }); "
            "return all; }" },
        { "a list of records", "namespace R { struct Item { int label; std::function<void()> action; }; }\n",
            "std::vector<R::Item> items() { return { { 1, g }, { 2, k } }; }", {} },
        { "an array of records", "namespace R { struct Item { int label; std::function<void()> action; }; }\n",
            "const R::Item items[] = { { 1, g } };", {} },
        { "a class's own member its source fills",
            "namespace R { class Room { public: std::function<void()> draw; "
            "void choose(); }; }\n",
            "", {}, "void R::Room::choose() { draw = [] {}; }" },
        { "a class's own member its source only hands on",
            "namespace R { struct Event { std::function<void()> act; }; class Room { public: std::function<void()> "
            "act; "
            "Event event(); }; }\n",
            "", { "R::Room::act" }, "R::Event R::Room::event() { Event e; e.act = act; return e; }" },
        // What a method of the class stores is filled by the method's callers.
        { "a method storing what it is given, never called",
            "namespace R { class Room { public: void setMapping(std::function<void()> to); std::function<void()> "
            "mapping; }; }\n",
            "", { "R::Room::mapping" },
            "void R::Room::setMapping(std::function<void()> to) { mapping = std::move(to); }" },
        { "the same method called",
            "namespace R { class Room { public: void setMapping(std::function<void()> to); std::function<void()> "
            "mapping; }; }\n",
            "void f(R::Room& r) { r.setMapping(g); }", {},
            "void R::Room::setMapping(std::function<void()> to) { mapping = std::move(to); }" },
        { "a constructor's member initialiser",
            "namespace R { class Room { public: explicit Room(std::function<void()> act); std::function<void()> "
            "act; }; }\n",
            "", {}, "R::Room::Room(std::function<void()> act) : act(std::move(act)) {}" },
        { "a default that does something",
            "namespace R { struct Room { std::function<int(int)> a = [](int k) { return k; }; "
            "std::function<void()> b = {}; std::function<void()> c {}; }; }\n",
            "", { "R::Room::b", "R::Room::c" } },
        { "members of an alias type",
            "namespace R { class Room { public: using Menu = std::function<void(int)>; Menu menu; Menu other; }; }\n",
            "void f(R::Room& r) { r.menu = [](int) {}; }", { "R::Room::other" } },
        { "private members are the class's own state",
            "namespace R { class Room { std::function<void()> a; protected: std::function<void()> b; }; }\n", "", {} },
        // A value only tests set is a seam as much as a callable.
        { "static setters: called, handed on, or left",
            "namespace R { class Room { public: static void setA(std::function<void()> a); static void "
            "setB(std::function<void()>); static void installC(); static void setLimit(int); }; }\n",
            "void f() { R::Room::setA(g); auto p = &R::Room::setB; }", { "R::Room::installC", "R::Room::setLimit" } },
        { "a setter its own source hands out in a table",
            "namespace R { class Room { public: static void setProgress(int done); void fill(Table& t); }; }\n", "", {},
            "void R::Room::fill(Table& t) { t.progress = &Room::setProgress; }" },
        { "an install the class calls itself",
            "namespace R { class Room { public: static void installC(); static void load(); }; }\n", "", {},
            "void R::Room::installC() {}\nvoid R::Room::load() { installC(); }" },
        { "a setter taking a struct of hooks, given a list",
            "namespace R { class Room { public: struct Fns { std::function<void()> a; std::function<void()> b; }; "
            "static void setFns(Fns fns); }; }\n",
            "void f() { R::Room::setFns({ g }); }", { "R::Room::Fns::b" } },
        { "a namespace's setter function",
            "namespace R { void setHandler(std::function<void()> handler); void installNothing(); }\n",
            "void f() { R::setHandler(g); }", { "R::installNothing" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlantedTree tree;
        EXPECT_EQ(tree.unfilled(c.header, c.entry, c.own), c.unfilled);
    }
}

// Where two hooks share a name, a write counts for the class its receiver is declared with.
TEST(HookCensus, TellsHooksOfTheSameNameApartByTheirReceiver)
{
    const std::string header = "namespace R { class Header { public: std::function<void()> addOptionItems; };\n"
                               "class Menu { public: std::function<void()> addOptionItems; };\n"
                               "class View { public: Menu& menu(); Header* header_; }; }\n";
    struct Case {
        const char* entry;
        std::vector<std::string> unfilled;
    };
    const Case cases[] = {
        { "void f(R::View& v) { v.menu().addOptionItems = g; }", { "R::Header::addOptionItems" } },
        { "void f(R::View& v) { v.header_->addOptionItems = g; }", { "R::Menu::addOptionItems" } },
        { "void f(R::Menu& menu, R::Header& header) { menu.addOptionItems = g; header.addOptionItems = g; }", {} },
        // Without a declaration in reach the write may be either's.
        { "void f(auto& some) { some.addOptionItems = g; }", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        PlantedTree tree;
        EXPECT_EQ(tree.unfilled(header, c.entry), c.unfilled);
    }
}

// A fill needs the hook's header in reach: a file that does not include it writes another
// class's member of that name.
TEST(HookCensus, CountsOnlyFilesThatIncludeTheHooksHeader)
{
    PlantedTree tree;
    tree.root.write("src/other/Other.cpp", "void f(Other& o) { o.a = g; }\nvoid h() { R::Room::setA(g); }\n");
    EXPECT_EQ(tree.unfilled("namespace R { class Room { public: std::function<void()> a; static void "
                            "setA(std::function<void()>); }; }\n",
                  ""),
        (std::vector<std::string> { "R::Room::a", "R::Room::setA" }));
    // Through another header it is in reach.
    tree.root.write("src/other/Other.h", "#pragma once\n#include \"room/Room.h\"\n");
    tree.root.write("src/other/Other.cpp", "#include \"other/Other.h\"\nvoid f(R::Room& o) { o.a = g; }\n");
    EXPECT_EQ(keysOf(HookCensus(tree.root.path()).unfilled()), (std::vector<std::string> { "R::Room::setA" }));
}

// The fields of the render's context: a derived section sets them unqualified; a flag written
// only as 0 is never raised.
TEST(HookCensus, TakesTheRenderContextsFields)
{
    PlantedTree tree;
    const std::string contexts = "namespace E { struct RenderContext { int frame = 0; };\n"
                                 "struct VideoContext : RenderContext { unsigned char settingObject = 0, "
                                 "copyPixels = 0; int settingSection = 0; void f(); };\n"
                                 "struct Other { int notAContextField = 0; }; }\n";
    tree.root.write("src/render/Section.h",
        "#pragma once\n#include \"room/Room.h\"\nclass Section : public E::VideoContext { void begin(); };\n");
    tree.root.write("src/render/Section.cpp",
        "#include \"render/Section.h\"\nvoid Section::begin() { frame = 3; settingObject = isSetting ? 1 : 0; "
        "copyPixels = 0; }\n");
    // A bare name outside a derived class is some other variable of that name.
    EXPECT_EQ(tree.unfilled(contexts,
                  "void f(E::VideoContext& c) { int settingSection = 2; }\n"
                  "void g() { settingSection = 2; }"),
        (std::vector<std::string> { "E::VideoContext::copyPixels", "E::VideoContext::settingSection" }));
}

namespace {
// A room of src/ (src/room/Room.h), the program's code that may write its fields
// (src/app/Entry.cpp) and a test that writes them (tests/room/RoomTest.cpp).
std::vector<std::string> testOnlyFields(
    const std::string& header, const std::string& entry, const std::string& test, const std::string& own = "")
{
    TestSupport::TempFolder root("vetrel2-census");
    root.write("src/room/Room.h", "#pragma once\n" + header);
    root.write("src/app/Entry.cpp", "#include \"room/Room.h\"\n" + entry);
    if (!own.empty())
        root.write("src/room/Room.cpp", "#include \"room/Room.h\"\n" + own);
    root.write("tests/room/RoomTest.cpp", "#include \"room/Room.h\"\n" + test);
    return keysOf(HookCensus(root.path()).testOnlyFields());
}
} // namespace

// A field with a default that the program reads but only a test changes: the program always
// takes the default, and the path the test sets is dead.
TEST(HookCensus, ReportsFieldsThatOnlyATestWrites)
{
    const std::string room = "namespace R { struct Room { int planted = 0; bool twin = false; }; }\n";
    const std::string reads = "int read(const R::Room& r) { return r.planted + r.twin; }\n";
    const std::string test = "void t(R::Room& r) { r.planted = 3; r.twin = true; }\n";
    struct Case {
        const char* what;
        std::string header;
        std::string entry;
        std::string test;
        std::vector<std::string> fields;
        std::string own = "";
    };
    const std::vector<Case> cases = {
        { "an assignment of the program's", room, reads + "void w(R::Room& r) { r.twin = true; }", test,
            { "R::Room::planted" } },
        { "a value put back counts", room, reads + "void w(R::Room* r) { r->twin = false; }", test,
            { "R::Room::planted" } },
        { "increments, pointers and reads from a stream", room,
            reads + "void w(R::Room& r, R::Room& s, In& in) { ++r.twin; int* p = &s.planted; }", test, {} },
        { "a stream", room, reads + "void w(R::Room& r, In& in) { in >> r.planted; }", test, { "R::Room::twin" } },
        { "handed whole to a function", room, reads + "void w(R::Room& r) { readFlag(conf, r.twin); }", test,
            { "R::Room::planted" } },
        { "a condition only reads", room, reads + "void w(R::Room& r) { if (r.twin) f(r.planted + 1); }", test,
            { "R::Room::planted", "R::Room::twin" } },
        { "designated and braced lists of the struct", room, reads + "R::Room a { .twin = true };\nR::Room b { 4 };",
            test, {} },
        { "the class's own code",
            "namespace R { class Room { public: Room(); void reset(); int planted = 0; "
            "bool twin = false; }; }\n",
            reads, test, {}, "R::Room::Room() : planted(2) {}\nvoid R::Room::reset() { twin = false; }" },
        { "nothing under src reads it", room, "", test, {} },
        { "no test writes it", room, reads, "int t(R::Room& r) { return r.planted; }", {} },
        { "a field without a default", "namespace R { struct Room { int planted; }; }\n",
            "int read(const R::Room& r) { return r.planted; }", test, {} },
        // Another class's member of the name, written through a receiver declared as that class.
        { "a member of the same name elsewhere", room + "namespace R { struct Other { int planted = 0; }; }\n",
            reads + "void w(R::Other& other, R::Room& r) { other.planted = 2; r.twin = true; }", test,
            { "R::Room::planted" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(testOnlyFields(c.header, c.entry, c.test, c.own), c.fields);
    }
}

// The planted program (tests/census/planted) linked as the real one is: its entry reaches some
// functions and leaves others to the test of the room.
TEST(HookCensus, ReportsTheFunctionsThePlantedProgramNeverReaches)
{
#ifndef VETREL2_PLANTED_UNREACHED_SECTIONS
    GTEST_SKIP() << "a sanitizer's build does not link the census";
#else
    const HookCensus census(VETREL2_PLANTED_ROOM);
    const std::vector<std::string> dropped = Census::droppedFunctions(VETREL2_PLANTED_UNREACHED_SECTIONS);
    // The linker drops the copy of its own of a function the compiler copied into its caller;
    // the census takes it for reached all the same.
    EXPECT_NE(std::find(dropped.begin(), dropped.end(), "Planted::Room::inlined() const"), dropped.end())
        << "the compiler no longer copies Room::inlined into its caller: the planted case shows nothing";
    // The same from a constructor's initializer list, which calls as the body does.
    EXPECT_NE(std::find(dropped.begin(), dropped.end(), "Planted::Room::twice(int)"), dropped.end())
        << "the compiler no longer copies Room::twice into the constructor: the planted case shows nothing";
    const std::vector<Census::Hook> unreached
        = census.unreached(dropped, Census::keptFunctions(std::string(VETREL2_PLANTED_UNREACHED_SECTIONS) + ".kept"));
    EXPECT_EQ(keysOf(unreached),
        (std::vector<std::string> { "Planted::Room::onlyTested()", "Planted::Room::calledByTheDead()" }));
    ASSERT_FALSE(unreached.empty());
    EXPECT_EQ(describe(unreached[0]),
        "src/room/Room.cpp:7: Planted::Room::onlyTested() (member function) is reached by nothing in the program");
    // Defined in the class's body, a function is compiled only where it is called: the text tells.
    EXPECT_EQ(keysOf(census.uncalledInlineFunctions()), (std::vector<std::string> { "Planted::Room::headerOnly()" }));
    EXPECT_EQ(keysOf(census.testOnlyFields()), (std::vector<std::string> { "Planted::Room::plantedField" }));
#endif
}

// What a line of the linker's list names.
TEST(HookCensus, ReadsTheFunctionOfADroppedSection)
{
    const std::pair<std::string, std::string> cases[] = {
        { "/usr/bin/ld: removing unused section '.text._ZNK7Planted4Room10onlyTestedEv' in file "
          "'libroom.a(Room.cpp.o)'",
            "Planted::Room::onlyTested() const" },
        // The cold part of a function is the function's too.
        { "ld: removing unused section '.text.unlikely._ZN1R4Room4drawEi' in file 'Room.cpp.o'", "R::Room::draw(int)" },
        { "ld: removing unused section '.rodata._ZN1R4Room5tableE' in file 'Room.cpp.o'", "" },
        { "ld: removing unused section '.text' in file 'crt1.o'", "" },
        { "ld: warning: something else", "" },
    };
    for (const auto& [line, function] : cases)
        EXPECT_EQ(Census::droppedFunction(line), function) << line;
}
