// Base operations of an opened media file.
#include "plugin/InputFile.h"

#include <cmath>

#include "foundation/Exception.h"

namespace Plugin {

// Supplies default reads that throw, so a reader overrides those for the streams it has, and maps
// times to frames.
std::shared_ptr<Media::ImageBuffer> InputFile::readVideo(int32_t)
{
    throw System::Exception("Plugin::InputFile::readVideo", "not implement.");
}

std::shared_ptr<Media::AudioBlockBuffer> InputFile::readAudio(int32_t)
{
    throw System::Exception("Plugin::InputFile::readAudio", "not implement.");
}

int32_t InputFile::timeToFrame(double seconds)
{
    // With rate 30000 and scale 1001, 2 seconds gives 59.94, so frame 60. A zero scale gives frame
    // 0.
    const double exact = scale != 0 ? double(rate) * seconds / double(scale) : 0.0;
    const long frame = std::lround(exact);
    if (frame > long(frameCount) - 1)
        return frameCount > 0 ? frameCount - 1 : 0;
    return frame < 0 ? 0 : int32_t(frame);
}

} // namespace Plugin
