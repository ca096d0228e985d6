/*
 * Keeps distinct runs in a queue guarded by one mutex and finds them by comparing all their
 * fields. Adding a known run does not renew its place, and a 65th distinct run pushes out the
 * oldest.
 */
#include "script/ScriptCutRuns.h"

#include <algorithm>
#include <deque>
#include <mutex>

#include "script/RunBudget.h"

namespace Plugin {

namespace {

std::mutex mutex;
std::deque<ScriptCutRuns::Run> runs;

} // namespace

bool ScriptCutRuns::contains(const Run& run)
{
    std::lock_guard lock(mutex);
    return std::find(runs.begin(), runs.end(), run) != runs.end();
}

void ScriptCutRuns::add(const Run& run)
{
    std::lock_guard lock(mutex);
    if (std::find(runs.begin(), runs.end(), run) != runs.end())
        return;
    runs.push_back(run);
    if (runs.size() > capacity)
        runs.pop_front();
}

std::string ScriptCutRuns::skippedText()
{
    return RunBudget::interruptedText() + "; not run again for this frame until it or the project changes";
}

} // namespace Plugin
