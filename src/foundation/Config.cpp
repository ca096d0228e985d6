// Typed settings and their groups.
#include "foundation/Config.h"

#include <charconv>
#include <exception>

#include "foundation/StringHelper.h"

namespace System::Config {

// The group keeps this object's address, so a parameter must stay where it was built and be alive
// whenever its group loads or saves. The key pointer is kept as it is, without copying the text.
Parameter::Parameter(Group& group, const char* key)
    : key_(key)
{
    // The derived part does not exist yet, so the group may only store the address here; parse(),
    // format() and reset() are still pure virtual.
    group.add(*this);
}

void Int::parse(const IniFile::VALUE& value)
{
    if (!IniFile::parseInt(value.text, value_))
        reset();
}

std::string Int::format() const { return std::to_string(value_); }

void Float::parse(const IniFile::VALUE& value)
{
    if (!IniFile::parseFloat(value.text, value_))
        reset();
}

std::string Float::format() const
{
    // printf's "%f", but independent of the process locale.
    char buffer[400];
    // 400 bytes are ample: the largest float, about 3.4e38, needs 39 integer digits, a sign, a
    // point and six decimals, 47 characters in all. to_chars writes no terminator, so the string
    // ends at result.ptr.
    auto result
        = std::to_chars(buffer, buffer + sizeof(buffer), static_cast<double>(value_), std::chars_format::fixed, 6);
    return std::string(buffer, result.ptr);
}

void String::parse(const IniFile::VALUE& value) { value_ = toWide(value.text); }

std::string String::format() const { return toNarrow(value_); }

Group::Group(const char* section)
    : section_(section)
{
}

void Group::load(const IniFile& store)
{
    if (!section_)
        return;
    auto found = store.sections().find(section_);
    if (found == store.sections().end()) {
        for (Parameter* parameter : parameters_)
            parameter->reset();
        return;
    }
    for (Parameter* parameter : parameters_) {
        // The try sits inside the loop so that one value that throws falls back to its own default
        // and the rest still load.
        try {
            auto key = found->second.find(parameter->key());
            if (key == found->second.end())
                parameter->reset();
            else
                parameter->parse(key->second);
        } catch (const std::exception&) {
            parameter->reset();
        }
    }
}

void Group::save(IniFile& store) const
{
    if (!section_)
        return;
    // The right side of an assignment is evaluated first, so a format() that throws leaves its
    // entry untouched.
    for (const Parameter* parameter : parameters_)
        store.getValue(section_, parameter->key()).text = parameter->format();
}

Binding::Binding(Group& group, IniFile& store)
    : group_(group)
    , store_(store)
{
    group_.load(store_);
}

Binding::~Binding()
{
    // An exception that left a destructor would end the program.
    try {
        group_.save(store_);
    } catch (const std::exception&) {
        // Only running out of memory can get here; the store keeps what it had.
    }
}

} // namespace System::Config
