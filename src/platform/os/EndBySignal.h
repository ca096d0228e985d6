// Platform::Os::endBySignal: ends the process the way the signal's default action would,
// even where the program installed a handler for it or blocks it. A parent (a shell, a
// test runner, a crash reporter) then sees the signal as the cause, not an exit code.
#pragma once

namespace Platform::Os {

// Safe inside a signal handler: only async-signal-safe calls. Should the default action
// not end the process (a signal whose default is to be ignored), it exits with 128 + the
// signal's number, the code a shell reports for that signal.
[[noreturn]] void endBySignal(int signal);

} // namespace Platform::Os
