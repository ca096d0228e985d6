// The key name table and its completion from system.conf.
#include "foundation/KeyNameTable.h"

#include <mutex>
#include <unordered_map>

#include "foundation/StringHelper.h"

namespace System {

std::unordered_map<int, std::wstring> KeyNameTable::builtinNames()
{
    std::unordered_map<int, std::wstring> names { { 0, L"" }, { 8, L"BackSpace" }, { 9, L"Tab" }, { 13, L"Enter" },
        { 32, L"Space" }, { 45, L"Insert" }, { 46, L"Delete" }, { 36, L"Home" }, { 35, L"End" }, { 33, L"PageUp" },
        { 34, L"PageDown" }, { 38, L"↑" }, { 40, L"↓" }, { 37, L"←" }, { 39, L"→" }, { 111, L"/ (NumPad)" },
        { 106, L"* (NumPad)" }, { 109, L"- (NumPad)" }, { 107, L"+ (NumPad)" }, { 110, L". (NumPad)" } };
    // emplace never replaces an entry, so the names listed above would win over these loops if a
    // code appeared in both.
    for (int c = 'A'; c <= 'Z'; ++c)
        names.emplace(c, std::wstring(1, static_cast<wchar_t>(c)));
    for (int d = 0; d <= 9; ++d) {
        names.emplace('0' + d, std::to_wstring(d));
        // The number pad digits are codes 96 to 105, apart from the main row's '0' to '9'.
        names.emplace(96 + d, std::to_wstring(d) + L" (NumPad)");
    }
    // F1 is 112 and F12 is 123.
    for (int f = 1; f <= 12; ++f)
        names.emplace(111 + f, L"F" + std::to_wstring(f));
    return names;
}

std::unordered_map<int, std::wstring>& KeyNameTable::table()
{
    static std::unordered_map<int, std::wstring> names = builtinNames();
    return names;
}

const std::wstring* KeyNameTable::find(int code)
{
    // The pointer leads into the table itself, so a later addKeyCodes() for the same code changes
    // the text it points to.
    const auto found = table().find(code);
    return found == table().end() ? nullptr : &found->second;
}

void KeyNameTable::addKeyCodes(const IniFile::SectionRef& section)
{
    for (const auto& [key, value] : section) {
        int code = 0;
        if (!IniFile::parseInt(key, code) || value.text.empty())
            continue;
        // Assignment replaces a built-in name. A key of 4161 (0x1041) keeps only 0x041, which is
        // 65, and so renames the A key.
        table()[code & 0xFFF] = System::toWide(value.text);
    }
}

} // namespace System
