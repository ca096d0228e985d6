/*
 * Finds hooks declared in the headers under src that nothing there fills, and fields and functions
 * the program does not use, by matching text instead of parsing C++. The constructor scans in a
 * fixed order: files, includes, aliases, declarations, then what each file writes, calls and
 * lists, kept by plain name. The queries join a use to a declaration by that name, narrowed by the
 * headers the using file reaches. hooks_ and declared_ share their indices, as do fields_ and
 * fieldDeclared_, and inlineFunctions_ and inlineHeaders_, so a pair must grow together.
 */
#include "census/HookCensus.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <regex>
#include <set>
#include <stdexcept>
#include <tuple>

namespace Census {
namespace fs = std::filesystem;

namespace {
bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

bool isHeader(const fs::path& path)
{
    const std::string extension = path.extension().string();
    return extension == ".h" || extension == ".hpp";
}

bool isCppFile(const fs::path& path)
{
    const std::string extension = path.extension().string();
    return isHeader(path) || extension == ".cpp" || extension == ".cc" || extension == ".inl";
}

// Whitespace runs become one space; the ends are trimmed.
std::string squeezed(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            // A leading run is dropped because out is still empty, and a longer run adds nothing
            // because out already ends in a space. So one space at most is left over at the end,
            // and a single pop_back trims it.
            if (!out.empty() && out.back() != ' ')
                out += ' ';
        } else {
            out += c;
        }
    }
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// rfind from position 0 can match at the very start only, so a long text is not searched when the
// prefix is missing.
bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// "Room::Hooks" gives "Room"; a name without a colon comes back whole, and an empty tail stays
// empty, which later marks a declaration outside a class.
std::string outerOf(const std::string& tail) { return tail.substr(0, tail.find(':')); }

// The character after the word must not continue it: "static int x" starts with the word "static",
// "statics" does not.
bool startsWithWord(const std::string& text, const std::string& word)
{
    return startsWith(text, word) && (text.size() == word.size() || !isWordChar(text[word.size()]));
}

// The offset just past the bracket that closes the one at open, counting (), <>, {} and [].
size_t pastClosing(const std::string& text, size_t open)
{
    // One depth serves all four kinds of bracket. The > of "->" is stepped over, or an arrow
    // inside the brackets would close one too early. For "<void(int)> x" with open at 0 the depth
    // goes 1, 2, 1, 0 and the result is 11, the offset of the space. npos means that the bracket
    // is not closed in this text.
    int depth = 0;
    for (size_t i = open; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(' || c == '<' || c == '{' || c == '[')
            ++depth;
        else if (c == ')' || c == '>' || c == '}' || c == ']') {
            if (c == '>' && i > 0 && text[i - 1] == '-')
                continue;
            if (--depth == 0)
                return i + 1;
        }
    }
    return std::string::npos;
}

// The offset of the brace closing the one at open, in code without literals or comments.
size_t closingBrace(const std::string& code, size_t open)
{
    // A brace left open gives code.size(), not npos: callers go on with i = close and then ++i,
    // which ends their loop here, whereas npos would wrap to 0 and start the scan again.
    int depth = 0;
    for (size_t i = open; i < code.size(); ++i) {
        if (code[i] == '{')
            ++depth;
        else if (code[i] == '}' && --depth == 0)
            return i;
    }
    return code.size();
}

// Words of text in order.
std::vector<std::string> wordsOf(const std::string& text)
{
    std::vector<std::string> words;
    for (size_t i = 0; i < text.size();) {
        if (!isWordChar(text[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && isWordChar(text[end]))
            ++end;
        words.push_back(text.substr(i, end - i));
        i = end;
    }
    return words;
}

// Whether the value assigned at text[at...] clears rather than fills.
bool clears(const std::string& code, size_t at)
{
    at = code.find_first_not_of(" \t\r\n", at);
    if (at == std::string::npos)
        return true;
    // The value has to end right after the empty word. "0;" clears, but "0.5f" does not, since a
    // "." follows the 0, and neither does "0 + x".
    const auto endsThere = [&](size_t end) {
        const size_t next = code.find_first_not_of(" \t\r\n", end);
        return next == std::string::npos || code[next] == ';' || code[next] == ',' || code[next] == '}'
            || code[next] == ')';
    };
    for (const char* empty : { "nullptr", "NULL", "0", "false" }) {
        const std::string word = empty;
        if (code.compare(at, word.size(), word) == 0
            && (at + word.size() >= code.size() || !isWordChar(code[at + word.size()])) && endsThere(at + word.size()))
            return true;
    }
    // Only braces with nothing but whitespace between them clear; "{ a }" fills.
    if (code[at] == '{') {
        const size_t close = code.find_first_not_of(" \t\r\n", at + 1);
        return close != std::string::npos && code[close] == '}' && endsThere(close + 1);
    }
    return false;
}

// Drops leading access labels (and Qt's section labels) from a statement of a class,
// keeping the last one's access; returns the rest.
std::string withoutAccessLabels(const std::string& statement, bool& isPublic)
{
    static const std::regex label(
        R"(^(?:[A-Z_][A-Z0-9_]*\s+)*(public|private|protected|signals|Q_SIGNALS)(?:\s+(?:slots|Q_SLOTS))?\s*:(?!:)\s*)");
    std::string rest = statement;
    std::smatch match;
    // Several labels may stand in front of one statement, because a label does not end with a
    // semicolon. "public: private: int x" runs the loop twice, leaves isPublic false and returns
    // "int x". The (?!:) in the pattern keeps a scope's "::" from being taken for a label's colon.
    // Without a label isPublic keeps the value the caller gave.
    while (std::regex_search(rest, match, label)) {
        isPublic = match[1] != "private" && match[1] != "protected";
        rest = match.suffix();
    }
    // A lone macro line such as Q_OBJECT before the statement.
    static const std::regex macro(R"(^(?:Q_OBJECT|Q_GADGET)\s+)");
    return std::regex_replace(rest, macro, "");
}

// Whether a member's default value names state ("{ items, 3 }", "this") rather than only
// constants: such a member hands itself to what it names, which changes it from then on.
bool namesState(const std::string& value)
{
    // Words that start with a lower-case letter in a value but name no object: literals, casts,
    // types and the like. A word missing from this set is taken for a variable, which keeps the
    // member out of the list of plain fields.
    static const std::set<std::string> constants { "true", "false", "nullptr", "sizeof", "static_cast", "new",
        "const_cast", "reinterpret_cast", "std", "const", "char", "int", "unsigned", "double", "float", "long", "short",
        "bool", "auto", "size_t" };
    for (size_t i = 0; i < value.size();) {
        if (!isWordChar(value[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < value.size() && isWordChar(value[end]))
            ++end;
        const std::string word = value.substr(i, end - i);
        const size_t next = value.find_first_not_of(' ', end);
        // A name before "::" is a scope, one before "(" is a call, and one after "::" or "."
        // belongs to something already named, so none of them counts as state. "Color::red"
        // therefore gives false: Color has a capital and red is qualified. "{ items, 3 }" gives
        // true at items, and a number is passed over because its first character is a digit.
        const bool qualifiedAfter = next != std::string::npos && value.compare(next, 2, "::") == 0;
        const bool calledAfter = next != std::string::npos && value[next] == '(';
        const bool qualifiedBefore = i >= 2 && (value.compare(i - 2, 2, "::") == 0 || value[i - 1] == '.');
        if (std::islower(static_cast<unsigned char>(word[0])) && !constants.count(word) && !qualifiedAfter
            && !calledAfter && !qualifiedBefore)
            return true;
        i = end;
    }
    return false;
}

// The function definitions of a file, outermost only: where each body starts and ends and
// the function's name ("Room" for a constructor of R::Room).
struct FunctionBody {
    size_t begin;
    size_t end;
    std::string name;
};

std::vector<FunctionBody> functionBodies(const std::string& code)
{
    static const std::regex control(R"(^(?:\} ?)?(?:if|for|while|switch|catch|else|do|try)\b)");
    std::vector<FunctionBody> bodies;
    size_t statement = 0;
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == ';' || c == '}') {
            statement = i + 1;
            continue;
        }
        if (c != '{')
            continue;
        // The head is what stands between the last ";" or brace and this brace. It is squeezed so
        // that the patterns need to allow for single spaces only.
        const std::string head = squeezed(code.substr(statement, i - statement));
        statement = i + 1;
        const size_t paren = head.find('(');
        // A head without a bracket is a class, a namespace or a plain list; the other tests take
        // out lambdas, control statements and values assigned with "=". When there is no "=", find
        // gives npos, which is not less than paren. A rejected brace is still entered, since
        // statement has already moved past it, so functions inside a namespace or a class are
        // found.
        if (paren == std::string::npos || head[0] == '[' || head.find("](") != std::string::npos
            || std::regex_search(head, control) || head.find('=') < paren)
            continue;
        const std::vector<std::string> words = wordsOf(head.substr(0, paren));
        if (words.empty())
            continue;
        const size_t close = closingBrace(code, i);
        bodies.push_back({ i, close, words.back() });
        // Jumps over the body, so nothing inside it is recorded and the bodies of one file do not
        // overlap. scanFills relies on that when it looks up the function around a write.
        i = close;
        statement = close + 1;
    }
    return bodies;
}

// The names a data member statement declares ("float x = 0, y = 0" declares x and y);
// none for functions and everything else.
std::vector<std::string> dataMemberNames(const std::string& statement, std::vector<bool>* defaults = nullptr)
{
    for (const char* word : { "static", "virtual", "using", "typedef", "friend", "template", "enum", "explicit",
             "inline", "constexpr", "operator", "struct", "class", "return" })
        if (startsWithWord(statement, word))
            return {};
    const size_t paren = statement.find('(');
    // A bracket ahead of any "=" or "{" is a parameter list, so the statement is a function. One
    // behind them belongs to the default value, as in "int x = f(1)", and the statement is still
    // data.
    const size_t assign = statement.find_first_of("={");
    if (paren != std::string::npos && (assign == std::string::npos || paren < assign))
        return {};
    // Split at the commas outside brackets.
    std::vector<std::string> pieces(1);
    // The depth keeps commas inside brackets from splitting: "std::map<int, int> m" stays one
    // piece, while "float x = 0, y = 0" becomes two.
    int depth = 0;
    for (size_t i = 0; i < statement.size(); ++i) {
        const char c = statement[i];
        if (c == '(' || c == '<' || c == '{' || c == '[')
            ++depth;
        else if (c == ')' || c == '>' || c == '}' || c == ']')
            --depth;
        if (c == ',' && depth == 0)
            pieces.emplace_back();
        else
            pieces.back() += c;
    }
    std::vector<std::string> names;
    for (size_t i = 0; i < pieces.size(); ++i) {
        // Cutting at "=", "{" or "[" leaves the name as the last word: "int a[3]" gives a, not 3.
        const std::string declarator = pieces[i].substr(0, pieces[i].find_first_of("={["));
        std::vector<std::string> words = wordsOf(declarator);
        // The first piece must hold a type and a name, so a lone macro word declares nothing.
        // Later pieces share that type and may be a single word.
        if (words.empty() || (i == 0 && words.size() < 2))
            return {};
        names.push_back(words.back());
        if (defaults)
            defaults->push_back(pieces[i].find_first_of("={") != std::string::npos);
    }
    return names;
}
} // namespace

// A file is known by its index in files_ throughout: in includes, in reach and in what the scans
// record. readTree fills the members by position, so a new one in the middle would shift those
// after it.
struct HookCensus::File {
    std::string path; // relative to the root
    std::string folder;
    std::string stem;
    bool header = false;
    bool test = false; // under tests/, not src/
    CodeText text;
    std::vector<size_t> includes;
    std::vector<char> reach; // reach[i]: file i is included, directly or through others (or is this file)
};

// One place where a name is given a value or may be changed; the name itself is the key of the map
// that holds it. scanFills builds these by position, and four of the fields are bool, so swapping
// two of them would still compile. An empty receiver with bare unset is a designated initialiser,
// which names no object and is judged differently from a bare name.
struct HookCensus::Write {
    size_t file;
    std::string receiver; // the name before "." or "->", empty when written without one
    bool passesOn = false; // the value is a hook of the same name ("event.x = x"): handed on, not made
    bool storesParameter = false; // the value is a name or std::move(name): what its function was given
    std::string function; // the function the write is in, "" outside one
    bool bare = false; // "name = …" with nothing before it: a member of the class the code is in
    bool clearing = false; // the value is nullptr, {}, 0 or false
    bool argument = false; // not assigned but handed whole to a function, which may change it
};

// Recorded for a qualified name whether it is called, read or has its address taken. The qualifier
// is the one name directly before the last "::", so "R::Room::open" has the qualifier Room.
struct HookCensus::Mention {
    size_t file;
    std::string qualifier; // the class before "::"
    bool address; // "&Class::name"
};

// A list of n values fills the members at positions 0 to n - 1. type stays empty for a list
// appended to a container, where the container's declaration decides later.
struct HookCensus::Braced {
    size_t file;
    size_t values;
    std::string type; // as written before the list ("Render::MoviePlayerService::Settings", "Settings")
};

// Stands at the same index as the Hook it belongs to. position counts from 0, so a member at 2
// needs a list of at least three values. classIndex points into the scan's classes and is set back
// to SIZE_MAX once they have been used, since they do not outlive the constructor.
struct HookCensus::Declared {
    size_t header;
    std::string ownerTail; // the owner's classes without namespaces ("ShortcutTable::Hooks")
    std::string ownerLast;
    std::string outerClass; // the outermost class, whose files are the hook's own; empty outside a class
    bool hasDefault = false;
    int position = -1; // the member's place in its struct for a braced list, -1 where that does not fill it
    bool ownFillsCount = false; // a record its class fills, not a bundle it keeps
    size_t classIndex = SIZE_MAX; // during the scan: the declaring class
};

// What the declaration scan gathers before the hooks are known: the classes with their
// bases and data members, and the static setters whose parameter types decide.
struct ScanState {
    // isStruct is set for a union as well, as it means that the head did not say "class".
    // reachable is false for a class nested in a private or protected part, and for what is nested
    // in such a class in turn.
    struct Class {
        std::string qualified;
        std::string tail;
        std::vector<std::string> bases;
        bool isStruct = false;
        bool reachable = false;
        size_t file = 0;
        int line = 0;
        // The public members that are not callables, with their lines; members below also keeps
        // the private ones and the callables, because a place in a braced list depends on them
        // too.
        std::vector<std::pair<std::string, int>> dataMembers;
        std::vector<std::string> members; // every data member in order, as a braced list fills them
        std::set<std::string> memberTypes; // the words of its data members' types
        size_t parent = SIZE_MAX; // the enclosing class
    };
    struct Setter {
        Hook hook;
        std::string tail;
        std::string parameters;
        size_t file;
    };
    struct Scope {
        enum Kind { space, klass, other } kind;
        std::string name;
        // The access in force at this point of the scope. It starts from the kind of class and is
        // written back when a label is met, so the next statement begins with it.
        bool isPublic = true;
        bool reachable = true;
        size_t classIndex = 0;
    };
    std::vector<Class> classes;
    std::vector<Setter> setters;
    std::map<std::string, std::string> setterTypes; // "Class::setX" → its parameter's type name
    std::vector<Scope> scopes;
    std::string bracedValue; // inside the braces of the statement examined, when it ends in a braced value
};

HookCensus::HookCensus(const fs::path& root)
    : scan_(std::make_unique<ScanState>())
{
    // The order matters. Includes are looked up in the index that readTree builds. Aliases must be
    // known from all src headers before one declaration is judged, as a member may use an alias
    // from a file later in the list. finishDeclarations works out the setters' parameter types,
    // which scanBracedLists reads.
    readTree(root);
    resolveIncludes();
    collectAliases();
    for (size_t file = 0; file < files_.size(); ++file)
        if (files_[file].header && !files_[file].test)
            scanDeclarations(file);
    finishDeclarations();
    for (size_t file = 0; file < files_.size(); ++file) {
        if (files_[file].test)
            continue;
        scanFills(file);
        scanBracedLists(file);
    }
    // What the tests write is kept apart: it fills nothing, it only tells a seam.
    std::swap(writes_, testWrites_);
    std::swap(touches_, testTouches_);
    // scanFills adds to the same members whatever file it is given, so the results from src are
    // set aside while the tests go through the same code. Of the tests' results the writes,
    // touches and call sites are kept. Their mentions, calls and word counts are overwritten when
    // the src ones come back; otherwise a test calling a setter would count as filling it.
    auto mentions = std::move(mentions_);
    auto calls = std::move(calls_);
    auto callSites = std::move(callSites_);
    auto bareCalls = std::move(bareCalls_);
    auto words = std::move(words_);
    for (size_t file = 0; file < files_.size(); ++file)
        if (files_[file].test)
            scanFills(file);
    std::swap(writes_, testWrites_);
    std::swap(touches_, testTouches_);
    testCallSites_ = std::move(callSites_);
    mentions_ = std::move(mentions);
    calls_ = std::move(calls);
    callSites_ = std::move(callSites);
    bareCalls_ = std::move(bareCalls);
    words_ = std::move(words);
    // The scan state serves the constructor alone. The queries must get by with what was copied
    // out of it, such as classNames_, ancestors_ and structHeaders_.
    scan_.reset();
}

// Defined here because the types declared above are complete at this point, which a smart pointer
// needs in order to delete what it holds.
HookCensus::~HookCensus() = default;

void HookCensus::readTree(const fs::path& root)
{
    std::vector<fs::path> paths;
    // The iterator throws for a directory that does not exist. With this test a missing src ends
    // in the clearer error below, and a missing tests folder is simply passed over.
    if (fs::is_directory(root / "src"))
        for (const auto& entry : fs::recursive_directory_iterator(root / "src"))
            if (entry.is_regular_file() && isCppFile(entry.path()))
                paths.push_back(entry.path());
    // Without this an empty or mistaken root would give empty reports, which look the same as a
    // program with nothing to report.
    if (paths.empty())
        throw std::runtime_error("no C++ file under " + (root / "src").string());
    // The tests, for what they write; not the trees of sources they hold as samples.
    if (fs::is_directory(root / "tests"))
        for (auto entry = fs::recursive_directory_iterator(root / "tests"); entry != fs::recursive_directory_iterator();
             ++entry) {
            const std::string name = entry->path().filename().string();
            // The loop keeps the iterator itself because disable_recursion_pending is called on
            // it; a range-based for would hand out the entries alone. It has to be called before
            // the increment, which is what would step into the directory.
            if (entry->is_directory() && (name == "fixtures" || name == "planted"))
                entry.disable_recursion_pending();
            else if (entry->is_regular_file() && isCppFile(entry->path()))
                paths.push_back(entry->path());
        }
    // Sorted so a report lists the same hooks in the same order on every machine.
    std::sort(paths.begin(), paths.end());
    for (const auto& path : paths) {
        // The path from the root with forward slashes is the file's name from here on: it is the
        // key of fileIndex_, what resolveIncludes looks up, what the test flag is read from and
        // what reports print.
        const std::string relative = path.lexically_relative(root).generic_string();
        // Taken before the push_back below, so the size is the index the file is about to get.
        fileIndex_[relative] = files_.size();
        const fs::path relativePath(relative);
        files_.push_back({ relative, relativePath.parent_path().generic_string(), relativePath.stem().string(),
            isHeader(path), !startsWith(relative, "src/"), CodeText::read(path), {}, {} });
    }
}

void HookCensus::resolveIncludes()
{
    for (auto& file : files_) {
        for (const auto& name : file.text.includes()) {
            // Beside the file first, then from src/, as the compiler looks.
            for (const fs::path& candidate : { fs::path(file.folder) / name, fs::path("src") / name,
                     fs::path(file.test ? "tests" : "src") / name }) {
                // Normalising folds "..": in src/room, "../edit/Tool.h" becomes "src/edit/Tool.h",
                // the form of the keys. The first candidate found wins. A name that matches none,
                // such as a system header, is left out of the graph.
                const auto found = fileIndex_.find(candidate.lexically_normal().generic_string());
                if (found != fileIndex_.end()) {
                    file.includes.push_back(found->second);
                    break;
                }
            }
        }
    }
    // A walk over the includes from each file in turn. A file is marked when it is put on the
    // stack, not when it is taken off, so headers that include each other do not keep the loop
    // going. With A including B and B including C, A's row marks A, B and C, while C's marks C
    // alone.
    for (size_t start = 0; start < files_.size(); ++start) {
        std::vector<char> reach(files_.size(), 0);
        std::vector<size_t> open { start };
        reach[start] = 1;
        while (!open.empty()) {
            const size_t at = open.back();
            open.pop_back();
            for (size_t next : files_[at].includes)
                if (!reach[next]) {
                    reach[next] = 1;
                    open.push_back(next);
                }
        }
        files_[start].reach = std::move(reach);
    }
}

// Collects the names that src headers give to std::function types, without the scope they stand
// in. examine compares the last name of a member's type with this set, so a "Ns::Callback onDone"
// is recognised by Callback alone.
void HookCensus::collectAliases()
{
    static const std::regex usingAlias(R"(\busing\s+(\w+)\s*=\s*(?:const\s+)?std::function\s*<)");
    static const std::regex typedefAlias(R"(\btypedef\s+std::function\s*<[^;]*>\s*(\w+)\s*;)");
    for (const auto& file : files_) {
        if (!file.header || file.test)
            continue;
        const std::string& code = file.text.code();
        // A cheap search first, so the regular expressions do not run over headers without a
        // std::function.
        if (code.find("std::function") == std::string::npos)
            continue;
        for (const std::regex* alias : { &usingAlias, &typedefAlias })
            for (std::sregex_iterator it(code.begin(), code.end(), *alias), end; it != end; ++it)
                aliases_.insert((*it)[1]);
    }
}

// Walks one header with a stack of the scopes open at each point. Class and namespace heads push a
// scope and the walk goes on inside them; other braces are skipped whole, as a function body
// declares no members. What ends in ";" or in such a brace goes to examine as one statement.
void HookCensus::scanDeclarations(size_t file)
{
    // Matched against a squeezed head, hence the single spaces. "class Room final : public Base"
    // gives class, Room and " public Base".
    static const std::regex classHead(
        R"(^(?:template ?<.*> ?)?(class|struct|union) (?:\[\[[^\]]*\]\] ?)?(?:alignas ?\([^)]*\) ?)?(\w+)(?: final)? ?(?::(.*))?$)");
    static const std::regex namespaceHead(R"(^(?:inline )?namespace ?([\w:]*)$)");
    const std::string& code = files_[file].text.code();
    auto& scopes = scan_->scopes;
    // The first scope stands for the file itself and has no name. It is put in place anew for each
    // file, so a brace left open in one header does not leak into the next.
    scopes.assign(1, { ScanState::Scope::space, "", true, true, 0 });
    size_t statement = 0;
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        auto& top = scopes.back();
        const bool inClass = top.kind == ScanState::Scope::klass;
        // After a braced value the ";" finds an empty statement, because statement was set past
        // the brace, and examine ignores it. The braced value is cleared first, so a later
        // statement is not judged by the braces of an earlier one.
        if (c == ';') {
            scan_->bracedValue.clear();
            if (top.kind != ScanState::Scope::other)
                examine(file, code.substr(statement, i - statement), statement, inClass);
            statement = i + 1;
        } else if (c == '}') {
            // The scope of the file is kept, so scopes.back() stays valid even with a closing
            // brace too many.
            if (scopes.size() > 1)
                scopes.pop_back();
            statement = i + 1;
        } else if (c == '{') {
            std::string head = squeezed(code.substr(statement, i - statement));
            bool isPublic = top.isPublic;
            if (inClass)
                head = withoutAccessLabels(head, isPublic);
            top.isPublic = isPublic;
            std::smatch match;
            if (std::regex_match(head, match, classHead)) {
                ScanState::Class info;
                // qualified has the namespaces and tail the classes alone: Hooks in class Room in
                // namespace R gives "R::Room::Hooks" and "Room::Hooks". Sources often leave the
                // namespace out, so types written in code are compared with the tail.
                std::string qualified, tail;
                for (const auto& scope : scopes)
                    if (!scope.name.empty()) {
                        qualified += scope.name + "::";
                        if (scope.kind == ScanState::Scope::klass)
                            tail += scope.name + "::";
                    }
                info.qualified = qualified + match[2].str();
                info.tail = tail + match[2].str();
                info.isStruct = match[1] != "class";
                // A class another class keeps to itself offers nothing to fill from outside.
                info.reachable = top.reachable && (top.kind == ScanState::Scope::space || top.isPublic);
                info.file = file;
                info.line = files_[file].text.lineOf(i);
                const std::string bases = match[3];
                for (size_t at = 0; at < bases.size();) {
                    size_t end = bases.find(',', at);
                    std::vector<std::string> words
                        = wordsOf(bases.substr(at, end == std::string::npos ? std::string::npos : end - at));
                    words.erase(std::remove_if(words.begin(), words.end(),
                                    [](const std::string& w) {
                                        return w == "public" || w == "private" || w == "protected" || w == "virtual";
                                    }),
                        words.end());
                    if (!words.empty())
                        info.bases.push_back(words.back());
                    at = end == std::string::npos ? bases.size() : end + 1;
                }
                // Read before the push_back below, which may move the scopes and leave top
                // referring to freed memory.
                if (top.kind == ScanState::Scope::klass)
                    info.parent = top.classIndex;
                scopes.push_back(
                    { ScanState::Scope::klass, match[2], info.isStruct, info.reachable, scan_->classes.size() });
                // The scope pushed just above took classes.size() as its index, so the class has
                // to be added right after it and nothing in between.
                scan_->classes.push_back(std::move(info));
                statement = i + 1;
            } else if (std::regex_match(head, match, namespaceHead) || head == "extern \"\""
                || head == "extern \" \"") {
                // match is empty when the namespace pattern failed, which leaves the extern block,
                // and that adds no name. Its head is compared with blanked quotes because CodeText
                // has taken out the letters between them.
                scopes.push_back({ ScanState::Scope::space, match.empty() ? "" : match[1].str(), true, true, 0 });
                statement = i + 1;
            } else {
                // A function body or a braced value: the head is the statement, the braces its value.
                const size_t close = closingBrace(code, i);
                // The braces reach examine as "{}" or "{...}". That is enough to tell an empty
                // default from a filled one and a function with a body from a declaration, without
                // commas or names of the contents getting into the patterns.
                const bool emptyBraces = code.find_first_not_of(" \t\r\n", i + 1) == close;
                scan_->bracedValue = code.substr(i + 1, close - i - 1);
                if (top.kind != ScanState::Scope::other && !startsWithWord(head, "enum"))
                    examine(file, code.substr(statement, i - statement) + (emptyBraces ? "{}" : "{...}"), statement,
                        inClass);
                i = close;
                statement = close + 1;
            }
        }
    }
}

// Sorts one statement into what it can be: an inline function with a body, noted in passing; a
// static or free setter; a callable member; or plain data. The order matters, since a callable
// member would otherwise go on to the plain fields. text is the raw code, and offset is where it
// starts in the file.
void HookCensus::examine(size_t file, const std::string& text, size_t offset, bool inClass)
{
    static const std::regex setterName(R"(\b((?:set|install)(?:[A-Z_]\w*)?) ?\()");
    static const std::regex functionMember(R"(^(?:mutable )?(?:const )?std::function ?<)");
    static const std::regex aliasMember(R"(^(?:mutable )?(?:const )?(?:\w+::)*(\w+) (\w+) ?(=.*|\{.*)?$)");
    auto& top = scan_->scopes.back();
    std::string statement = squeezed(text);
    bool isPublic = top.isPublic;
    if (inClass)
        statement = withoutAccessLabels(statement, isPublic);
    top.isPublic = isPublic;
    if (statement.empty())
        return;
    // The statement begins right after the one before it, so it usually starts with a newline;
    // skipping that whitespace gives the line where its words begin.
    const size_t start = text.find_first_not_of(" \t\r\n");
    const int line = files_[file].text.lineOf(offset + (start == std::string::npos ? 0 : start));

    std::string owner, tail;
    for (const auto& scope : scan_->scopes)
        if (!scope.name.empty()) {
            owner += (owner.empty() ? "" : "::") + scope.name;
            if (scope.kind == ScanState::Scope::klass)
                tail += (tail.empty() ? "" : "::") + scope.name;
        }

    if (inClass)
        noteInlineFunction(file, statement, owner, tail, line);
    std::smatch match;
    const bool isStatic = startsWithWord(statement, "static");
    if (isStatic || !inClass) {
        if ((inClass && !top.reachable) || !std::regex_search(statement, match, setterName))
            return;
        const size_t nameAt = static_cast<size_t>(match.position(1));
        // "Class::setX(" outside its class is a definition, and "= setX(" a call.
        if (nameAt >= 2 && statement.compare(nameAt - 2, 2, "::") == 0)
            return;
        // An "=" or "(" ahead of the name means that it is called inside an expression, as in "x =
        // setUp()", and not declared.
        const std::string before = statement.substr(0, nameAt);
        if (before.find_first_of("=(") != std::string::npos || startsWithWord(statement, "return"))
            return;
        if (!inClass && (startsWithWord(statement, "using") || startsWithWord(statement, "typedef")))
            return;
        // The match ends with the bracket, so its last character is the opening one. In "static
        // void setX(int a)" open is 16 and close 23, one past the closing bracket; 23 - 16 - 2
        // gives the five characters "int a".
        const size_t open = static_cast<size_t>(match.position(0) + match.length(0)) - 1;
        const size_t close = pastClosing(statement, open);
        Hook hook { inClass ? Hook::Kind::setter : Hook::Kind::function, owner, match[1], files_[file].path, line };
        scan_->setters.push_back({ std::move(hook), tail,
            statement.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 2), file });
        return;
    }
    if (!inClass)
        return;
    // Valid for the rest of this method, as nothing below adds a class. Static members have
    // returned already, so they take no place among the members a braced list fills.
    auto& info = scan_->classes[top.classIndex];
    if (startsWithWord(statement, "friend") || startsWithWord(statement, "using")
        || startsWithWord(statement, "typedef") || startsWithWord(statement, "template"))
        return;

    std::string name, rest;
    if (std::regex_search(statement, match, functionMember)) {
        // For "std::function<void(int)> onMove = nullptr" this is the "<" at 13. What follows its
        // closing bracket splits into the name onMove and the rest "= nullptr". A rest that starts
        // with "(" means a function returning a callable, not a member.
        const size_t open = static_cast<size_t>(match.length(0)) - 1;
        const size_t close = pastClosing(statement, open);
        if (close == std::string::npos)
            return;
        static const std::regex nameAndRest(R"(^ ?(\w+) ?(.*)$)");
        const std::string after = statement.substr(close);
        if (!std::regex_match(after, match, nameAndRest) || startsWith(match[2].str(), "("))
            return;
        name = match[1];
        rest = match[2];
    } else if (std::regex_match(statement, match, aliasMember) && aliases_.count(match[1])) {
        name = match[2];
        rest = match[3];
    }
    if (!name.empty()) {
        // A private callable is no hook, but it still takes its place in members, so the positions
        // of those after it stay right.
        if (!isPublic || !top.reachable) {
            info.members.push_back(name);
            return;
        }
        // A default that does something fills the hook; "= {}", "= nullptr" and "{}" do not.
        bool hasDefault = false;
        if (startsWith(rest, "=")) {
            std::string value = squeezed(rest.substr(1));
            hasDefault = value != "{}" && value != "nullptr" && value != "NULL";
        } else if (startsWith(rest, "{")) {
            hasDefault = rest != "{}";
        }
        const std::string last = tail.substr(tail.rfind(':') == std::string::npos ? 0 : tail.rfind(':') + 1);
        // Taken before the push_back, so the first member gets 0. A class or a struct with bases
        // gets -1: the first is not taken for something a plain list fills, and with bases the
        // list's values would not line up with the members.
        const int position = info.isStruct && info.bases.empty() ? static_cast<int>(info.members.size()) : -1;
        info.members.push_back(name);
        hooks_.push_back({ Hook::Kind::member, owner, name, files_[file].path, line });
        // The class is kept by index because ownFillsCount needs the member types of the enclosing
        // class, which may declare further members after this nested one. finishDeclarations reads
        // them when the headers have been scanned.
        declared_.push_back({ file, tail, last, outerOf(tail), hasDefault, position, false, top.classIndex });
        return;
    }
    std::vector<bool> defaults;
    const std::vector<std::string> fields = dataMemberNames(statement, &defaults);
    // Collects the words of the statement up to its default, the names of the members among them.
    // finishDeclarations looks here to see whether a class keeps one of its nested structs as a
    // member.
    if (!fields.empty())
        for (const auto& word : wordsOf(statement.substr(0, statement.find_first_of("={"))))
            info.memberTypes.insert(word);
    const std::string last = tail.substr(tail.rfind(':') == std::string::npos ? 0 : tail.rfind(':') + 1);
    for (size_t f = 0; f < fields.size(); ++f) {
        const int position = info.isStruct && info.bases.empty() ? static_cast<int>(info.members.size()) : -1;
        info.members.push_back(fields[f]);
        if (!isPublic || !top.reachable)
            continue;
        info.dataMembers.emplace_back(fields[f], line);
        // To become a field to judge, a member needs a default that names constants only, and must
        // be neither const nor mutable. The statement carries "{...}" for a braced default, so the
        // text inside is added from bracedValue; with several names in one statement it could not
        // be told whose it is. std::min keeps substr from throwing when there is no "=".
        if (defaults[f] && !startsWithWord(statement, "const") && !startsWithWord(statement, "mutable")
            && !namesState(statement.substr(std::min(statement.find('='), statement.size())) + " "
                + (fields.size() == 1 ? scan_->bracedValue : ""))) {
            fields_.push_back({ Hook::Kind::field, owner, fields[f], files_[file].path, line });
            fieldDeclared_.push_back({ file, tail, last, outerOf(tail), true, position, false, SIZE_MAX });
        }
    }
}

// Notes functions with a body inside a class, for uncalledInlineFunctions. Those that can be run
// without their name standing at a call are left out: constructors, destructors, operators, and
// virtual or overriding functions, which may be called through a base.
void HookCensus::noteInlineFunction(
    size_t file, const std::string& statement, const std::string& owner, const std::string& tail, int line)
{
    // scanDeclarations puts "{}" or "{...}" at the end in place of a body, so a mere declaration,
    // cut off at its ";", fails here.
    const bool body = statement.size() >= 2 && statement.back() == '}'
        && (statement.compare(statement.size() - 2, 2, "{}") == 0
            || (statement.size() >= 5 && statement.compare(statement.size() - 5, 5, "{...}") == 0));
    if (!body || startsWithWord(statement, "friend") || startsWithWord(statement, "virtual"))
        return;
    // The parameters' bracket: the first "(" outside a template's angle brackets.
    size_t open = std::string::npos;
    // In "std::function<void(int)> make() {...}" the first bracket belongs to the return type. It
    // is passed over at angle depth 1, and the one after make is taken. A callable member with a
    // braced default has no bracket outside the angles and drops out below.
    int angles = 0;
    for (size_t i = 0; i < statement.size() && open == std::string::npos; ++i) {
        if (statement[i] == '<')
            ++angles;
        else if (statement[i] == '>' && angles > 0)
            --angles;
        else if (statement[i] == '(' && angles == 0)
            open = i;
    }
    if (open == std::string::npos)
        return;
    const std::string before = statement.substr(0, open);
    const std::vector<std::string> words = wordsOf(before);
    if (words.empty() || before.find('=') != std::string::npos || before.find("operator") != std::string::npos)
        return;
    const std::string& name = words.back();
    const std::string last = tail.substr(tail.rfind(':') == std::string::npos ? 0 : tail.rfind(':') + 1);
    if (name == last || startsWith(name, "Q_") || before.find('~') != std::string::npos)
        return;
    const size_t close = pastClosing(statement, open);
    if (close == std::string::npos)
        return;
    // The words between the parameters and the body, such as const or override.
    const std::vector<std::string> after = wordsOf(statement.substr(close, statement.rfind('{') - close));
    for (const auto& word : after)
        if (word == "override" || word == "final")
            return;
    // The "()" belongs to the name in reports; uncalledInlineFunctions takes these two characters
    // off again before it looks up calls.
    inlineFunctions_.push_back({ Hook::Kind::memberFunction, owner, name + "()", files_[file].path, line });
    inlineHeaders_.push_back(file);
}

// Turns what the scan gathered into what the queries need: setters become hooks, class names,
// bases and struct headers go into lasting maps, and the fields of the render contexts are added
// as hooks. It runs once, after the last header, because bases and enclosing classes may be
// declared in any order.
void HookCensus::finishDeclarations()
{
    // Every static set…/install… is a hook (a value only tests set is a seam as much as a
    // callable); the type of its first parameter lets a braced list handed to it fill.
    for (auto& setter : scan_->setters) {
        const std::string& parameters = setter.parameters;
        // The type is the word before the parameter's name: "const Render::Settings& settings"
        // gives const, Render, Settings, settings, so Settings. Cutting at "," or "=" keeps to the
        // first parameter and off its default. A parameter without a name leaves one word and is
        // not entered.
        const std::vector<std::string> words = wordsOf(parameters.substr(0, parameters.find_first_of(",=")));
        if (words.size() >= 2)
            scan_->setterTypes[setter.tail.substr(
                                   setter.tail.rfind(':') == std::string::npos ? 0 : setter.tail.rfind(':') + 1)
                + "::" + setter.hook.name]
                = words[words.size() - 2];
        const std::string last
            = setter.tail.substr(setter.tail.rfind(':') == std::string::npos ? 0 : setter.tail.rfind(':') + 1);
        hooks_.push_back(setter.hook);
        declared_.push_back({ setter.file, setter.tail, last, outerOf(setter.tail), false, -1 });
    }
    for (auto& declared : declared_) {
        if (declared.classIndex == SIZE_MAX)
            continue;
        // A nested struct that its class does not hold as a member is a record which the class
        // fills and hands on, so filling it in the class's own files counts. If the class keeps
        // one, it is the receiving side, and others have to fill it.
        const auto& info = scan_->classes[declared.classIndex];
        declared.ownFillsCount
            = info.parent != SIZE_MAX && !scan_->classes[info.parent].memberTypes.count(declared.ownerLast);
        declared.classIndex = SIZE_MAX;
    }
    for (const auto& info : scan_->classes)
        classNames_.insert(info.qualified);
    // Each class's bases, to the root, by their simple names.
    std::map<std::string, std::set<std::string>> bases;
    for (const auto& info : scan_->classes) {
        // Bases are written by simple name in the heads, so the classes are joined by simple name
        // too; two classes of the same name share one entry and their bases are pooled.
        const std::string name
            = info.tail.substr(info.tail.rfind(':') == std::string::npos ? 0 : info.tail.rfind(':') + 1);
        bases[name].insert(info.bases.begin(), info.bases.end());
        classesIn_[info.file].push_back(name);
    }
    for (const auto& [name, direct] : bases) {
        // Follows the bases upwards until none are left. A name already in the set is not opened
        // again, which ends the walk when bases meet again further up. A base from outside src is
        // kept by name but leads no further.
        std::set<std::string>& all = ancestors_[name];
        std::vector<std::string> open(direct.begin(), direct.end());
        while (!open.empty()) {
            const std::string next = open.back();
            open.pop_back();
            if (!all.insert(next).second)
                continue;
            const auto further = bases.find(next);
            if (further != bases.end())
                open.insert(open.end(), further->second.begin(), further->second.end());
        }
    }
    // For each struct's simple name, the different headers that declare one. listIsOf uses it to
    // see whether a bare type name could mean more than one struct.
    for (const auto& info : scan_->classes)
        if (info.isStruct) {
            auto& headers = structHeaders_[info.tail.substr(
                info.tail.rfind(':') == std::string::npos ? 0 : info.tail.rfind(':') + 1)];
            if (std::find(headers.begin(), headers.end(), info.file) == headers.end())
                headers.push_back(info.file);
        }
    // The contexts: RenderContext and the structs derived from it.
    std::set<std::string> contexts { "RenderContext" };
    // Repeated until a round adds nothing, since a struct may come before its base in the list. If
    // B derives from A and A from RenderContext, with B first, round one adds A, round two adds B
    // and round three ends the loop.
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& info : scan_->classes)
            if (info.isStruct && !contexts.count(info.tail))
                for (const auto& base : info.bases)
                    if (contexts.count(base))
                        grew = contexts.insert(info.tail).second || grew;
    }
    for (const auto& info : scan_->classes) {
        if (!info.isStruct || !info.reachable || !contexts.count(info.tail))
            continue;
        const std::string last
            = info.tail.substr(info.tail.rfind(':') == std::string::npos ? 0 : info.tail.rfind(':') + 1);
        // Added with hasDefault unset, so a default value does not count as filling a context's
        // field, unlike a callable member's. A field with a constant default is in fields_ as
        // well, and testOnlyFields leaves it out there.
        for (const auto& [field, line] : info.dataMembers) {
            hooks_.push_back({ Hook::Kind::contextField, info.qualified, field, files_[info.file].path, line });
            declared_.push_back({ info.file, info.tail, last, outerOf(info.tail), false, -1 });
        }
    }
}

// Goes through the words of one file and sorts each by the characters on either side of it:
// called, qualified, initialised, assigned, or touched in another way. The results are kept by
// name alone; which declaration a name belongs to is decided later, in the queries, when the
// includes and the other members of that name can be weighed.
void HookCensus::scanFills(size_t file)
{
    const std::string& code = files_[file].text.code();
    const std::vector<FunctionBody> bodies = functionBodies(code);
    const auto previousNonSpace = [&](size_t at) -> size_t {
        while (at > 0 && std::isspace(static_cast<unsigned char>(code[at - 1])))
            --at;
        return at; // one past the character, 0 at the file's start
    };
    // The name that a receiver expression ending just before "at" (one past its end) ends in:
    // "a.b" gives b, "menu()" gives menu, "list[i]" gives list.
    const auto receiverBefore = [&](size_t at) -> std::string {
        at = previousNonSpace(at);
        while (at > 0 && (code[at - 1] == ')' || code[at - 1] == ']')) {
            const char closer = code[at - 1];
            const char opener = closer == ')' ? '(' : '[';
            // Counts the closer's own kind of bracket back to its partner, and the outer loop
            // repeats that for a chain: "cells(x)[i]" goes back over "[i]", then "(x)", and ends
            // at cells.
            int depth = 0;
            size_t i = at;
            while (i > 0) {
                --i;
                if (code[i] == closer)
                    ++depth;
                else if (code[i] == opener && --depth == 0)
                    break;
            }
            at = previousNonSpace(i);
        }
        size_t begin = at;
        while (begin > 0 && isWordChar(code[begin - 1]))
            --begin;
        return code.substr(begin, at - begin);
    };
    // Whether "name(" is a call rather than a declaration or definition ("void name(",
    // "void Class::name(").
    const auto isCallSite = [&](size_t before, char prevChar, bool throughMember, bool qualified) {
        if (throughMember)
            return true;
        if (qualified) {
            // Back over one name of the qualifier, with its template arguments
            // ("Singleton<Event::EventService>").
            const auto pastName = [&](size_t at) {
                at = previousNonSpace(at);
                if (at > 0 && code[at - 1] == '>') {
                    int depth = 0;
                    for (size_t k = at; k-- > 0;) {
                        if (code[k] == '>')
                            ++depth;
                        else if (code[k] == '<' && --depth == 0) {
                            at = previousNonSpace(k);
                            break;
                        } else if (code[k] == ';' || code[k] == '{' || code[k] == '}')
                            break;
                    }
                }
                while (at > 0 && isWordChar(code[at - 1]))
                    --at;
                return previousNonSpace(at);
            };
            // What stands before the whole qualified name decides. "void Room::enter(" leads back
            // to void and is a definition; "x = Room::enter(" leads back to "=" and is a call. The
            // 2 steps over the "::".
            size_t chain = pastName(before - 2);
            while (chain >= 2 && code[chain - 1] == ':' && code[chain - 2] == ':')
                chain = pastName(chain - 2);
            before = chain;
            prevChar = before == 0 ? '\0' : code[before - 1];
        }
        // After an operator, an opening bracket or the end of a statement a name with a bracket is
        // an expression. "*" and ">" are not in the list, because they can also end a return type,
        // as in "int* name(" or "vector<int> name(".
        if (prevChar == '\0' || std::string(";{}(),=!|?:[+-/%^~").find(prevChar) != std::string::npos)
            return true;
        // A single & may belong to a reference that is returned, so only "&&" counts.
        if (prevChar == '&')
            return before >= 2 && code[before - 2] == '&';
        // A word in front is normally the return type of a declaration; after return, throw or
        // co_return an expression follows.
        if (isWordChar(prevChar)) {
            size_t start = before;
            while (start > 0 && isWordChar(code[start - 1]))
                --start;
            const std::string previous = code.substr(start, before - start);
            return previous == "return" || previous == "throw" || previous == "co_return";
        }
        return false;
    };
    // The start of the expression "a.b->c.name" that the name at "at" ends.
    const auto chainStart = [&](size_t at) {
        // Each round steps over one joiner, then over the brackets and the word before it. From
        // name in "++list[i].item->name" it goes to item and then to list, where "++" is no joiner
        // and the walk stops. touches then looks at what stands before list, which applies to the
        // whole expression.
        while (true) {
            size_t b = previousNonSpace(at);
            if (b >= 1 && code[b - 1] == '.')
                at = b - 1;
            else if (b >= 2
                && ((code[b - 2] == '-' && code[b - 1] == '>') || (code[b - 2] == ':' && code[b - 1] == ':')))
                at = b - 2;
            else
                return at;
            b = previousNonSpace(at);
            while (b > 0 && (code[b - 1] == ')' || code[b - 1] == ']')) {
                const char closer = code[b - 1];
                const char opener = closer == ')' ? '(' : '[';
                int depth = 0;
                size_t k = b;
                while (k > 0) {
                    --k;
                    if (code[k] == closer)
                        ++depth;
                    else if (code[k] == opener && --depth == 0)
                        break;
                }
                b = previousNonSpace(k);
            }
            while (b > 0 && isWordChar(code[b - 1]))
                --b;
            at = b;
        }
    };
    // Whether the word before "open" makes the bracket there a call's: "f(" but not "if (".
    const auto opensCall = [&](size_t open) {
        // A bracket without a word before it only groups, as in "(a + b)", and calls nothing.
        const size_t b = previousNonSpace(open);
        if (b == 0 || !isWordChar(code[b - 1]))
            return false;
        size_t start = b;
        while (start > 0 && isWordChar(code[start - 1]))
            --start;
        static const std::set<std::string> notCalls { "if", "while", "switch", "for", "return", "sizeof", "catch",
            "decltype", "alignof", "noexcept", "assert", "Q_ASSERT", "static_assert" };
        return !notCalls.count(code.substr(start, b - start));
    };
    // A change other than an assignment: "++name", "name--", "&name", "in >> name", or the
    // name handed whole to a function, which may take it by reference (then argument is set).
    bool argument = false;
    const auto touches = [&](size_t wordStart, size_t wordEnd, size_t after) {
        // Shared with the code that calls touches and set afresh on each call. It may be true even
        // when the result is false, so it is to be read only after a true result and before the
        // next call.
        argument = false;
        // after is the offset of the next character that is not space, so this is "name++" or
        // "name--". The forms in front of the name need the start of the chain first.
        if (after != std::string::npos && after + 1 < code.size()
            && ((code[after] == '+' && code[after + 1] == '+') || (code[after] == '-' && code[after + 1] == '-')))
            return true;
        const size_t start = chainStart(wordStart);
        const size_t b = previousNonSpace(start);
        if (b == 0)
            return false;
        const char p = code[b - 1];
        const char pp = b >= 2 ? code[b - 2] : '\0';
        if ((p == '+' && pp == '+') || (p == '-' && pp == '-') || (p == '>' && pp == '>'))
            return true;
        // An & takes an address only where an expression begins. After "(", "," or "=" it does; in
        // "a & b" or "Type& name" a word comes before it, so this is a bit operation or a
        // declaration.
        if (p == '&' && pp != '&') {
            const size_t a = previousNonSpace(b - 1);
            return a == 0 || std::string("(,=;{}?:!").find(code[a - 1]) != std::string::npos;
        }
        // The name must be a whole argument, so ")" or "," has to follow it; in "f(name + 1)" the
        // callee gets a new value and cannot change name.
        if (after == std::string::npos || (code[after] != ')' && code[after] != ','))
            return false;
        argument = true;
        if (p == '(')
            return opensCall(b - 1);
        if (p != ',')
            return false;
        // Goes back over the earlier arguments to the bracket that opens the list. For "f(a, g(b),
        // name)" the brackets of g raise the depth to 1 and bring it back to 0, then the one after
        // f is met at depth 0 and opensCall judges f. A "[" or "{" met at that depth is a
        // subscript or a list, not a call.
        int depth = 0;
        for (size_t k = b - 1; k-- > 0;) {
            const char c = code[k];
            if (c == ')' || c == ']' || c == '}')
                ++depth;
            else if (c == '(' || c == '[' || c == '{') {
                if (depth-- == 0)
                    return c == '(' && opensCall(k);
            } else if (c == ';')
                return false;
        }
        return false;
    };
    for (size_t i = 0; i < code.size();) {
        if (!isWordChar(code[i]) || std::isdigit(static_cast<unsigned char>(code[i]))) {
            // Skip a number whole so its digits are not taken for a name.
            if (std::isdigit(static_cast<unsigned char>(code[i])))
                while (i < code.size() && isWordChar(code[i]))
                    ++i;
            else
                ++i;
            continue;
        }
        size_t end = i;
        while (end < code.size() && isWordChar(code[end]))
            ++end;
        const std::string word = code.substr(i, end - i);
        const size_t before = previousNonSpace(i);
        const size_t next = code.find_first_not_of(" \t\r\n", end);
        const char nextChar = next == std::string::npos ? '\0' : code[next];
        const char prevChar = before == 0 ? '\0' : code[before - 1];
        const bool throughMember = prevChar == '.' || (prevChar == '>' && before >= 2 && code[before - 2] == '-');
        const bool qualified = prevChar == ':' && before >= 2 && code[before - 2] == ':';

        // Three records of calls, from wide to narrow: callSites_ takes calls with or without a
        // receiver, calls_ takes names not reached through an object and lets declarations in, and
        // bareCalls_ wants neither receiver nor qualifier and an operator or bracket in front.
        if (nextChar == '(' && isCallSite(before, prevChar, throughMember, qualified))
            callSites_[word].push_back(file);
        // A template's call names its arguments first: "to<EffectItemNumber>()".
        if (nextChar == '<') {
            // pastClosing finds the end of the arguments and the next character has to be "(".
            // std::min stands in for npos, which would otherwise be used as an index at the end of
            // the file.
            const size_t close = pastClosing(code, next);
            if (close != std::string::npos && close < code.size()
                && code[std::min(code.find_first_not_of(" \t\r\n", close), code.size() - 1)] == '(')
                callSites_[word].push_back(file);
        }
        if (nextChar == '(' && !throughMember) {
            calls_[word].push_back(file);
            if (!qualified && (prevChar == '\0' || std::string(";{}(),=!&|?:").find(prevChar) != std::string::npos))
                bareCalls_[word].push_back(file);
        }
        if (qualified) {
            const std::string qualifier = receiverBefore(before - 2);
            // Walks over the rest of the qualifiers to see whether an & stands before them all:
            // "&R::Room::open" is recorded with the qualifier Room and address set.
            size_t chain = previousNonSpace(before - 2 - qualifier.size());
            while (chain >= 2 && code[chain - 1] == ':' && code[chain - 2] == ':') {
                chain -= 2;
                while (chain > 0 && isWordChar(code[chain - 1]))
                    --chain;
                chain = previousNonSpace(chain);
            }
            mentions_[word].push_back({ file, qualifier, chain > 0 && code[chain - 1] == '&' });
        }
        // A constructor's member initialiser ": name(value)" or ", name{value}".
        if ((nextChar == '(' || nextChar == '{') && !throughMember && !qualified
            && ((prevChar == ':' && !(before >= 2 && code[before - 2] == ':')) || prevChar == ',')) {
            // Empty brackets give no value. For "a()" with "(" at 1, the first character inside is
            // the closer at 2 and close is 3; 3 is not less than 3, so nothing is recorded, while
            // "a(1)" gives 3 < 4. A brace left open makes close one more than the size and is
            // refused. The write is recorded as bare, being a member of the class itself.
            const size_t close = nextChar == '(' ? pastClosing(code, next) : closingBrace(code, next) + 1;
            if (close != std::string::npos && close <= code.size()
                && code.find_first_not_of(" \t\r\n", next + 1) + 1 < close)
                writes_[word].push_back({ file, "", false, false, "", true });
        }
        // An assignment: "=" that is not "==", or "|=".
        size_t valueAt = std::string::npos;
        // The second character tells "=" from "==". The compound forms |=, *=, += and -= count as
        // writes too, with the value one character further on.
        if (nextChar == '=' && next + 1 < code.size() && code[next + 1] != '=')
            valueAt = next + 1;
        else if (std::string("|*+-").find(nextChar) != std::string::npos && next + 1 < code.size()
            && code[next + 1] == '=')
            valueAt = next + 2;
        if (valueAt != std::string::npos && !qualified) {
            const bool clearing = clears(code, valueAt);
            // Ends at the first ";", "," or "}", so a call with several arguments is cut short.
            // That does no harm, as the text is compared with single names only.
            const size_t valueEnd = std::min(code.find_first_of(";,}", valueAt), code.size());
            // Copied from a hook of the same name; moving a parameter of that name in fills it.
            static const std::regex sameName(R"(^\s*(?:[\w.]+(?:\.|->|::))?(\w+)\s*$)");
            std::smatch value;
            const std::string valueText = code.substr(valueAt, valueEnd - valueAt);
            const bool passesOn = std::regex_match(valueText, value, sameName) && value[1] == word;
            static const std::regex parameter(R"(^\s*(?:std::move\s*\(\s*(\w+)\s*\)|(\w+))\s*$)");
            const bool storesParameter = std::regex_match(valueText, parameter);
            std::string function;
            // The bodies of a file do not overlap, so at most one matches; outside them the name
            // stays empty, as for a member's default in a class.
            for (const auto& body : bodies)
                if (body.begin < i && i < body.end)
                    function = body.name;
            if (throughMember) {
                // ".name =" right after an opening brace or a comma is a designated initialiser.
                const size_t dot = prevChar == '.' ? before - 1 : before - 2;
                const size_t ahead = previousNonSpace(dot);
                const bool designated
                    = prevChar == '.' && (ahead == 0 || code[ahead - 1] == '{' || code[ahead - 1] == ',');
                // A designated value gets an empty receiver without being bare, which writeIsFor
                // accepts for whatever hook of that name is in reach. Otherwise the receiver's
                // last name is kept, so its declared type can settle between several.
                writes_[word].push_back({ file, designated ? "" : receiverBefore(dot), passesOn, storesParameter,
                    function, false, clearing });
            } else if (prevChar == '\0' || std::string(";{}():").find(prevChar) != std::string::npos) {
                writes_[word].push_back({ file, "", passesOn, storesParameter, function, true, clearing });
            }
        }
        // Counts each occurrence, the declaration included, which is why testOnlyFields asks for
        // more than one.
        ++words_[word][file];
        if (touches(i, end, next))
            touches_[word].push_back(
                { file, throughMember ? receiverBefore(prevChar == '.' ? before - 1 : before - 2) : "", false, false,
                    "", !throughMember && !qualified, false, argument });
        i = end;
    }
}

// Finds braced lists that make a struct and records how many values each holds, since such a list
// fills members without naming them. The type comes from the head before the brace, the container
// around it, the return type of the function or the parameter of a setter. The walk goes on inside
// each list, so nested ones are judged too.
void HookCensus::scanBracedLists(size_t file)
{
    static const std::regex typed(R"((?:^|[^\w:])((?:\w+::)*(\w+))(?: \w+)? ?=?$)");
    static const std::regex control(R"(^(?:\} ?)?(?:if|for|while|switch|catch|else|do|try)\b)");
    const std::string& code = files_[file].text.code();
    static const std::regex returned(R"((?:^|[;,(] ?)return$)");
    static const std::regex container(
        R"((?:^|[^\w:])(?:std::)?(?:vector|array|initializer_list|deque|list) ?< ?((?:\w+::)*\w+)[^<>]*> ?(?:\w+ ?)?=?$)");
    static const std::regex array(R"((?:^|[^\w:])((?:\w+::)*\w+) \w+ ?\[[^\]]*\] ?=?$)");
    std::vector<std::string> heads; // the head of each open brace, outermost first
    std::vector<std::string> elements; // beside it, the struct its inner lists make
    size_t statement = 0;
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == ';' || c == '}') {
            // heads and elements are pushed and popped together, so their last entries belong to
            // the same brace.
            if (c == '}' && !heads.empty()) {
                heads.pop_back();
                elements.pop_back();
            }
            statement = i + 1;
            continue;
        }
        if (c != '{')
            continue;
        const std::string head = squeezed(code.substr(statement, i - statement));
        // Copied before the push below, after which back() is the entry of this list and no longer
        // of the one around it.
        const std::string outerElement = elements.empty() ? "" : elements.back();
        heads.push_back(head);
        elements.emplace_back();
        statement = i + 1;
        // The struct the list makes: named before it, or the return type of the function
        // it is returned from.
        std::string type;
        std::smatch match;
        // A container's list holds lists of its element.
        const auto takeContainer = [&](const std::string& text) {
            std::smatch element;
            if (std::regex_search(text, element, container) || std::regex_search(text, element, array)) {
                elements.back() = element[1];
                return true;
            }
            return false;
        };
        // In "std::vector<Item> items = { { 1, 2 }, { 3, 4 } }" the inner lists have the heads ""
        // and ",". Neither names a type, so the Item kept for the outer brace is used.
        if ((head.empty() || head == ",") && !outerElement.empty()) {
            type = outerElement;
        } else if (std::regex_search(head, match, returned)) {
            // Starts at the brace around this one and goes outwards past control blocks to the
            // function or lambda that returns the list. A lambda shows its type only after "->";
            // for a function it is what stands before the last space ahead of the parameters, so
            // "Render::Settings make(" gives "Render::Settings".
            for (size_t h = heads.size() - 1; h-- > 0;) {
                const std::string& outer = heads[h];
                if (outer.find('(') == std::string::npos || std::regex_search(outer, control))
                    continue;
                const size_t arrow = outer.rfind("->");
                if (outer[0] == '[' || outer.find("](") != std::string::npos) {
                    if (arrow != std::string::npos)
                        type = outer.substr(arrow + 2);
                } else {
                    const std::string declarator = outer.substr(0, outer.find('('));
                    const size_t space = declarator.rfind(' ');
                    if (space != std::string::npos)
                        type = declarator.substr(0, space);
                }
                break;
            }
            // A returned container is no struct itself. takeContainer has then stored its element
            // for the inner lists, and the type of the outer one is dropped.
            if (takeContainer(type))
                type.clear();
            // Cuts template arguments, then a trailing & or *, then the words in front: "const
            // Settings&" becomes "Settings".
            type = squeezed(type.substr(0, type.find('<')));
            while (!type.empty() && !isWordChar(type.back()))
                type.pop_back();
            type = type.substr(type.rfind(' ') == std::string::npos ? 0 : type.rfind(' ') + 1);
        } else if (head.find("class ") != std::string::npos || head.find("struct ") != std::string::npos
            || head.find("enum ") != std::string::npos || takeContainer(head)) {
        } else if (std::regex_search(head, match, typed)) {
            type = match[1];
        }
        static const std::regex handed(R"((\w+)::(\w+) ?\($)");
        // A list handed straight to a static setter has no type in its head. If "Room::setHooks"
        // is known to take a Hooks, the list in "Room::setHooks({ a, b })" gets the type
        // "Room::Hooks", taken as nested in the setter's class.
        if (type.empty() && std::regex_search(head, match, handed)) {
            const auto parameter = scan_->setterTypes.find(match[1].str() + "::" + match[2].str());
            if (parameter != scan_->setterTypes.end())
                type = match[1].str() + "::" + parameter->second;
        }
        static const std::regex appended(R"((\w+) ?(?:\.|->) ?(?:push_back|emplace_back|push_front|insert) ?\($)");
        std::string container;
        // For "rows.push_back({ 1, 2 })" just the name rows is known here; the queries ask
        // declaresAs what rows holds.
        if (std::regex_search(head, match, appended))
            container = match[1];
        if (type.empty() && container.empty())
            continue;
        // Values at the top of the list; a list of statements or of designated values is not one.
        const size_t close = closingBrace(code, i);
        const size_t first = code.find_first_not_of(" \t\r\n", i + 1);
        // An empty list fills nothing, and first is then the closing brace. A list starting with
        // "." is designated, and scanFills records its names one by one.
        if (first >= close || code[first] == '.')
            continue;
        // A list that is not empty has one value more than it has commas at its own depth. "{ a,
        // f(b, c), }" gives 2: the comma inside f is at depth 1, and the last one has only the
        // closing brace after it.
        size_t values = 1;
        int depth = 0;
        bool statements = false;
        for (size_t at = i + 1; at < close; ++at) {
            const char d = code[at];
            if (d == '(' || d == '{' || d == '[')
                ++depth;
            else if (d == ')' || d == '}' || d == ']')
                --depth;
            else if (depth == 0 && d == ';')
                statements = true;
            else if (depth == 0 && d == ',' && code.find_first_not_of(" \t\r\n", at + 1) < close)
                ++values;
        }
        // A semicolon at the top level shows that the braces hold code, such as a function body
        // whose head looked like a type.
        if (statements)
            continue;
        if (!container.empty())
            appended_.push_back({ container, { file, values, "" } });
        else
            braced_[type.substr(type.rfind(':') == std::string::npos ? 0 : type.rfind(':') + 1)].push_back(
                { file, values, type });
    }
}

