// Text pane editing aids.
#include "ui/settings/TextTagEditor.h"

#include <cerrno>
#include <cwchar>
#include <regex>

#include "foundation/StringHelper.h"

namespace Component {
namespace {

// Edits tagged text by character index: tags are found by scanning outward from a position, split
// into comma-separated fields, and their signed numbers rewritten in place. Wrapping a selection
// builds on these steps, putting a tag on each side or reusing those already there, then changing
// the two by opposite amounts. Each insertion or rewrite moves the indices behind it, so the order
// of edits and the correction of the selection belong together. The word list reader stands apart
// and only turns bytes into menu entries.
bool isControl(wchar_t c) { return c < 0x20; }

// The fields of a tag: [start, end) of each, after the kind letter up to ">".
std::vector<std::pair<int, int>> fieldsOf(const std::wstring& text, const TextTagEditor::Tag& tag)
{
    std::vector<std::pair<int, int>> fields;
    // Skips the opening bracket and the kind letter. A tag without a kind starts past its close
    // and has no fields, while a kind with nothing after it has one empty field.
    int start = tag.open + 2;
    if (start > tag.close)
        return fields;
    // Runs up to and including the closing bracket, which ends the last field as a comma ends the
    // others. For a tag at 0 holding p+1,-2 the fields are [2, 4) and [5, 7).
    for (int i = start; i <= tag.close; ++i) {
        if (i == tag.close || text[size_t(i)] == L',') {
            fields.emplace_back(start, i);
            start = i + 1;
        }
    }
    return fields;
}

// Tells whether the whole text is one of the known tag kinds, which decides what insertText
// selects. A match has at least three characters, so the selection start + 2 to start + length - 1
// is never reversed.
bool isControlTag(const std::wstring& text)
{
    static const std::wregex pattern(L"^<[#@srwcp?].*>$");
    return std::regex_match(text, pattern);
}

} // namespace

std::optional<TextTagEditor::Tag> TextTagEditor::findTag(const std::wstring& text, int position)
{
    const int length = int(text.size());
    if (position < 0 || position >= length)
        return std::nullopt;
    int open = -1;
    for (int i = position; i >= 0; --i) {
        const wchar_t c = text[size_t(i)];
        // A closing bracket met on the way left means position lies behind a finished tag. The one
        // at position itself is let through, so a tag is also found from its own last character;
        // the scan to the right treats the opening bracket likewise.
        if (isControl(c) || (c == L'>' && i != position))
            break;
        if (c == L'<') {
            open = i;
            break;
        }
    }
    if (open < 0)
        return std::nullopt;
    for (int i = position; i < length; ++i) {
        const wchar_t c = text[size_t(i)];
        if (isControl(c) || (c == L'<' && i != position))
            break;
        if (c == L'>') {
            const wchar_t kind = open + 1 < i ? text[size_t(open + 1)] : 0;
            return Tag { open, i, kind };
        }
    }
    return std::nullopt;
}

void TextTagEditor::insertAt(State& state, int position, const std::wstring& text)
{
    state.text.insert(size_t(position), text);
}

void TextTagEditor::insertText(State& state, const std::wstring& text, const std::wstring& closing)
{
    int start = state.caret;
    // The closing text goes in first, at the far end, because inserting at the start would shift
    // selectionEnd. Without a selection the closing text is dropped.
    if (state.hasSelection()) {
        start = state.selectionStart;
        if (!closing.empty())
            insertAt(state, state.selectionEnd, closing);
    }
    insertAt(state, start, text);
    const int length = int(text.size());
    if (isControlTag(text)) {
        // Leaves the tag's value selected so that typing replaces it: a five-character tag s20
        // inserted at 4 selects [6, 8), the "20".
        state.selectionStart = start + 2;
        state.selectionEnd = start + length - 1;
    } else {
        state.selectionStart = start;
        state.selectionEnd = start + length;
    }
    state.caret = state.selectionEnd;
}

int TextTagEditor::adjustTagValue(std::wstring& text, wchar_t kind, int field, int delta, int position)
{
    auto tag = findTag(text, position);
    if (!tag || tag->kind != kind)
        return 0;
    const auto fields = fieldsOf(text, *tag);
    if (field < 0 || size_t(field) >= fields.size())
        return 0;
    const auto [start, end] = fields[size_t(field)];
    const std::wstring value = text.substr(size_t(start), size_t(end - start));
    // Only a signed value is relative and can be nudged; a plain number is left as it is, and the
    // result 0 then also means that nothing was changed.
    if (value.empty() || (value[0] != L'+' && value[0] != L'-'))
        return 0;
    // wcstoll sets errno on overflow but does not clear it, so an old ERANGE would reject a good
    // number.
    errno = 0;
    wchar_t* stop = nullptr;
    const long long number = std::wcstoll(value.c_str(), &stop, 10);
    if (stop != value.c_str() + value.size() || errno == ERANGE || value.size() < 2)
        return 0;
    const long long result = number + delta;
    // The sign is written even for zero and above, or the next nudge would refuse the field. "+9"
    // with delta 1 becomes "+10" and returns 1; "+5" with delta -7 becomes "-2" and returns 0.
    const std::wstring written = (result < 0 ? L"" : L"+") + std::to_wstring(result);
    text.replace(size_t(start), size_t(end - start), written);
    return int(written.size()) - int(value.size());
}

// Changes the tag before the selection by deltas and the one after it by their negatives, so the
// text behind is not affected. Moving "b" in "abc" by 1, -2 puts p+1,-2 before it and p-1,+2 after
// it; repeating the move finds these tags and adds to them. The empty tag must have as many signed
// fields as there are deltas.
bool TextTagEditor::wrapSelection(State& state, wchar_t kind, const std::wstring& empty, const int* deltas, int fields)
{
    if (!state.hasSelection())
        return false;
    // A tag of the kind right before the selection is reused, else one is put there.
    const int before = state.selectionStart - 1;
    auto tagBefore = before >= 0 && state.text[size_t(before)] == L'>' ? findTag(state.text, before) : std::nullopt;
    if (!tagBefore || tagBefore->kind != kind) {
        // The new tag lies in front of the selection, so both ends move by its length before
        // selectionEnd is used to look for the tag behind.
        insertAt(state, state.selectionStart, empty);
        state.selectionStart += int(empty.size());
        state.selectionEnd += int(empty.size());
    }
    const int after = state.selectionEnd;
    auto tagAfter = after < int(state.text.size()) && state.text[size_t(after)] == L'<' ? findTag(state.text, after)
                                                                                        : std::nullopt;
    if (!tagAfter || tagAfter->kind != kind)
        insertAt(state, state.selectionEnd, empty);
    for (int field = 0; field < fields; ++field) {
        // The position selectionStart - 1 is the closing bracket of the tag in front. A number
        // that grows or shrinks moves that bracket, so the selection is corrected after each field
        // to keep the next call on the same tag.
        const int change = adjustTagValue(state.text, kind, field, deltas[field], state.selectionStart - 1);
        state.selectionStart += change;
        state.selectionEnd += change;
    }
    // These edits lie behind the selection and leave its indices valid, so the returned length
    // change is not needed.
    for (int field = 0; field < fields; ++field)
        adjustTagValue(state.text, kind, field, -deltas[field], state.selectionEnd);
    state.caret = state.selectionEnd;
    return true;
}

bool TextTagEditor::moveSelection(State& state, int dx, int dy)
{
    const int deltas[] = { dx, dy };
    return wrapSelection(state, L'p', L"<p+0,+0>", deltas, 2);
}

bool TextTagEditor::resizeSelection(State& state, int delta)
{
    const int deltas[] = { delta };
    return wrapSelection(state, L's', L"<s+0>", deltas, 1);
}

TextTagEditor::MenuTarget TextTagEditor::menuTarget(const std::wstring& text, int caret)
{
    MenuTarget target;
    // A caret directly before an opening bracket is still outside the tag and gets the word list.
    if (caret < 0 || caret >= int(text.size()) || text[size_t(caret)] == L'<')
        return target;
    auto tag = findTag(text, caret);
    if (!tag)
        return target;
    const auto fields = fieldsOf(text, *tag);
    for (size_t n = 0; n < fields.size(); ++n) {
        const auto [start, end] = fields[n];
        // The end counts as inside, so a caret just after the last character of a value still
        // belongs to it. With two six-digit colours in a tag at 0, caret 8 picks the field [2, 8)
        // and caret 9 the field [9, 15).
        if (caret < start || caret > end)
            continue;
        // Colours are the first two fields of a # tag; a font is the first field of an @ tag or
        // the second of an s tag. Other fields keep the word list.
        const bool color = tag->kind == L'#' && n <= 1;
        const bool font = (tag->kind == L'@' && n == 0) || (tag->kind == L's' && n == 1);
        if (color || font) {
            target.kind = color ? MenuTarget::Kind::color : MenuTarget::Kind::font;
            target.fieldStart = start;
            target.fieldEnd = end;
        }
        break;
    }
    return target;
}

std::vector<TextTagEditor::Word> TextTagEditor::parseWordList(std::string_view bytes)
{
    std::vector<Word> words;
    const auto unescape = [](std::wstring text) {
        // Turns a written backslash and n into a line break, going on after each replacement.
        for (size_t at = text.find(L"\\n"); at != std::wstring::npos; at = text.find(L"\\n", at + 1))
            text.replace(at, 2, L"\n");
        return text;
    };
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos)
            end = bytes.size();
        std::string_view line = bytes.substr(start, end - start);
        start = end + 1;
        // Removes the carriage return of files with CRLF line ends, which would otherwise end up
        // in the last field.
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.remove_suffix(1);
        if (line.empty() || line.front() == ';')
            continue;
        std::vector<std::string_view> fields;
        size_t from = 0;
        while (true) {
            const size_t bar = line.find('|', from);
            fields.push_back(line.substr(from, bar == std::string_view::npos ? std::string_view::npos : bar - from));
            if (bar == std::string_view::npos)
                break;
            from = bar + 1;
        }
        // A line needs at least a label and a text; a third field is the closing text and further
        // ones are ignored.
        if (fields.size() < 2)
            continue;
        Word word;
        word.label = System::toWide(std::string(fields[0]));
        word.text = unescape(System::toWide(std::string(fields[1])));
        if (fields.size() >= 3)
            word.closing = unescape(System::toWide(std::string(fields[2])));
        words.push_back(std::move(word));
    }
    return words;
}

} // namespace Component
