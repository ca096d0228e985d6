// The whole-file writer's temporary names: made and recognised by the same rule, and
// nothing else taken for one of them.
#include <gtest/gtest.h>

#include "platform/os/TemporaryFiles.h"

namespace {

TEST(TemporaryFilesTest, NamesOfTheWriterAreRecognisedWithTheirProcess)
{
    EXPECT_EQ(Platform::Os::temporaryFileName("/a/p.vtp2", false, 4242, 7), "/a/p.vtp2.vetrel2-tmp-4242-7");
    EXPECT_EQ(Platform::Os::temporaryFileName("/a/p.vtp2", true, 4242, 7), "/a/.vetrel2-tmp-4242-7");
    EXPECT_EQ(Platform::Os::temporaryFileName("p.vtp2", true, 1, 0), "./.vetrel2-tmp-1-0");

    struct Case {
        const char* name;
        pid_t writer;
    };
    const Case cases[] = {
        { "p.vtp2.vetrel2-tmp-4242-7", 4242 },
        { ".vetrel2-tmp-12-0", 12 },
        { "a.vetrel2-tmp-1-2.vetrel2-tmp-33-4", 33 }, // a target whose own name holds the mark
        { "p.vtp2", 0 },
        { "p.vtp2.vetrel2-tmp-", 0 },
        { "p.vtp2.vetrel2-tmp-12", 0 },
        { "p.vtp2.vetrel2-tmp-12-", 0 },
        { "p.vtp2.vetrel2-tmp--3", 0 },
        { "p.vtp2.vetrel2-tmp-12-3x", 0 },
        { "p.vtp2.vetrel2-tmp-x12-3", 0 },
        { "p.vtp2.vetrel2-tmp-012-3", 0 }, // never written with a leading zero
        { "p.vtp2.vetrel2-tmp-12-03", 0 },
        { "p.vtp2.vetrel2-tmp-0-3", 0 },
        { "p.vtp2.vetrel2-tmp-99999999999-1", 0 },
        { ".vetrel2-tmp-", 0 },
        // Names a user gives files, which merely look temporary.
        { "notes.tmp-2024-01", 0 },
        { "clip.tmp-4000-1", 0 },
        { "p.vtp2.tmp-4242-7", 0 },
        { ".tmp-12-3", 0 },
        { "draft-tmp-12-3", 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Platform::Os::temporaryFileWriter(c.name), c.writer) << c.name;
}

} // namespace