bool HookCensus::listIsOf(size_t hook, const Braced& list) const
{
    return listIsOf(hooks_[hook], declared_[hook], list);
}

bool HookCensus::listIsOf(const Hook& hook, const Declared& declared, const Braced& list) const
{
    // Written with its classes, the list's type names one struct.
    const std::string& owner = hook.owner;
    // The written type must be the end of the owner's full name and begin at a scope:
    // "Room::Hooks" fits "R::Room::Hooks", because a colon comes before it there. Without that
    // test "Room::Hooks" would also fit "BigRoom::Hooks".
    if (list.type.find(':') != std::string::npos && list.type.size() <= owner.size()
        && owner.compare(owner.size() - list.type.size(), list.type.size(), list.type) == 0
        && (owner.size() == list.type.size() || owner[owner.size() - list.type.size() - 1] == ':'))
        return true;
    if (list.type.find(':') != std::string::npos)
        return false;
    // By its name alone, only where no other struct of that name is in reach.
    const auto named = structHeaders_.find(declared.ownerLast);
    if (named == structHeaders_.end())
        return false;
    // Counts the headers with a struct of this name that the list's file reaches. With two the
    // list could make either, with none it makes something else, so exactly one is asked for.
    size_t inReach = 0;
    for (size_t header : named->second)
        inReach += reaches(list.file, header) ? 1 : 0;
    return inReach == 1;
}

