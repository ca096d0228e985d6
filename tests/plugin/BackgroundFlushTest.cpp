// A long write's flush on a thread of its own: a flush that fails is not lost.
#include "plugin/BackgroundFlush.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/Exception.h"
#include "foundation/File.h"

TEST(BackgroundFlush, AFailedFlushIsThrownWhenItStops)
{
    // The system cannot flush a device file: every flush of it fails as a failing disk's does.
    System::File file;
    file.open(System::FilePath(L"/dev/null"), System::File::modeWriteOpenAlways);
    Plugin::BackgroundFlush flush(file, 16);
    file.write("0123456789abcdef", 16);
    flush.written(16);
    try {
        flush.stop();
        FAIL() << "the failed flush must be reported";
    } catch (const System::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("flushAndRelease"), std::string::npos) << e.what();
    }
    // Reported once: the writer has it, and a second stop has nothing more.
    EXPECT_NO_THROW(flush.stop());
}
