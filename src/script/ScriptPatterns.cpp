// The pattern matcher. Errors leave by the engine's unwinding (longjmp on the plain
// engine), so nothing here has a destructor: the match state is a plain struct on the
// stack and results are built in the state's own memory (ScriptStringBuilder).
#include "script/ScriptPatterns.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "script/LuaModule.h"
#include "script/RunBudget.h"
#include "script/ScriptPluginInstance.h"
#include "script/ScriptStringBuilder.h"

namespace Plugin {

namespace {

// Runs find, match, gmatch and gsub by backtracking over raw bytes; install() puts them into the
// script's string table. Apart from find's plain search, a call sets up a MatchState with begin()
// and tries match() at one start after another, with level and depth set back to 0 but steps
// running on. match() counts the nesting and hands over to matchItems(), which walks the pattern
// and calls match() again where a choice may have to be undone. The result is the end of the match
// or null; pushCaptures() or addReplacement() then produce the Lua values.
constexpr int maxCaptures = 32;
// Marks kept in Capture::length in place of a length; both are negative, so a real length, which
// is at least 0, cannot be taken for one.
constexpr std::ptrdiff_t captureUnfinished = -1;
constexpr std::ptrdiff_t capturePosition = -2;
// Nested pattern items (each a C call of the matcher): as many as the JIT engine allows.
constexpr int maxDepth = 200;
// Steps (pattern items tried, characters scanned) between two looks at the clock.
constexpr unsigned stepsPerLook = 1u << 16;
constexpr char escape = '%';
constexpr const char* specials = "^$*+?.([%-";

// A pointer into the subject with a length or one of the two marks above. Nothing is copied, so
// the subject string must stay reachable in the Lua state while captures are used.
struct Capture {
    const char* init;
    std::ptrdiff_t length;
};

struct MatchState {
    LuaModule* lua;
    lua_State* L;
    const char* sourceInit;
    const char* sourceEnd;
    // Captures opened so far on the path being tried, closed or not; entries from this index up
    // are stale.
    int level;
    int depth;
    unsigned steps;
    Capture capture[maxCaptures];
};

[[noreturn]] void fail(MatchState& ms, const char* text)
{
    ms.lua->luaL_error(ms.L, "%s", text);
    __builtin_unreachable();
}

// Looks at the budget once in 65536 steps. When the unsigned counter wraps the rhythm holds, since
// its range is a multiple of that number.
void step(MatchState& ms)
{
    if (++ms.steps % stepsPerLook == 0)
        RunBudget::check(ms.L);
}

// Tests byte c against class letter cl by fixed ASCII ranges, so the locale plays no part, and
// bytes from 128 up belong to no lower-case class but to every complement. Setting bit 0x20 folds
// 'D' to 'd': isClass('7', 'D') finds a digit and flips the result to false. A cl that is no class
// letter, as in "%.", stands for itself.
bool isClass(int c, int cl)
{
    bool result = false;
    switch (cl | 0x20) {
    case 'a':
        result = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        break;
    case 'c':
        result = c < 32 || c == 127;
        break;
    case 'd':
        result = c >= '0' && c <= '9';
        break;
    case 'l':
        result = c >= 'a' && c <= 'z';
        break;
    case 'p':
        result = (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126);
        break;
    case 's':
        result = c == ' ' || (c >= '\t' && c <= '\r');
        break;
    case 'u':
        result = c >= 'A' && c <= 'Z';
        break;
    case 'w':
        result = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        break;
    case 'x':
        result = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        break;
    case 'z':
        result = c == 0;
        break;
    default:
        return cl == c;
    }
    // An upper-case class letter is the complement.
    return (cl >= 'A' && cl <= 'Z') ? !result : result;
}

bool isDigit(int c) { return c >= '0' && c <= '9'; }

// Goes through unsigned char because plain char may be signed: a byte of 0xE9 has to compare as
// 233 in the ranges, not as -23.
unsigned char at(const char* p) { return static_cast<unsigned char>(*p); }

// The end of the single-character class that starts at p.
const char* classEnd(MatchState& ms, const char* p)
{
    switch (*p++) {
    case escape:
        if (*p == '\0')
            fail(ms, "malformed pattern (ends with '%')");
        return p + 1;
    case '[':
        if (*p == '^')
            ++p;
        // Looks for the bracket only after taking one character, so a "]" straight after "[" or
        // "[^" is a member: in "[]]" the second one closes the set.
        do {
            if (*p == '\0')
                fail(ms, "malformed pattern (missing ']')");
            if (*(p++) == escape && *p != '\0')
                ++p;
        } while (*p != ']');
        return p + 1;
    default:
        return p;
    }
}

// c against the set [ ... ] from p to its closing bracket ec.
bool inSet(int c, const char* p, const char* ec)
{
    // What a hit returns: false after '^', so that running out of members then means success.
    bool wanted = true;
    if (*(p + 1) == '^') {
        wanted = false;
        ++p;
    }
    while (++p < ec) {
        if (*p == escape) {
            ++p;
            if (isClass(c, at(p)))
                return wanted;
        } else if (*(p + 1) == '-' && p + 2 < ec) {
            // A range needs both ends inside the set: "[a-c]" spans a to c, while in "[a-]" the
            // place after the hyphen is the closing bracket, so both characters stand for
            // themselves.
            p += 2;
            if (at(p - 2) <= c && c <= at(p))
                return wanted;
        } else if (at(p) == c) {
            return wanted;
        }
    }
    return !wanted;
}

bool singleMatch(int c, const char* p, const char* ep)
{
    switch (*p) {
    case '.':
        return true;
    case escape:
        return isClass(c, at(p + 1));
    case '[':
        return inSet(c, p, ep - 1);
    default:
        return at(p) == c;
    }
}

const char* match(MatchState& ms, const char* s, const char* p);

// p stands after "%b", on the opening and closing characters. With "()" against "(a(b)c)d" the
// depth goes 1, 2, 1, 0 and the result is offset 7, just past the last ")".
const char* matchBalance(MatchState& ms, const char* s, const char* p)
{
    if (*p == '\0' || *(p + 1) == '\0')
        fail(ms, "unbalanced pattern");
    if (s >= ms.sourceEnd || *s != *p)
        return nullptr;
    const char open = *p;
    const char close = *(p + 1);
    int depth = 1;
    while (++s < ms.sourceEnd) {
        step(ms);
        if (*s == close) {
            if (--depth == 0)
                return s + 1;
        } else if (*s == open) {
            ++depth;
        }
    }
    return nullptr;
}

// ep points at the quantifier, so the rest of the pattern starts at ep + 1. For "a*ab" on "aaab"
// the run is 3 long and the rest fails after it; with a run of 2 it matches.
const char* maxExpand(MatchState& ms, const char* s, const char* p, const char* ep)
{
    std::ptrdiff_t i = 0;
    while (s + i < ms.sourceEnd && singleMatch(at(s + i), p, ep)) {
        step(ms);
        ++i;
    }
    // Tries the longest run first, then one shorter each time.
    for (; i >= 0; --i)
        if (const char* result = match(ms, s + i, ep + 1))
            return result;
    return nullptr;
}

// Takes the shortest run: the rest of the pattern is tried before another character is taken. It
// needs no step() of its own, as each match() call makes at least one.
const char* minExpand(MatchState& ms, const char* s, const char* p, const char* ep)
{
    for (;;) {
        if (const char* result = match(ms, s, ep + 1))
            return result;
        if (s < ms.sourceEnd && singleMatch(at(s), p, ep))
            ++s;
        else
            return nullptr;
    }
}

// Opens a capture and matches the rest of the pattern inside this call, so a failure can take the
// capture back by lowering level before another way is tried.
const char* startCapture(MatchState& ms, const char* s, const char* p, std::ptrdiff_t what)
{
    if (ms.level >= maxCaptures)
        fail(ms, "too many captures");
    ms.capture[ms.level].init = s;
    ms.capture[ms.level].length = what;
    ++ms.level;
    const char* result = match(ms, s, p);
    if (!result)
        --ms.level;
    return result;
}

// Closes the innermost capture still open: in "((a)b)" the first ")" closes capture 2 and the
// second closes capture 1. If the rest fails the mark is put back, because a backtracking caller
// may close the capture at another place.
const char* endCapture(MatchState& ms, const char* s, const char* p)
{
    int open = ms.level - 1;
    while (open >= 0 && ms.capture[open].length != captureUnfinished)
        --open;
    if (open < 0)
        fail(ms, "invalid pattern capture");
    ms.capture[open].length = s - ms.capture[open].init;
    const char* result = match(ms, s, p);
    if (!result)
        ms.capture[open].length = captureUnfinished;
    return result;
}

// Turns '1' into index 0. "%0" gives -1 and is an error, as is a capture still open, which has no
// length to compare yet.
int captureIndex(MatchState& ms, int digit)
{
    const int index = digit - '1';
    if (index < 0 || index >= ms.level || ms.capture[index].length == captureUnfinished)
        fail(ms, "invalid capture index");
    return index;
}

const char* matchCapture(MatchState& ms, const char* s, int digit)
{
    const Capture& capture = ms.capture[captureIndex(ms, digit)];
    // For a position capture the -2 turns into a huge unsigned number, so the size test below
    // fails and the reference never matches.
    const auto length = static_cast<std::size_t>(capture.length);
    if (static_cast<std::size_t>(ms.sourceEnd - s) >= length && std::memcmp(capture.init, s, length) == 0)
        return s + length;
    return nullptr;
}

// Plain items move s and p on within the loop, so a long plain pattern costs no depth; captures
// and quantifiers are what nests.
const char* matchItems(MatchState& ms, const char* s, const char* p)
{
    for (;;) {
        step(ms);
        switch (*p) {
        case '(':
            if (*(p + 1) == ')')
                return startCapture(ms, s, p + 2, capturePosition);
            return startCapture(ms, s, p + 1, captureUnfinished);
        case ')':
            return endCapture(ms, s, p + 1);
        case '\0':
            return s;
        case escape:
            if (*(p + 1) == 'b') {
                s = matchBalance(ms, s, p + 2);
                if (!s)
                    return nullptr;
                p += 4;
                continue;
            }
            if (*(p + 1) == 'f') {
                p += 2;
                if (*p != '[')
                    fail(ms, "missing '[' after '%f' in pattern");
                const char* ep = classEnd(ms, p);
                // The frontier test: the character before must lie outside the set and the next
                // one inside. The start of the subject counts as a zero byte, and s does not move.
                const int previous = s == ms.sourceInit ? 0 : at(s - 1);
                // At the end of the subject the next character is its terminating zero.
                if (inSet(previous, p, ep - 1) || !inSet(at(s), p, ep - 1))
                    return nullptr;
                p = ep;
                continue;
            }
            if (isDigit(at(p + 1))) {
                s = matchCapture(ms, s, at(p + 1));
                if (!s)
                    return nullptr;
                p += 2;
                continue;
            }
            break;
        case '$':
            if (*(p + 1) == '\0')
                return s == ms.sourceEnd ? s : nullptr;
            break;
        default:
            break;
        }
        const char* ep = classEnd(ms, p);
        // False at the end of the subject, where '?', '*' and '-' can still succeed without taking
        // a character.
        const bool matched = s < ms.sourceEnd && singleMatch(at(s), p, ep);
        switch (*ep) {
        case '?':
            if (matched)
                if (const char* result = match(ms, s + 1, ep + 1))
                    return result;
            p = ep + 1;
            continue;
        case '*':
            return maxExpand(ms, s, p, ep);
        case '+':
            return matched ? maxExpand(ms, s + 1, p, ep) : nullptr;
        case '-':
            return minExpand(ms, s, p, ep);
        default:
            if (!matched)
                return nullptr;
            ++s;
            p = ep;
            continue;
        }
    }
}

const char* match(MatchState& ms, const char* s, const char* p)
{
    if (++ms.depth > maxDepth)
        fail(ms, "pattern too complex");
    const char* result = matchItems(ms, s, p);
    --ms.depth;
    return result;
}

void begin(MatchState& ms, LuaModule& lua, lua_State* L, const char* subject, std::size_t length)
{
    ms.lua = &lua;
    ms.L = L;
    ms.sourceInit = subject;
    ms.sourceEnd = subject + length;
    ms.level = 0;
    ms.depth = 0;
    ms.steps = 0;
}

// Capture i (the whole match s..e when the pattern has none).
void pushCapture(MatchState& ms, int i, const char* s, const char* e)
{
    LuaModule& lua = *ms.lua;
    if (i >= ms.level) {
        if (i != 0)
            fail(ms, "invalid capture index");
        lua.lua_pushlstring(ms.L, s, static_cast<std::size_t>(e - s));
        return;
    }
    const Capture& capture = ms.capture[i];
    if (capture.length == captureUnfinished)
        fail(ms, "unfinished capture");
    if (capture.length == capturePosition)
        lua.lua_pushinteger(ms.L, capture.init - ms.sourceInit + 1);
    else
        lua.lua_pushlstring(ms.L, capture.init, static_cast<std::size_t>(capture.length));
}

// find passes null for s and e because it has already pushed the positions: without captures that
// adds 0 values, while match, gmatch and gsub get the whole match as 1 value.
int pushCaptures(MatchState& ms, const char* s, const char* e)
{
    const int count = (ms.level == 0 && s) ? 1 : ms.level;
    if (!ms.lua->lua_checkstack(ms.L, count))
        fail(ms, "too many captures");
    for (int i = 0; i < count; ++i)
        pushCapture(ms, i, s, e);
    return count;
}

// An integer argument, or fallback when it is absent; numbers out of range are clamped
// (the engines' own conversion of them is undefined).
std::ptrdiff_t integerArgument(LuaModule& lua, lua_State* L, int index, std::ptrdiff_t fallback)
{
    if (lua.lua_type(L, index) <= Lua::typeNil)
        return fallback;
    const double value = lua.luaL_checknumber(L, index);
    constexpr double bound = 9007199254740992.0; // 2^53
    if (std::isnan(value))
        return 0;
    return static_cast<std::ptrdiff_t>(std::fmax(-bound, std::fmin(bound, value)));
}

// A start position from 1 (negative: from the end) as an offset into length bytes.
std::size_t startOffset(std::ptrdiff_t position, std::size_t length)
{
    const auto size = static_cast<std::ptrdiff_t>(length);
    // With length 5, -1 becomes 5 and so offset 4; -9 becomes -3 and so offset 0; 10 is cut to
    // offset 5, the end, where an empty match is still possible.
    if (position < 0)
        position += size + 1;
    if (position < 1)
        return 0;
    return position - 1 > size ? length : static_cast<std::size_t>(position - 1);
}

int findOrMatch(lua_State* L, bool find)
{
    LuaModule* lua = ScriptPluginInstance::currentModule();
    if (!lua)
        return 0;
    std::size_t subjectLength = 0;
    std::size_t patternLength = 0;
    const char* subject = lua->luaL_checklstring(L, 1, &subjectLength);
    const char* pattern = lua->luaL_checklstring(L, 2, &patternLength);
    const std::size_t start = startOffset(integerArgument(*lua, L, 3, 1), subjectLength);
    if (find && (lua->lua_toboolean(L, 4) || !std::strpbrk(pattern, specials))) {
        // A plain search: linear whatever the text.
        const void* found = memmem(subject + start, subjectLength - start, pattern, patternLength);
        if (!found) {
            lua->lua_pushnil(L);
            return 1;
        }
        const std::ptrdiff_t offset = static_cast<const char*>(found) - subject;
        lua->lua_pushinteger(L, offset + 1);
        lua->lua_pushinteger(L, offset + static_cast<std::ptrdiff_t>(patternLength));
        return 2;
    }
    // The anchor is taken off here, since matchItems would read '^' as an ordinary character; its
    // effect is that the loop below ends after one start.
    const bool anchored = *pattern == '^';
    if (anchored)
        ++pattern;
    MatchState ms;
    begin(ms, *lua, L, subject, subjectLength);
    const char* s = subject + start;
    // The end of the subject is tried as a start too, so a pattern such as "x*" can match nothing
    // there.
    do {
        ms.level = 0;
        ms.depth = 0;
        if (const char* end = match(ms, s, pattern)) {
            if (!find)
                return pushCaptures(ms, s, end);
            lua->lua_pushinteger(L, s - subject + 1);
            lua->lua_pushinteger(L, end - subject);
            return pushCaptures(ms, nullptr, nullptr) + 2;
        }
    } while (s++ < ms.sourceEnd && !anchored);
    lua->lua_pushnil(L);
    return 1;
}

int find(lua_State* L) { return findOrMatch(L, true); }

int matchFunction(lua_State* L) { return findOrMatch(L, false); }

// The iterator of gmatch: upvalues subject, pattern and the offset to go on from.
int nextMatch(lua_State* L)
{
    LuaModule* lua = ScriptPluginInstance::currentModule();
    if (!lua)
        return 0;
    std::size_t subjectLength = 0;
    const char* subject = lua->lua_tolstring(L, Lua::upvalueIndex(1), &subjectLength);
    const char* pattern = lua->lua_tolstring(L, Lua::upvalueIndex(2), nullptr);
    const auto offset = static_cast<std::size_t>(lua->lua_tointeger(L, Lua::upvalueIndex(3)));
    MatchState ms;
    begin(ms, *lua, L, subject, subjectLength);
    // An empty match at the end leaves an offset past it, which skips this loop and ends the
    // iteration: on "ab", "x*" matches at 0, 1 and 2 and leaves 3.
    for (const char* s = subject + offset; s <= ms.sourceEnd; ++s) {
        ms.level = 0;
        ms.depth = 0;
        if (const char* end = match(ms, s, pattern)) {
            // An empty match moves on by one, or the next call would find it again.
            lua->lua_pushinteger(L, (end - subject) + (end == s ? 1 : 0));
            lua->lua_replace(L, Lua::upvalueIndex(3));
            return pushCaptures(ms, s, end);
        }
    }
    return 0;
}

int gmatch(lua_State* L)
{
    LuaModule* lua = ScriptPluginInstance::currentModule();
    if (!lua)
        return 0;
    // The check also turns a number into a string in its place on the stack, so the iterator finds
    // strings in both upvalues.
    lua->luaL_checklstring(L, 1, nullptr);
    lua->luaL_checklstring(L, 2, nullptr);
    lua->lua_settop(L, 2);
    lua->lua_pushinteger(L, 0);
    lua->lua_pushcclosure(L, nextMatch, 3);
    return 1;
}

const char* typeName(int type)
{
    static const char* const names[]
        = { "nil", "boolean", "userdata", "number", "string", "table", "function", "userdata", "thread" };
    return type >= 0 && type <= Lua::typeThread ? names[type] : "no value";
}

// The replacement text (argument 3) for the match s..e: "%0" to "%9" stand for captures.
void addReplacementText(MatchState& ms, ScriptStringBuilder& out, const char* s, const char* e)
{
    LuaModule& lua = *ms.lua;
    std::size_t length = 0;
    const char* text = lua.lua_tolstring(ms.L, 3, &length);
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] != escape) {
            out.append(text + i, 1);
            continue;
        }
        // A "%" at the very end takes the terminating zero, as the engines do.
        ++i;
        if (!isDigit(at(text + i))) {
            out.append(text + i, 1);
        } else if (text[i] == '0') {
            out.append(s, static_cast<std::size_t>(e - s));
        } else {
            // Without captures "%1" gives the whole match, as pushCapture allows for index 0; a
            // digit beyond the captures raises an error.
            pushCapture(ms, text[i] - '1', s, e);
            std::size_t captured = 0;
            const char* value = lua.lua_tolstring(ms.L, -1, &captured);
            out.append(value, captured);
            // Popped only after the append, because value points into the string on the stack.
            lua.lua_settop(ms.L, -2);
        }
    }
}

