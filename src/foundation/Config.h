// Settings held by their owners: typed values declared once with their key and default
// in one ini section, loaded when their owner is built and written back when it goes.
#pragma once

#include <string>
#include <vector>

#include "foundation/IniFile.h"

namespace System::Config {

class Group;

// One setting: a key and the operations that move its value to and from the store.
class Parameter {
public:
    Parameter(Group& group, const char* key);
    virtual ~Parameter() = default;
    Parameter(const Parameter&) = delete;
    Parameter& operator=(const Parameter&) = delete;

    const char* key() const { return key_; }
    // Sets the value from a stored one; a value that does not fit gives the default.
    virtual void parse(const IniFile::VALUE& value) = 0;
    // The value as stored text (UTF-8).
    virtual std::string format() const = 0;
    virtual void reset() = 0;

private:
    const char* key_;
};

// A setting that holds its value: the default until its group is loaded. Read it as a T
// (or through get() where a conversion is not enough), write it by assignment.
template <typename T> class Value : public Parameter {
public:
    Value(Group& group, const char* key, T defaultValue)
        : Parameter(group, key)
        , value_(defaultValue)
        , default_(std::move(defaultValue))
    {
    }
    Value& operator=(T value)
    {
        value_ = std::move(value);
        return *this;
    }
    const T& get() const { return value_; }
    operator const T&() const { return value_; }
    void reset() override { value_ = default_; }

protected:
    T value_;
    T default_;
};

// Decimal in the store; anything that is not a 32-bit decimal gives the default.
class Int : public Value<int> {
public:
    using Value::Value;
    using Value::operator=;
    void parse(const IniFile::VALUE& value) override;
    std::string format() const override;
};

// Six decimals in the store (120 is written 120.000000), always with a '.'.
class Float : public Value<float> {
public:
    using Value::Value;
    using Value::operator=;
    void parse(const IniFile::VALUE& value) override;
    std::string format() const override;
};

// UTF-8 in the store; an empty stored text is an empty string, not the default.
class String : public Value<std::wstring> {
public:
    using Value::Value;
    using Value::operator=;
    // Lets a setting be compared with a literal, which the string's own templates refuse.
    friend bool operator==(const String& setting, const std::wstring& text) { return setting.get() == text; }
    void parse(const IniFile::VALUE& value) override;
    std::string format() const override;
};

// The parameters of one section of the main settings store, in declaration order.
// A null section disables loading and saving.
class Group {
public:
    explicit Group(const char* section);
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;

    const char* section() const { return section_; }
    void add(Parameter& parameter) { parameters_.push_back(&parameter); }

    // Every value from the store: the stored one, or the default when the section,
    // the key or a usable value is missing.
    void load(const IniFile& store);
    // Every value into the store, creating the section and keys that are missing.
    void save(IniFile& store) const;

private:
    const char* section_;
    std::vector<Parameter*> parameters_;
};

// Loads a group from a store when it is built and saves it back when it goes.
// An owner declares it after the group's settings: it is then built once they all
// exist and destroyed before any of them, and an owner whose construction fails
// before this point saves nothing.
class Binding {
public:
    Binding(Group& group, IniFile& store);
    ~Binding();
    Binding(const Binding&) = delete;
    Binding& operator=(const Binding&) = delete;

private:
    Group& group_;
    IniFile& store_;
};

} // namespace System::Config
