// Chooses SDL's sound driver (and the disk driver's output file) while it lives.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace TestSupport {

class AudioDriver {
public:
    explicit AudioDriver(const std::string& driver, const std::string& diskFile = {})
        : driver_(saved("SDL_AUDIODRIVER"))
        , diskFile_(saved("SDL_DISKAUDIOFILE"))
    {
        setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
        if (!diskFile.empty())
            setenv("SDL_DISKAUDIOFILE", diskFile.c_str(), 1);
    }
    ~AudioDriver()
    {
        restore("SDL_AUDIODRIVER", driver_);
        restore("SDL_DISKAUDIOFILE", diskFile_);
    }
    AudioDriver(const AudioDriver&) = delete;
    AudioDriver& operator=(const AudioDriver&) = delete;

private:
    static std::optional<std::string> saved(const char* name)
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

    std::optional<std::string> driver_;
    std::optional<std::string> diskFile_;
};

} // namespace TestSupport
