// The editing aids of the text pane as plain operations on a text and its selection:
// inserting phrases and control tags, wrapping a selection in position and size tags
// and nudging their values, finding the tag field under the caret, and reading the word
// list. Control tags are "<" kind fields ">" on one line, fields separated by ",".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Component {

class TextTagEditor {
public:
    // A text with its selection [selectionStart, selectionEnd) and caret, in UTF-16 units.
    struct State {
        std::wstring text;
        int selectionStart = 0;
        int selectionEnd = 0;
        int caret = 0;
        bool hasSelection() const { return selectionStart < selectionEnd; }
    };
    // A tag: "<" at open, ">" at close; kind is the character after "<" (0 when none).
    struct Tag {
        int open = 0;
        int close = 0;
        wchar_t kind = 0;
    };
    // One entry of the word list: its label in the menu, the text inserted before the
    // selection and the text inserted after it (may be empty).
    struct Word {
        std::wstring label;
        std::wstring text;
        std::wstring closing;
        bool operator==(const Word&) const = default;
    };
    // What Ctrl+Space opens at the caret, and the tag field it fills.
    struct MenuTarget {
        enum class Kind { wordList, color, font } kind = Kind::wordList;
        int fieldStart = 0;
        int fieldEnd = 0;
    };

    // The tag around position, if any.
    static std::optional<Tag> findTag(const std::wstring& text, int position);
    // Inserts text (and closing after the selection), then selects the inside of an
    // inserted control tag or else the inserted text.
    static void insertText(State& state, const std::wstring& text, const std::wstring& closing);
    // Position tags around the selection moved by dx, dy (the text after it stays put).
    // False without a selection.
    static bool moveSelection(State& state, int dx, int dy);
    // Size tags around the selection changed by delta. False without a selection.
    static bool resizeSelection(State& state, int delta);
    // Adds delta to field n of the tag of that kind around position, when the field is
    // written with a sign; returns the change in text length.
    static int adjustTagValue(std::wstring& text, wchar_t kind, int field, int delta, int position);
    // The menu Ctrl+Space opens for the caret.
    static MenuTarget menuTarget(const std::wstring& text, int caret);
    // Reads a word list file's bytes (UTF-8 lines "label|text|closing").
    static std::vector<Word> parseWordList(std::string_view bytes);

private:
    static void insertAt(State& state, int position, const std::wstring& text);
    static bool wrapSelection(State& state, wchar_t kind, const std::wstring& empty, const int* deltas, int fields);
};

} // namespace Component