void addReplacement(MatchState& ms, ScriptStringBuilder& out, const char* s, const char* e)
{
    LuaModule& lua = *ms.lua;
    lua_State* L = ms.L;
    const int type = lua.lua_type(L, 3);
    if (type == Lua::typeNumber || type == Lua::typeString) {
        addReplacementText(ms, out, s, e);
        return;
    }
    if (type == Lua::typeFunction) {
        lua.lua_pushvalue(L, 3);
        const int count = pushCaptures(ms, s, e);
        lua.lua_call(L, count, 1);
    } else {
        // The table is looked up by the first capture, or by the whole match when there are no
        // captures.
        pushCapture(ms, 0, s, e);
        lua.lua_gettable(L, 3);
    }
    if (!lua.lua_toboolean(L, -1)) {
        // false or nil keeps the match as it is.
        lua.lua_settop(L, -2);
        out.append(s, static_cast<std::size_t>(e - s));
        return;
    }
    if (!lua.lua_isstring(L, -1))
        lua.luaL_error(L, "invalid replacement value (a %s)", typeName(lua.lua_type(L, -1)));
    std::size_t length = 0;
    const char* value = lua.lua_tolstring(L, -1, &length);
    out.append(value, length);
    lua.lua_settop(L, -2);
}

int gsub(lua_State* L)
{
    LuaModule* lua = ScriptPluginInstance::currentModule();
    if (!lua)
        return 0;
    std::size_t subjectLength = 0;
    const char* subject = lua->luaL_checklstring(L, 1, &subjectLength);
    const char* pattern = lua->luaL_checklstring(L, 2, nullptr);
    const int type = lua->lua_type(L, 3);
    // The default is the most matches there can be, one at each offset from 0 to the end: "abc"
    // with an empty pattern has 4.
    const std::ptrdiff_t most = integerArgument(*lua, L, 4, static_cast<std::ptrdiff_t>(subjectLength) + 1);
    if (type != Lua::typeNumber && type != Lua::typeString && type != Lua::typeFunction && type != Lua::typeTable)
        return lua->luaL_error(L, "bad argument #3 to 'gsub' (string/function/table expected)");
    // Pads with nil or cuts to four values, so that the steps below start from a known stack top.
    lua->lua_settop(L, 4);
    const bool anchored = *pattern == '^';
    if (anchored)
        ++pattern;
    ScriptStringBuilder out(*lua, L, subjectLength);
    MatchState ms;
    begin(ms, *lua, L, subject, subjectLength);
    const char* s = subject;
    std::ptrdiff_t count = 0;
    while (count < most) {
        ms.level = 0;
        ms.depth = 0;
        const char* end = match(ms, s, pattern);
        if (end) {
            ++count;
            addReplacement(ms, out, s, end);
        }
        // After an empty match one character is copied and passed, or the loop would stay in
        // place: "abc" with an empty pattern and the replacement "-" gives "-a-b-c-".
        if (end && end > s)
            s = end;
        else if (s < ms.sourceEnd)
            out.append(s++, 1);
        else
            break;
        if (anchored)
            break;
    }
    out.append(s, static_cast<std::size_t>(ms.sourceEnd - s));
    out.push();
    lua->lua_pushinteger(L, count);
    return 2;
}

} // namespace

// Overwrites entries in the engine's own string table instead of making a new one, so calls
// written as s:find(...) reach these functions too wherever the strings' metatable points to that
// table. The stack is left as it was found.
void ScriptPatterns::install(LuaModule& lua, lua_State* L)
{
    lua.lua_getfield(L, Lua::globalsIndex, "string");
    if (lua.lua_type(L, -1) != Lua::typeTable) {
        lua.lua_settop(L, -2);
        return;
    }
    const std::pair<const char*, Lua::CFunction> functions[]
        = { { "find", find }, { "match", matchFunction }, { "gmatch", gmatch }, { "gsub", gsub } };
    for (const auto& [name, function] : functions) {
        lua.lua_pushcclosure(L, function, 0);
        lua.lua_setfield(L, -2, name);
    }
    // The old name of gmatch, on the engine that still has it.
    lua.lua_getfield(L, -1, "gfind");
    const bool hasOldName = lua.lua_type(L, -1) != Lua::typeNil;
    lua.lua_settop(L, -2);
    if (hasOldName) {
        lua.lua_pushcclosure(L, gmatch, 0);
        lua.lua_setfield(L, -2, "gfind");
    }
    lua.lua_settop(L, -2);
}

} // namespace Plugin
