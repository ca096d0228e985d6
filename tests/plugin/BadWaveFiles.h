// Bad sound files a user may give the program, each made in a folder (most from the 16-bit
// fixture), with the words of the reason the WAVE reader refuses it for.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace TestSupport {

// One way a sound file can be bad. The maker runs when a test calls it with its own folder; it
// puts there whatever the case needs and returns the path, which for the missing file names
// nothing on disk.
struct BadWaveFile {
    const char* name;
    std::function<std::string(const TempFolder& folder)> make; // the file's path
    const char* reason;
};

inline std::vector<BadWaveFile> badWaveFiles()
{
    // Each call of the maker reads the fixture afresh and changes that copy, so the cases cannot
    // affect one another. The name is captured as a bare pointer, so it must be a string literal
    // or otherwise outlive the maker.
    const auto fromFixture = [](const char* name, std::function<void(std::string&)> change) {
        return [name, change](const TempFolder& folder) {
            std::string bytes = readFile(std::string(VETREL2_FIXTURES) + "/media/pcm16.wav");
            change(bytes);
            return folder.write(name, bytes);
        };
    };
    // Overwrites two bytes in place and never lengthens the string, so at + 2 must lie inside it.
    // The 8-bit case uses "fmt " + 22: 8 bytes of chunk header, then 14 bytes of body, reach the
    // bits per sample.
    const auto put16 = [](std::string& s, size_t at, uint16_t v) { std::memcpy(s.data() + at, &v, 2); };
    return {
        { "missing", [](const TempFolder& folder) { return folder.file("missing.wav"); }, "No such file or directory" },
        { "a folder",
            [](const TempFolder& folder) {
                // The path ends in .wav like the others, so the refusal has to come from opening
                // or reading it, not from its name.
                std::filesystem::create_directories(folder.file("folder.wav"));
                return folder.file("folder.wav");
            },
            "Is a directory" },
        { "empty", [](const TempFolder& folder) { return folder.write("empty.wav", ""); }, "invalid RIFF file." },
        { "header cut short", fromFixture("cut.wav", [](std::string& s) { s.resize(20); }),
            "invalid RIFF chunk size." },
        { "wrong magic", fromFixture("magic.wav", [](std::string& s) { s.replace(0, 4, "RIFX"); }),
            "invalid RIFF file." },
        { "another RIFF form", fromFixture("form.wav", [](std::string& s) { s.replace(8, 4, "AVI "); }),
            "WAVE chunk not found." },
        { "no sound in it",
            fromFixture("silent.wav", [](std::string& s) { std::memset(s.data() + s.find("data") + 4, 0, 4); }),
            "no audio data." },
        { "8-bit samples", fromFixture("8bit.wav", [put16](std::string& s) { put16(s, s.find("fmt ") + 22, 8); }),
            "unsupported wav sample format." },
    };
}

} // namespace TestSupport
