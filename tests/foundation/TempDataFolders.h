// Points the settings and data folders (and so the path variables) at a fresh
// temporary folder for one test, and puts everything back afterwards.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "foundation/FileName.h"
#include "support/TempFolder.h"

namespace TestSupport {

class TempDataFolders {
public:
    TempDataFolders()
        : config_(save("XDG_CONFIG_HOME"))
        , data_(save("XDG_DATA_HOME"))
        , appInstall_(save("VETREL2_APP_INSTALL"))
    {
        setenv("XDG_CONFIG_HOME", configHome().c_str(), 1);
        setenv("XDG_DATA_HOME", dataHome().c_str(), 1);
        System::FileName::resetVariableList();
    }
    ~TempDataFolders()
    {
        restore("XDG_CONFIG_HOME", config_);
        restore("XDG_DATA_HOME", data_);
        restore("VETREL2_APP_INSTALL", appInstall_);
        System::FileName::resetVariableList();
    }
    TempDataFolders(const TempDataFolders&) = delete;
    TempDataFolders& operator=(const TempDataFolders&) = delete;

    const TempFolder& root() const { return root_; }
    std::string configHome() const { return root_.file("config"); }
    std::string dataHome() const { return root_.file("data"); }

private:
    static std::optional<std::string> save(const char* name)
    {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    static void restore(const char* name, const std::optional<std::string>& value)
    {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }

    TempFolder root_ { "vetrel2-folders" };
    std::optional<std::string> config_, data_, appInstall_;
};

} // namespace TestSupport