bool HookCensus::isOwnFile(size_t hook, size_t file) const { return isOwnFile(declared_[hook], file); }

bool HookCensus::isOwnFile(const Declared& declared, size_t file) const
{
    const File& header = files_[declared.header];
    const File& other = files_[file];
    if (other.folder != header.folder)
        return false;
    // The class's own pair; a struct declared in another class's header has none, so that
    // class filling it counts.
    const std::string& owner = declared.outerClass.empty() ? header.stem : declared.outerClass;
    if (other.stem == owner)
        return true;
    // A class may spread its source over files named after it ("EditServiceSelection.cpp"),
    // as long as no class of that name has a header of its own.
    return startsWith(other.stem, owner) && !other.header && !fileIndex_.count(header.folder + "/" + other.stem + ".h");
}

bool HookCensus::derivesHere(size_t file, const std::string& base) const
{
    // The classes of the file's pair: its own, and those of the header of its name beside it.
    std::vector<size_t> pair { file };
    const auto header = fileIndex_.find(files_[file].folder + "/" + files_[file].stem + ".h");
    if (header != fileIndex_.end() && header->second != file)
        pair.push_back(header->second);
    for (size_t declaring : pair) {
        const auto classes = classesIn_.find(declaring);
        if (classes == classesIn_.end())
            continue;
        for (const auto& name : classes->second) {
            const auto ancestors = ancestors_.find(name);
            if (ancestors != ancestors_.end() && ancestors->second.count(base))
                return true;
        }
    }
    return false;
}

