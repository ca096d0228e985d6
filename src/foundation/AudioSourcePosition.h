// Maps a position in output samples to the matching sample of an audio file,
// split into whole seconds of source samples (the audio cache keeps one block per second).
#pragma once

#include <cstdint>

namespace Cache {

class AudioSourcePosition {
public:
    // position: in output samples; offset: seconds into the file; speed: 1.0 normal, negative plays backwards.
    // With an offset a source position before the file's start is its first sample; without
    // one it stays negative (seconds and sampleInSecond truncated towards zero).
    // Throws System::Exception when a rate is 0 or offset/speed are not finite numbers.
    AudioSourcePosition(int64_t position, uint32_t outputRate, uint32_t sourceRate, double offset, double speed);

    int seconds = 0; // whole seconds of the source position
    uint32_t sourceRate = 0; // sample rate of the file
    int sampleInSecond = 0; // source sample within that second
    int fraction = 0; // remainder, in units of 1/outputRate of a source sample
    uint32_t outputRate = 0; // the rate samples are produced at
    uint32_t effectiveRate = 0; // source samples consumed per second of output
    bool reverse = false; // the object plays backwards
};

} // namespace Cache
