// The key/value store behind every text configuration and data file: sections of
// key=value lines, typed reads with located errors, and the CR LF line writer.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/File.h"

namespace System {

class IniFile {
public:
    // One value as it stood after the first '=', with the place it came from.
    struct VALUE {
        std::string text;
        IniFile* file = nullptr; // null for the shared empty value
        const VALUE* parent = nullptr; // the value this one was split from
        int line = 0; // 1-based line it was read from; 0 when made in memory

        // Plain forms throw on an empty or malformed text; forms with a default
        // give the default for an empty text and throw only on a malformed one.
        int toInt() const;
        int toInt(int defaultValue) const;
        float toFloat() const;
        float toFloat(float defaultValue) const;
        double toDouble() const;
        // Both forms refuse a text that is not well-formed UTF-8.
        std::wstring toString() const;
        std::wstring toString(const std::wstring& defaultValue) const;
        // r, g, b, a in 0..1 from RRGGBB or RRGGBBAA (blanks around ignored).
        std::array<float, 4> toRGBA() const;
        std::array<float, 4> toRGBA(const std::array<float, 4>& defaultValue) const;

        // Pieces cut at every delimiter (empty pieces kept); errors on a piece name this value's
        // key. The pieces point back to this value, which must outlive them.
        std::vector<VALUE> split(const char* delimiter) const;
        std::vector<std::string> splitComma() const;

        // "file=<path>(line n) section=<s> key=<k>" as far as known; line 0 uses the value's own line.
        std::wstring describe(int lineNumber = 0) const;
    };

    using Section = std::unordered_map<std::string, VALUE>;
    using SectionMap = std::unordered_map<std::string, Section>;

    // A read-only view of one section; a missing section is the shared empty one.
    class SectionRef {
    public:
        SectionRef(const std::string* name, const Section* keys)
            : name_(name)
            , keys_(keys)
        {
        }
        const std::string& name() const { return *name_; }
        bool empty() const { return keys_->empty(); }
        // The value, or the shared empty value when the key is missing.
        const VALUE& find(const std::string& key) const;
        // The value; a missing key throws "ini file parameter undefined.".
        const VALUE& getValue(const std::string& key) const;
        // " section=<name> key=<key>"
        std::wstring describe(const std::string& key) const;
        Section::const_iterator begin() const { return keys_->begin(); }
        Section::const_iterator end() const { return keys_->end(); }

    private:
        const std::string* name_;
        const Section* keys_;
    };

    // Line writer for whole files, CR LF line ends. The text goes to a temporary
    // file beside the target; close() puts it in place of the old file in one
    // step, so a failed save leaves the old file as it was.
    class Save {
    public:
        // path is taken as it is: its variables were expanded where it was received.
        explicit Save(const FilePath& path);
        // The same text into memory, appended to text (a copy written elsewhere later).
        explicit Save(std::string& text);
        // Without close(), a file being abandoned by an exception is thrown away;
        // otherwise it is put in place and a failure is only logged.
        ~Save();
        Save(const Save&) = delete;
        Save& operator=(const Save&) = delete;

        void writeSection(std::string_view name);
        void writeValue(std::string_view key, std::string_view text);
        void writeValue(std::string_view key, std::wstring_view text);
        // Writes what is left and replaces the target; throws when that fails.
        void close();

    private:
        void writeText(std::string_view text);
        void flush();

        File file_;
        std::string buffer_;
        std::string* memory_ = nullptr;
        int uncaught_ = 0;
    };

    IniFile();
    // Saves to the remembered path when marked modified.
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // Reads a file (its path already expanded). Without merge the store is
    // emptied first and the path remembered; with merge existing keys are kept.
    // A missing file reads as empty. A file that exists but cannot be read is logged,
    // and the store then never saves itself over it when destroyed.
    // ansi: the file is in the legacy code page (CP932) instead of UTF-8.
    void loadFile(const std::wstring& path, bool merge = false, bool ansi = false);
    // Parses a UTF-8 text with the same grammar, adding to what is there.
    void loadMemory(const char* text);
    // The same for a whole file's bytes: only LF ends a line, so a NUL byte is text of its
    // line and never ends the file early.
    void loadText(std::string_view text);
    // Writes the whole store; the old file survives any failure, which is thrown.
    void saveFile(const std::wstring& path);

    // The value, creating the section and an empty key when missing.
    VALUE& getValue(const std::string& section, const std::string& key);
    SectionRef getSection(const std::string& name) const;
    // The section "<name>.<index>".
    SectionRef getIndexedSection(const char* name, int index) const;

    const SectionMap& sections() const { return sections_; }
    SectionMap& sections() { return sections_; }
    const std::wstring& path() const { return path_; }
    bool isModified() const { return modified_; }
    void setModified(bool modified) { modified_ = modified; }

    // Number rules of every typed read (C locale whatever the process locale):
    // leading white space and a sign allowed, trailing characters ignored.
    static bool parseInt(std::string_view text, int& value);
    // RRGGBB or RRGGBBAA with blanks around; false for any other shape.
    static bool parseRGBA(const std::string& text, std::array<float, 4>& colour);
    static bool parseFloat(std::string_view text, float& value);
    static bool parseDouble(std::string_view text, double& value);

    // The shared empty value returned for a missing key; never written.
    static const VALUE& emptyValue();

private:
    struct Source;
    void parse(std::string_view text, const Source& source);

    SectionMap sections_;
    std::wstring path_;
    bool modified_ = false;
    bool unreadable_ = false;
};

} // namespace System