// Matches by name, so a function of another class with the same name also counts when its file
// reaches the header. A doubtful case is thus taken for called.
bool HookCensus::isCalled(const std::string& function, size_t header) const
{
    const auto sites = callSites_.find(function);
    if (sites != callSites_.end())
        for (size_t file : sites->second)
            if (reaches(file, header))
                return true;
    return false;
}

// True for the file itself as well. The direction matters: the first argument is the one that
// includes.
bool HookCensus::reaches(size_t file, size_t header) const { return files_[file].reach[header] != 0; }

bool HookCensus::declaresAs(size_t file, const std::string& receiver, const std::string& type) const
{
    // The cache holds the declarations found for a receiver in a file and not the answer for a
    // type, since writeIsFor asks about the same receiver with one type after another. Reading the
    // files again for each question would repeat the costly part.
    auto found = receiverTypes_.find({ file, receiver });
    if (found == receiverTypes_.end()) {
        // The text before each declaration of the receiver in the file and the headers it
        // reaches: "std::unique_ptr<TimeGaugeControl> ruler_;" gives "std::unique_ptr<TimeGaugeControl>".
        std::vector<std::string> types;
        for (size_t other = 0; other < files_.size(); ++other) {
            if (!reaches(file, other) || (other != file && !files_[other].header))
                continue;
            const std::string& code = files_[other].text.code();
            for (size_t at = code.find(receiver); at != std::string::npos; at = code.find(receiver, at + 1)) {
                const size_t end = at + receiver.size();
                if ((at > 0 && isWordChar(code[at - 1])) || (end < code.size() && isWordChar(code[end])))
                    continue;
                // These characters can follow a declared name; with the test of the character
                // before it, which must end a type, they sort out most uses. "a.ruler_" fails for
                // its dot, and "a->ruler_" is caught by the test for the arrow.
                const size_t next = code.find_first_not_of(" \t\r\n", end);
                if (next == std::string::npos || std::string(";=,(){[").find(code[next]) == std::string::npos)
                    continue;
                size_t last = at;
                while (last > 0 && std::isspace(static_cast<unsigned char>(code[last - 1])))
                    --last;
                if (last == 0
                    || !(isWordChar(code[last - 1]) || std::string(">*&").find(code[last - 1]) != std::string::npos))
                    continue;
                if (code[last - 1] == '>' && last >= 2 && code[last - 2] == '-')
                    continue;
                // The declaration starts after the last separator, so for a parameter the ones
                // before it are cut off. Without a separator the text from the start of the file
                // is taken.
                const size_t begin = code.find_last_of(";{}(,", last - 1);
                const size_t from = begin == std::string::npos ? 0 : begin + 1;
                types.push_back(squeezed(code.substr(from, last - from)));
            }
        }
        found = receiverTypes_.emplace(std::make_pair(file, receiver), std::move(types)).first;
    }
    for (const auto& declaration : found->second) {
        // Looks for the type as a whole word, in any part of the declaration, so an object held in
        // a smart pointer or a container is recognised by what it holds.
        for (size_t at = declaration.find(type); at != std::string::npos; at = declaration.find(type, at + 1)) {
            const size_t end = at + type.size();
            if ((at == 0 || !isWordChar(declaration[at - 1]))
                && (end == declaration.size() || !isWordChar(declaration[end])))
                return true;
        }
    }
    return false;
}

