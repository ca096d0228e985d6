// Finds the hooks a room of src/ offers and whether any other part of src/ fills them.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "census/CodeText.h"

namespace Census {

struct Hook {
    enum class Kind {
        member, // a public std::function member, or one of a std::function alias type
        setter, // a static set…/install… function
        function, // the same outside a class: a namespace's set…/install… function
        contextField, // a field of the context the render hands an effect
        field, // a data member with a default that only tests change
        memberFunction, // a member function the program never reaches ("name()")
    };
    Kind kind = Kind::member;
    std::string owner; // the declaring class or namespace, qualified ("Window::ShortcutTable::Hooks")
    std::string name;
    std::string file; // the declaring header, relative to the tree's root
    int line = 0;

    std::string key() const { return owner + "::" + name; }
};

// What counts as filled (all read from the source; nothing is compiled). A fill is found in a
// file of src/ that includes the hook's header, directly or through others, and is not one
// of its class's own files (the header and the source of the outermost class's name):
// - a member or a context field: an assignment (=, |=) through ".", "->" or a designated
//   initialiser (".name ="), a bare one in the code of a class derived from the hook's, or
//   "&Class::name"; "*=", "+=" and "-=" change a context's field and count too.
//   nullptr, {}, 0 or false clear and do not count. A braced list of the struct
//   ("Hooks { a, b }", "Hooks h { a, b }", "return { a, b }" from a function returning one,
//   "items.push_back({ a, b })" into a container of it, a setter's "setX({ a, b })") fills
//   as many members as it holds values, in their order. Where hooks share a name, a write
//   through a receiver declared (in reach) as one class's counts for that class only.
// - the class's own files count too for a member of the class itself that its source
//   fills (a default it chooses, a constructor's initialiser) but not for one it only
//   copies out ("event.x = x") or stores from a method nobody calls, and for a struct nested in it that it does not
//   keep as a member: a record it hands out (Item, Entry) is its own to fill; a bundle it keeps (Hooks hooks_) is for
//   others.
// - a member whose default does something is filled by that default.
// - a static setter: "Class::name" named (called or handed on), or its own source calling
//   it (the class installs its own hook) or handing it on ("&Class::name" into a table).
// - a namespace's setter: called by its name.
class HookCensus {
public:
    // Reads every C++ file under root/src; throws std::runtime_error when there is none.
    explicit HookCensus(const std::filesystem::path& root);
    ~HookCensus();

    const std::vector<Hook>& hooks() const { return hooks_; }
    // The hooks nothing fills, in the order of their files and lines.
    std::vector<Hook> unfilled() const;

    // Data members with a default in a header of src/ that src/ reads, that nothing under src
    // writes but their declaration, and that a test writes: an assignment, "++", "&name",
    // "in >> name", a constructor's initialiser, a braced list of the struct, or the member
    // handed whole to a function (which may take it by reference) all write.
    std::vector<Hook> testOnlyFields() const;

    // Member functions defined in a class's body in a header of src/ that nothing under src
    // calls or takes the address of. Such a function is compiled only where it is used, so
    // the linker never sees one that only tests call; read from the text, a call of another
    // class's function of the same name counts for it too. Virtual functions, constructors,
    // destructors and operators are left out.
    std::vector<Hook> uncalledInlineFunctions() const;

    // Of the functions the linker dropped from the program (demangled), the member functions
    // of the classes of src/ that are dead there. One of which an overload or another variant
    // was kept counts as reached, and so does one the compiler copied into every caller of its
    // own file (it has no copy of its own left to keep) when such a caller stays.
    std::vector<Hook> unreached(
        const std::vector<std::string>& droppedFunctions, const std::vector<std::string>& keptFunctions) const;

private:
    struct File;
    struct Write;
    struct Mention;
    struct Declared;
    struct Braced;

    void readTree(const std::filesystem::path& root);
    void resolveIncludes();
    void collectAliases();
    void scanDeclarations(size_t file);
    void examine(size_t file, const std::string& statement, size_t offset, bool inClass);
    void finishDeclarations();
    void scanFills(size_t file);
    void scanBracedLists(size_t file);
    bool isFilled(size_t hook) const;
    bool isOwnFile(size_t hook, size_t file) const;
    bool reaches(size_t file, size_t header) const;
    bool isOwnFile(const Declared& declared, size_t file) const;
    bool writeIsFor(const Hook& hook, const Declared& declared, const Write& write) const;
    bool listIsOf(const Hook& hook, const Declared& declared, const Braced& list) const;
    bool isWrittenIn(size_t field, const std::unordered_map<std::string, std::vector<Write>>& writes,
        const std::unordered_map<std::string, std::vector<Write>>& touches, bool tests) const;
    void noteInlineFunction(
        size_t file, const std::string& statement, const std::string& owner, const std::string& tail, int line);
    bool isCalled(const std::string& function, size_t header) const;
    bool derivesHere(size_t file, const std::string& base) const;
    bool writeIsFor(size_t hook, const Write& write) const;
    bool declaresAs(size_t file, const std::string& receiver, const std::string& type) const;
    bool listIsOf(size_t hook, const Braced& list) const;

    std::vector<File> files_;
    std::unordered_map<std::string, size_t> fileIndex_;
    std::set<std::string> aliases_; // names of std::function aliases
    std::vector<Hook> hooks_;
    std::vector<Declared> declared_; // beside hooks_, what the census needs to judge them
    std::unordered_map<std::string, std::vector<Write>> writes_;
    std::unordered_map<std::string, std::vector<Write>> touches_; // ++, &, >> and whole arguments
    std::unordered_map<std::string, std::vector<Write>> testWrites_; // the same two in tests/
    std::unordered_map<std::string, std::vector<Write>> testTouches_;
    std::unordered_map<std::string, std::vector<size_t>> testCallSites_;
    std::unordered_map<std::string, std::map<size_t, int>> words_; // how often each word stands in each file
    std::vector<Hook> fields_; // data members with a default
    std::vector<Declared> fieldDeclared_;
    std::vector<Hook> inlineFunctions_; // member functions defined in a class's body in a header
    std::vector<size_t> inlineHeaders_;
    std::set<std::string> classNames_; // every class of src/, qualified
    std::unordered_map<std::string, std::vector<Mention>> mentions_;
    std::unordered_map<std::string, std::vector<size_t>> calls_;
    std::unordered_map<std::string, std::vector<size_t>> callSites_; // "name(…)" called in any form
    std::unordered_map<std::string, std::vector<size_t>> bareCalls_; // "name(…)" as a statement's call
    std::unordered_map<std::string, std::vector<size_t>> structHeaders_; // by a struct's simple name
    std::unordered_map<size_t, std::vector<std::string>> classesIn_; // the classes a header declares
    std::map<std::string, std::set<std::string>> ancestors_; // every base of a class, by simple names
    std::unordered_map<std::string, std::vector<Braced>> braced_; // by the struct's name
    std::vector<std::pair<std::string, Braced>> appended_; // lists appended to a container, with its name
    std::unique_ptr<struct ScanState> scan_;
    mutable std::map<std::pair<size_t, std::string>, std::vector<std::string>> receiverTypes_;
};

std::string kindName(Hook::Kind kind);

// One line for a report: where, which hook, and what it is.
std::string describe(const Hook& hook);

} // namespace Census
