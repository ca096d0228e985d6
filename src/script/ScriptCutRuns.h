// Plugin::ScriptCutRuns: the script runs that were cut for their time. Every redraw of the
// same frame would run such a script again for its whole budget, holding a render worker
// each time; it is not run again for that frame until the script, its settings or the
// project change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Plugin {

class ScriptCutRuns {
public:
    struct Run {
        std::uint64_t engine = 0; // the serial of the engine the script runs on
        const void* owner = nullptr; // the effect or the movement's item, null for neither
        int frame = 0;
        std::size_t text = 0; // the chunk's hash, settings written into its prefix included
        std::size_t settings = 0; // the hash of the settings handed over as fields
        std::uint64_t edits = 0; // the project's edit count when it ran

        bool operator==(const Run&) const = default;
    };

    // Runs remembered at most: the oldest are forgotten first.
    static constexpr std::size_t capacity = 64;

    static bool contains(const Run& run);
    static void add(const Run& run);
    // The message of a run not started again, after the one of the cut.
    static std::string skippedText();
};

} // namespace Plugin