bool HookCensus::writeIsFor(size_t hook, const Write& write) const
{
    return writeIsFor(hooks_[hook], declared_[hook], write);
}

// Decides whether a write found by name belongs to this hook. In doubt the answer is yes, so a
// hook is called unfilled only when no write could be its own. A bare write in the hook's own
// class gets no here, as derivesHere looks at bases; isFilled and isWrittenIn handle that case
// themselves.
bool HookCensus::writeIsFor(const Hook& hook, const Declared& declared, const Write& write) const
{
    // Written bare, it is a member of the class whose code this is: one derived from the hook's.
    if (write.bare)
        return derivesHere(write.file, declared.ownerLast);
    if (write.receiver.empty())
        return true;
    // Other members of the same name that this file could write too.
    std::vector<const Declared*> rivals;
    // The hook at hand is left out by comparing addresses, so callers must pass the elements
    // stored in the vectors, not copies of them.
    for (const auto* list : { &hooks_, &fields_ }) {
        const auto& others = list == &hooks_ ? declared_ : fieldDeclared_;
        for (size_t other = 0; other < list->size(); ++other)
            if (&(*list)[other] != &hook && (*list)[other].name == hook.name && &others[other] != &declared
                && (*list)[other].owner != hook.owner && reaches(write.file, others[other].header))
                rivals.push_back(&others[other]);
    }
    if (rivals.empty())
        return true;
    // Say Menu and Dialog both have onClose, and a file reaching both has "Menu menu;" and
    // "menu.onClose = f". For Menu's hook this gives true. For Dialog's it gives false, then the
    // loop below finds that the rival Menu fits, and the write is refused.
    if (declaresAs(write.file, write.receiver, declared.ownerTail))
        return true;
    // When the receiver is declared as one of the others, the write is theirs.
    for (const Declared* other : rivals)
        if (declaresAs(write.file, write.receiver, other->ownerTail))
            return false;
    return true;
}

