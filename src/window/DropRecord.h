// What a file drag over a toolkit window carries to the receiver under the pointer.
#pragma once

#include <string>
#include <vector>

namespace Window {

struct DropRecord {
    std::vector<std::wstring> files;
    int x = 0; // client coordinates of the window
    int y = 0;
    bool accept = false; // set when the receiver takes the files
};

} // namespace Window
