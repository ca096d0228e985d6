// Points the settings and data folders (and so the path variables) at a fresh
// temporary folder for one test, and puts everything back afterwards.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/FileName.h"
#include "foundation/FileNameProbe.h"
#include "foundation/StringHelper.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

namespace TestSupport {

class TempDataFolders {
public:
    TempDataFolders()
    {
        environment_.set("XDG_CONFIG_HOME", configHome());
        environment_.set("XDG_DATA_HOME", dataHome());
        environment_.keep("VETREL2_APP_INSTALL");
        System::FileNameProbe::resetVariableList();
    }
    ~TempDataFolders()
    {
        environment_.restore();
        System::FileNameProbe::resetVariableList();
    }
    TempDataFolders(const TempDataFolders&) = delete;
    TempDataFolders& operator=(const TempDataFolders&) = delete;

    const TempFolder& root() const { return root_; }
    std::string configHome() const { return root_.file("config"); }
    std::string dataHome() const { return root_.file("data"); }

private:
    TempFolder root_ { "vetrel2-folders" };
    ScopedEnvironment environment_;
};

// The folder of the user's language files (%Language%), made when missing.
inline std::string languageFolder()
{
    std::wstring folder = L"%Language%";
    System::FileName::expandVariable(folder);
    std::filesystem::create_directories(folder);
    return System::toNarrow(folder);
}

// A language file of that name (with its ending) in the user's language folder.
inline void writeLanguageFile(const std::string& name, const std::string& text)
{
    std::ofstream(languageFolder() + "/" + name, std::ios::binary) << text;
}

} // namespace TestSupport