// Looks for one piece of evidence that something under src gives the hook a value, and stops at
// the first. What counts depends on the kind: writes, addresses and braced lists for members,
// qualified mentions for setters, calls for free functions.
bool HookCensus::isFilled(size_t hook) const
{
    const Hook& found = hooks_[hook];
    const Declared& declared = declared_[hook];
    if (declared.hasDefault)
        return true;
    // A use counts when its file includes the header and lies outside the class's own files.
    // Without the second part a class that only passes its hook around would seem to fill it.
    const auto counts = [&](size_t file) {
        return (declared.ownFillsCount || !isOwnFile(hook, file)) && reaches(file, declared.header);
    };
    switch (found.kind) {
    case Hook::Kind::member:
    case Hook::Kind::contextField: {
        const auto writes = writes_.find(found.name);
        if (writes != writes_.end())
            for (const auto& write : writes->second) {
                if (write.clearing)
                    continue;
                if (counts(write.file) && writeIsFor(hook, write))
                    return true;
                // A class that fills its own member in its own code gives it a value, unless it
                // only copies one out, or stores what a function of its own was given and
                // nobody calls that function (a constructor always runs).
                if (!write.passesOn && declared.ownerTail.find(':') == std::string::npos && isOwnFile(hook, write.file)
                    && (!write.storesParameter || write.function.empty() || write.function == declared.ownerLast
                        || isCalled(write.function, declared.header)))
                    return true;
            }
        // Code that takes "&Room::onClose" may assign through the pointer later, where the name no
        // longer appears, so the address itself is taken as filling.
        const auto mentions = mentions_.find(found.name);
        if (mentions != mentions_.end())
            for (const auto& mention : mentions->second)
                if (mention.address && mention.qualifier == declared.ownerLast && counts(mention.file))
                    return true;
        const auto lists = braced_.find(declared.ownerLast);
        // A member at position 2 needs three values, hence "greater than". With position at -1 the
        // lists are not asked at all, and the cast to size_t below would otherwise make it huge.
        if (declared.position >= 0 && lists != braced_.end())
            for (const auto& list : lists->second)
                if (list.values > static_cast<size_t>(declared.position) && counts(list.file) && listIsOf(hook, list))
                    return true;
        if (declared.position >= 0)
            for (const auto& [container, list] : appended_)
                if (list.values > static_cast<size_t>(declared.position) && counts(list.file)
                    && declaresAs(list.file, container, declared.ownerLast))
                    return true;
        return false;
    }
    case Hook::Kind::setter: {
        // From outside, naming the setter with its class is enough. In the class's own files it
        // must be its address, which is handed to someone who calls it; the definition there also
        // names it with its class and proves nothing.
        const auto mentions = mentions_.find(found.name);
        if (mentions != mentions_.end())
            for (const auto& mention : mentions->second)
                if (mention.qualifier == declared.ownerLast
                    && (counts(mention.file) || (mention.address && isOwnFile(hook, mention.file))))
                    return true;
        // A class may call its own setter by the bare name in its source file. Headers are left
        // out of this.
        const auto calls = bareCalls_.find(found.name);
        if (calls != bareCalls_.end())
            for (size_t file : calls->second)
                if (!files_[file].header && isOwnFile(hook, file))
                    return true;
        return false;
    }
    case Hook::Kind::function: {
        // calls_ holds the declaration and the definition too. They stand in the header and the
        // source of the same name, which counts excludes as own files, so what remains comes from
        // others.
        const auto calls = calls_.find(found.name);
        if (calls != calls_.end())
            for (size_t file : calls->second)
                if (counts(file))
                    return true;
        return false;
    }
    case Hook::Kind::field:
    case Hook::Kind::memberFunction:
        return true; // not hooks: testOnlyFields() and unreached() judge them
    }
    return false;
}

