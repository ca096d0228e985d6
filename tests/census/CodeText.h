// A C++ file as the hook census reads it: only the code, with what cannot declare or fill
// a hook blanked out.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace Census {

class CodeText {
public:
    // Comments, the insides of string and character literals and preprocessor lines become
    // spaces; newlines stay, so an offset still finds its line. The names of the file's
    // #include lines are kept aside.
    explicit CodeText(const std::string& source);

    // Throws std::runtime_error when the file cannot be read: a census that skipped a
    // file would pass for the wrong reason.
    static CodeText read(const std::filesystem::path& file);

    const std::string& code() const { return code_; }
    const std::vector<std::string>& includes() const { return includes_; }
    // 1-based line of an offset into code().
    int lineOf(size_t offset) const;

private:
    void takePreprocessorLine(size_t& at);
    void blankLiteral(size_t& at, char quote);
    void blankRawString(size_t& at);

    std::string code_;
    std::vector<std::string> includes_;
    std::vector<size_t> lineStarts_;
};

} // namespace Census
