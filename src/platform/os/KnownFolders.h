// Where the program lies and the per-user base folders of the desktop (XDG).
// Results are absolute UTF-8 paths without a trailing '/'; an empty result means
// failure with errno set.
#pragma once

#include <string>

namespace Platform::Os {

// The running program's file (/proc/self/exe) and its folder.
std::string programFile();
std::string programFolder();

// $XDG_CONFIG_HOME, or ~/.config when it is unset, empty or not absolute.
std::string configHome();
// $XDG_DATA_HOME, or ~/.local/share likewise.
std::string dataHome();
// $HOME, or the user database's home folder when HOME is unset.
std::string homeFolder();

} // namespace Platform::Os