std::vector<Hook> HookCensus::unfilled() const
{
    std::vector<Hook> found;
    for (size_t hook = 0; hook < hooks_.size(); ++hook)
        if (!isFilled(hook))
            found.push_back(hooks_[hook]);
    // hooks_ has the setters and context fields after the members, so the result is put in the
    // order of files and lines for reading.
    std::sort(found.begin(), found.end(), [](const Hook& a, const Hook& b) {
        return std::tie(a.file, a.line, a.name) < std::tie(b.file, b.line, b.name);
    });
    return found;
}

// Answers for the maps given to it, so testOnlyFields can ask about src and about the tests with
// the same rules. Clearing values count here, unlike in isFilled: setting a field to 0 also
// changes it from its default.
bool HookCensus::isWrittenIn(size_t field, const std::unordered_map<std::string, std::vector<Write>>& writes,
    const std::unordered_map<std::string, std::vector<Write>>& touches, bool tests) const
{
    const Hook& hook = fields_[field];
    const Declared& declared = fieldDeclared_[field];
    for (const auto* map : { &writes, &touches }) {
        const auto found = map->find(hook.name);
        if (found == map->end())
            continue;
        for (const auto& write : found->second) {
            // A test handing a field to a function looks at it ("EXPECT_EQ(a, r.field)").
            if (!reaches(write.file, declared.header) || (tests && write.argument))
                continue;
            // The class's own code writes its member bare, in its own files or in those of the
            // header declaring it.
            const bool own = isOwnFile(declared, write.file)
                || (files_[write.file].folder == files_[declared.header].folder
                    && files_[write.file].stem == files_[declared.header].stem);
            if ((write.bare && !tests && own) || writeIsFor(hook, declared, write))
                return true;
        }
    }
    // Mentions and braced lists are kept for src alone, so they must not speak for the tests.
    if (tests)
        return false;
    const auto mentions = mentions_.find(hook.name);
    if (mentions != mentions_.end())
        for (const auto& mention : mentions->second)
            if (mention.address && mention.qualifier == declared.ownerLast && reaches(mention.file, declared.header))
                return true;
    if (declared.position >= 0) {
        const auto lists = braced_.find(declared.ownerLast);
        if (lists != braced_.end())
            for (const auto& list : lists->second)
                if (list.values > static_cast<size_t>(declared.position) && reaches(list.file, declared.header)
                    && listIsOf(hook, declared, list))
                    return true;
        for (const auto& [container, list] : appended_)
            if (list.values > static_cast<size_t>(declared.position) && reaches(list.file, declared.header)
                && declaresAs(list.file, container, declared.ownerLast))
                return true;
    }
    return false;
}

// Reports a field that src reads and leaves at its default while a test changes it, which means
// that the tests run a case the program cannot reach by itself.
std::vector<Hook> HookCensus::testOnlyFields() const
{
    std::set<std::string> hooks; // a render context's field is judged as a hook
    for (const auto& hook : hooks_)
        hooks.insert(hook.key());
    std::vector<Hook> found;
    for (size_t field = 0; field < fields_.size(); ++field) {
        const Hook& hook = fields_[field];
        if (hooks.count(hook.key()))
            continue;
        const size_t header = fieldDeclared_[field].header;
        // Read: named anywhere in reach but its declaration.
        int named = 0;
        // words_ holds src files only. The declaration gives one occurrence, so with a single read
        // the sum is 2 and passes, while a field that is declared and not used again stays at 1
        // and is not reported.
        const auto words = words_.find(hook.name);
        if (words != words_.end())
            for (const auto& [file, count] : words->second)
                if (reaches(file, header))
                    named += count;
        if (named > 1 && !isWrittenIn(field, writes_, touches_, false)
            && isWrittenIn(field, testWrites_, testTouches_, true))
            found.push_back(hook);
    }
    return found;
}

// Calls from the tests do not count, as callSites_ holds those of src once the constructor is
// done. Taking the function's address counts as a call, because it may be run through the pointer.
std::vector<Hook> HookCensus::uncalledInlineFunctions() const
{
    std::vector<Hook> found;
    for (size_t function = 0; function < inlineFunctions_.size(); ++function) {
        const Hook& hook = inlineFunctions_[function];
        const std::string name = hook.name.substr(0, hook.name.size() - 2);
        const size_t header = inlineHeaders_[function];
        bool called = false;
        const auto sites = callSites_.find(name);
        if (sites != callSites_.end())
            for (size_t file : sites->second)
                called = called || reaches(file, header);
        const auto mentions = mentions_.find(name);
        if (mentions != mentions_.end())
            for (const auto& mention : mentions->second)
                called = called || (mention.address && reaches(mention.file, header));
        if (!called)
            found.push_back(hook);
    }
    return found;
}

namespace {
// "A::B<int>::f(int) const" → { "A", "B", "f" }; empty for what is no plain function of a
// named scope (a lambda, a function's local class, an operator).
std::vector<std::string> scopesOf(const std::string& demangled)
{
    std::string text = demangled;
    // Copies of a function carry a suffix such as " [clone .cold]". More than one can follow,
    // hence the loop; each erase cuts to the end of the text.
    for (size_t clone; (clone = text.rfind(" [clone")) != std::string::npos;)
        text.erase(clone);
    // The parameters: the bracket closing last, back to the one opening it.
    const size_t closeParams = text.rfind(')');
    if (closeParams == std::string::npos)
        return {};
    // Counts back from the last closing bracket, so brackets inside the parameters, as in "f(void
    // (*)(int))", do not end the search early, and a trailing const is left behind.
    int depth = 0;
    size_t openParams = std::string::npos;
    for (size_t i = closeParams + 1; i-- > 0;) {
        if (text[i] == ')')
            ++depth;
        else if (text[i] == '(' && --depth == 0) {
            openParams = i;
            break;
        }
    }
    if (openParams == std::string::npos)
        return {};
    std::vector<std::string> scopes(1);
    bool plain = true;
    depth = 0;
    for (size_t i = 0; i < openParams; ++i) {
        const char c = text[i];
        // A bracket other than "<" marks the name as not plain only at depth 0. Inside template
        // arguments it belongs to a type and is dropped with them.
        if (c == '<' || c == '(' || c == '{' || c == '[') {
            // Template arguments are dropped; "(anonymous namespace)" and "{lambda()#1}" are no plain scope.
            plain = plain && (c == '<' || depth > 0);
            ++depth;
        } else if (c == '>' || c == ')' || c == '}' || c == ']') {
            --depth;
        } else if (depth == 0 && c == ':' && i + 1 < openParams && text[i + 1] == ':') {
            scopes.emplace_back();
            ++i;
        } else if (depth == 0 && c == ' ') {
            // A template function's return type stands before its name.
            scopes.assign(1, "");
            // What was seen so far belonged to the return type, so its verdict is dropped with it.
            // In "void A::B<int>::f(int)" the space clears "void", and A, B and f remain.
            plain = true;
        } else if (depth == 0) {
            scopes.back() += c;
        }
    }
    if (!plain)
        return {};
    // A last check that what is left are real names. An empty scope, an operator or a stray
    // character empties the whole result, and the callers then pass the function over.
    for (const auto& scope : scopes) {
        if (scope.empty() || startsWith(scope, "operator") || !(isWordChar(scope[0]) || scope[0] == '~'))
            return {};
        for (char c : scope.substr(1))
            if (!isWordChar(c))
                return {};
    }
    return scopes;
}

// A function definition of a source file: its body and its name as written before the
// parameters ("Room::reached", "helper").
struct Definition {
    size_t begin;
    size_t end;
    int line;
    std::string chain;
};

// Works like functionBodies, but keeps the name with its qualifiers and the line. The line is that
// of the first word of the head, which for a definition spread over several lines comes before the
// brace.
std::vector<Definition> definitionsIn(const CodeText& text)
{
    const std::string& code = text.code();
    static const std::regex control(R"(^(?:\} ?)?(?:if|for|while|switch|catch|else|do|try)\b)");
    static const std::regex chainAtEnd(R"(((?:\w+ ?:: ?)*~? ?\w+) ?$)");
    std::vector<Definition> found;
    size_t statement = 0;
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == ';' || c == '}') {
            statement = i + 1;
            continue;
        }
        if (c != '{')
            continue;
        const size_t headStart = code.find_first_not_of(" \t\r\n", statement);
        const std::string head = squeezed(code.substr(statement, i - statement));
        statement = i + 1;
        const size_t paren = head.find('(');
        std::smatch match;
        // The chain is taken from the end of this text: "void Room :: enter" gives "Room ::
        // enter", and the spaces are removed afterwards so that it compares with names built from
        // scopes.
        const std::string name = paren == std::string::npos ? "" : head.substr(0, paren);
        if (paren == std::string::npos || head[0] == '[' || head.find("](") != std::string::npos
            || std::regex_search(head, control) || head.find('=') < paren
            || !std::regex_search(name, match, chainAtEnd))
            continue;
        const size_t close = closingBrace(code, i);
        std::string chain = match[1];
        chain.erase(std::remove(chain.begin(), chain.end(), ' '), chain.end());
        // A constructor's initializer list, between its parameters and its body, calls as
        // the body does: the definition's calls start after the parameter list.
        size_t begin = i;
        const size_t open = headStart == std::string::npos ? std::string::npos : code.find('(', headStart);
        // Without a bracket open is npos and the loop does not run, leaving begin at the brace. In
        // "Room(int a) : x_(make(a)) {" it stops at the bracket after a, so the call of make lies
        // inside the definition.
        for (size_t k = open, depth = 0; k < i; ++k) {
            if (code[k] == '(') {
                ++depth;
            } else if (code[k] == ')' && --depth == 0) {
                begin = k;
                break;
            }
        }
        found.push_back({ begin, close, text.lineOf(headStart == std::string::npos ? i : headStart), chain });
        i = close;
        statement = close + 1;
    }
    return found;
}

