// Chooses SDL's sound driver (and the disk driver's output file) while it lives.
#pragma once

#include <string>

#include "support/ScopedEnvironment.h"

namespace TestSupport {

class AudioDriver {
public:
    explicit AudioDriver(const std::string& driver, const std::string& diskFile = {})
    {
        environment_.set("SDL_AUDIODRIVER", driver);
        if (diskFile.empty())
            environment_.keep("SDL_DISKAUDIOFILE");
        else
            environment_.set("SDL_DISKAUDIOFILE", diskFile);
    }

private:
    ScopedEnvironment environment_;
};

} // namespace TestSupport
