// The recent projects, kept in the history file of the user's settings folder.
#pragma once

#include "edit/FileHistory.h"

namespace Edit {

class ProjectHistory : public FileHistory {
public:
    // The store is "%AppData%/history.ini" unless another file is named.
    explicit ProjectHistory(std::wstring file = L"%AppData%/history.ini");

    // Keys 1..100 of the section "project", in order; an entry that is not UTF-8 is skipped,
    // and a file that cannot be read ends the reading quietly.
    void load() override;
    // Writes the list anew; errors are logged and otherwise ignored.
    void save() override;

private:
    std::wstring file_;
};

} // namespace Edit
