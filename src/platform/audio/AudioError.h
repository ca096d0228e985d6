// The failure of a sound-device call: which call failed, its library code and text.
#pragma once

#include "platform/os/CallError.h"

namespace Platform::Audio {

class AudioError : public Os::CallError {
public:
    using CallError::CallError;
};

} // namespace Platform::Audio