// "R::Room" ends with the scope "Room", but "R::BigRoom" does not, since the character before must
// be a colon.
bool endsWithScope(const std::string& qualified, const std::string& tail)
{
    return qualified.size() >= tail.size() && qualified.compare(qualified.size() - tail.size(), tail.size(), tail) == 0
        && (qualified.size() == tail.size() || qualified[qualified.size() - tail.size() - 1] == ':');
}
} // namespace

// Takes the demangled names of functions dropped from the program and of those kept, and returns
// the dropped member functions that nothing alive calls. Being dropped is not enough, as a
// function copied into its callers is dropped too. So the callers in its own file are looked up,
// and a function with a live caller is taken off the list, round by round.
std::vector<Hook> HookCensus::unreached(
    const std::vector<std::string>& droppedFunctions, const std::vector<std::string>& keptFunctions) const
{
    std::set<std::string> kept; // "Ns::Class::name" of every function kept
    for (const auto& function : keptFunctions) {
        const std::vector<std::string> scopes = scopesOf(function);
        std::string key;
        for (const auto& scope : scopes)
            key += (key.empty() ? "" : "::") + scope;
        if (!key.empty())
            kept.insert(key);
    }
    struct Candidate {
        std::string owner;
        std::string name;
        size_t file = SIZE_MAX;
        int line = 0;
        std::vector<std::string> callers; // the functions of its own file that call it, as written
        bool reached = false;
    };
    // Every dropped function by its class's last name and its own ("Room::reached"), and by its
    // own name alone for the free ones.
    std::multiset<std::string> dead;
    std::map<std::string, Candidate> candidates;
    for (const auto& dropped : droppedFunctions) {
        const std::vector<std::string> scopes = scopesOf(dropped);
        if (scopes.empty())
            continue;
        std::string owner;
        for (size_t i = 0; i + 1 < scopes.size(); ++i)
            owner += (owner.empty() ? "" : "::") + scopes[i];
        const std::string& name = scopes.back();
        // A destructor goes with its class's constructors.
        if (kept.count(owner + "::" + name) || name[0] == '~')
            continue;
        // The owner is no class found in a src header, so this is a free function or a class not
        // known here. It is remembered as dead, because it may be the caller of a candidate, but
        // it is not reported itself.
        if (!classNames_.count(owner)) {
            dead.insert(name);
            continue;
        }
        // Keyed by the last class name and the function name, as a source file may write the chain
        // with or without namespaces. A multiset gives each dropped overload an entry, while
        // emplace below keeps one candidate for them all.
        dead.insert(scopes[scopes.size() - 2] + "::" + name);
        candidates.emplace(owner + "::" + name, Candidate { owner, name, SIZE_MAX, 0, {}, false });
    }
    // Where each is defined, and which functions of that file call it.
    for (size_t file = 0; file < files_.size(); ++file) {
        if (files_[file].test)
            continue;
        const std::vector<Definition> definitions = definitionsIn(files_[file].text);
        const std::string& code = files_[file].text.code();
        for (const auto& definition : definitions) {
            // A definition without "::" names no class, so it cannot be matched to a candidate; it
            // still serves as a caller in the loop below.
            const size_t split = definition.chain.rfind("::");
            if (split == std::string::npos)
                continue;
            const std::string scope = definition.chain.substr(0, split);
            const std::string name = definition.chain.substr(split + 2);
            // The first definition that fits sets the file and line, and the test for SIZE_MAX
            // keeps later ones, such as overloads, from replacing it. The scope may be written
            // short: "Room::enter" fits the owner "R::Room".
            for (auto& [key, candidate] : candidates) {
                if (candidate.name != name || !endsWithScope(candidate.owner, scope) || candidate.file != SIZE_MAX)
                    continue;
                candidate.file = file;
                candidate.line = definition.line;
                // A constructor is called by its class's name: "Name(", "Name {", "make_shared<Name>(".
                const bool constructor = endsWithScope(candidate.owner, name);
                for (size_t at = code.find(name); at != std::string::npos; at = code.find(name, at + 1)) {
                    const size_t end = at + name.size();
                    const size_t next = code.find_first_not_of(" \t\r\n", end);
                    if ((at > 0 && isWordChar(code[at - 1])) || (end < code.size() && isWordChar(code[end]))
                        || next == std::string::npos
                        || !(code[next] == '(' || (constructor && (code[next] == '{' || code[next] == '>'))))
                        continue;
                    // The caller is the definition around the call. A function calling itself is
                    // left out, since recursion alone does not keep it alive.
                    for (const auto& caller : definitions)
                        if (caller.begin < at && at < caller.end && &caller != &definition)
                            candidate.callers.push_back(caller.chain);
                }
            }
        }
    }
    // A call in a header its source includes (a template's, or an inline function's) may have
    // been copied into the source: taken for reached, as nothing tells whether that caller stays.
    for (auto& [key, candidate] : candidates) {
        if (candidate.file == SIZE_MAX)
            continue;
        const bool constructor = endsWithScope(candidate.owner, candidate.name);
        const auto sites = callSites_.find(candidate.name);
        // Looks at the headers the defining file reaches and stops once the candidate is reached.
        // The candidate's own file is left out, its callers having been gathered above.
        for (size_t header = 0; header < files_.size() && !candidate.reached; ++header) {
            if (header == candidate.file || !files_[header].header || !reaches(candidate.file, header))
                continue;
            if (sites != callSites_.end()
                && std::find(sites->second.begin(), sites->second.end(), header) != sites->second.end())
                candidate.reached = true;
            if (!constructor)
                continue;
            // "make_shared<Name>(", "Name {": not in the header declaring the class.
            const auto& declaring = classesIn_.find(header);
            if (declaring != classesIn_.end()
                && std::find(declaring->second.begin(), declaring->second.end(), candidate.name)
                    != declaring->second.end())
                continue;
            const std::string& code = files_[header].text.code();
            for (size_t at = code.find(candidate.name); at != std::string::npos && !candidate.reached;
                 at = code.find(candidate.name, at + 1)) {
                const size_t end = at + candidate.name.size();
                const size_t next = code.find_first_not_of(" \t\r\n", end);
                candidate.reached = !(at > 0 && isWordChar(code[at - 1])) && next != std::string::npos
                    && std::string("(>{").find(code[next]) != std::string::npos;
            }
        }
    }
    // A caller that stays reaches what it calls, copied in or not; callers that are dropped
    // too leave it dead.
    const auto isDead = [&](const std::string& chain) {
        // Brings a chain to the form of the keys in dead: "R::Room::enter" is cut to
        // "Room::enter", while "Room::enter" and "helper" have no second "::" and are looked up as
        // they are.
        const size_t split = chain.rfind("::");
        const size_t scope = split == std::string::npos ? std::string::npos : chain.rfind("::", split - 1);
        return dead.count(scope == std::string::npos ? chain : chain.substr(scope + 2)) > 0;
    };
    // A candidate found reached leaves dead, which may bring its own callees to life in the next
    // round. If a live function calls b and b calls c, then b is reached first and c after it,
    // whatever their order in the map. The loop ends when a round changes nothing, and two dropped
    // functions that call only each other stay dead.
    for (bool changed = true; changed;) {
        changed = false;
        for (auto& [key, candidate] : candidates) {
            if (candidate.reached)
                continue;
            for (const auto& caller : candidate.callers)
                if (!isDead(caller)) {
                    candidate.reached = true;
                    const std::string scopes = candidate.owner.substr(
                        candidate.owner.rfind("::") == std::string::npos ? 0 : candidate.owner.rfind("::") + 2);
                    // Erases one entry, not all with this key, because a class of the same last
                    // name in another namespace may have a dropped function of that name as well.
                    const auto one = dead.find(scopes + "::" + candidate.name);
                    if (one != dead.end())
                        dead.erase(one);
                    changed = true;
                    break;
                }
        }
    }
    std::vector<Hook> found;
    // One without a body in src/ ("= default", or made by the compiler) cannot be told from
    // one copied into its callers: taken for reached.
    for (const auto& [key, candidate] : candidates)
        if (!candidate.reached && candidate.file != SIZE_MAX)
            found.push_back({ Hook::Kind::memberFunction, candidate.owner, candidate.name + "()",
                files_[candidate.file].path, candidate.line });
    std::sort(found.begin(), found.end(), [](const Hook& a, const Hook& b) {
        return std::tie(a.file, a.line, a.name) < std::tie(b.file, b.line, b.name);
    });
    return found;
}

std::string kindName(Hook::Kind kind)
{
    // Without a default label a compiler that warns about switches can point out a kind added
    // later. The return after the switch covers a value outside the enumeration.
    switch (kind) {
    case Hook::Kind::member:
        return "callable member";
    case Hook::Kind::setter:
        return "static setter";
    case Hook::Kind::function:
        return "setter function";
    case Hook::Kind::contextField:
        return "render context field";
    case Hook::Kind::field:
        return "field";
    case Hook::Kind::memberFunction:
        return "member function";
    }
    return "hook";
}

// Gives one line per finding, with file and line first. Fields and member functions come from
// other queries than unfilled and rest on other evidence, so they get wordings of their own; the
// remaining kinds share the last one.
std::string describe(const Hook& hook)
{
    const std::string where = hook.file + ":" + std::to_string(hook.line) + ": " + hook.key();
    if (hook.kind == Hook::Kind::field)
        return where + " (field) is read under src, written there by nothing but its default, and written by a test";
    if (hook.kind == Hook::Kind::memberFunction)
        return where + " (member function) is reached by nothing in the program";
    return hook.file + ":" + std::to_string(hook.line) + ": " + hook.key() + " (" + kindName(hook.kind)
        + ") is filled by nothing under src outside its own class";
}

} // namespace Census
