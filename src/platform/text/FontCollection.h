// The installed font families, read once from the font configuration: each family's
// names by language and its faces (file, weight, style, stretch).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Platform::Text {

struct FaceRecord {
    std::string file;
    int index = 0; // the face's index in a collection file
    int weight = 400; // 1 … 999, 400 regular, 700 bold
    bool italic = false;
    int stretch = 5; // 1 … 9, 5 normal
    // The face's own family names as (language, name); the most specific name of a
    // language comes last (a weight beyond regular and bold makes a family of its own).
    std::vector<std::pair<std::string, std::string>> names;
};

struct FamilyRecord {
    // (language, name) pairs; languages are like "en", "ja".
    std::vector<std::pair<std::string, std::string>> names;
    std::vector<FaceRecord> faces;
};

class FontCollection {
public:
    // Families in a stable order (by their first name), faces by weight then style.
    static const std::vector<FamilyRecord>& systemFamilies();
    // The name of a language, or empty; a language "ja-JP" also matches "ja".
    static std::string findName(
        const std::vector<std::pair<std::string, std::string>>& names, const std::string& language, bool last = false);
};

} // namespace Platform::Text
