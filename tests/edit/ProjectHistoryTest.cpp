// The recent-project list read from its file.
#include "edit/ProjectHistory.h"

#include <gtest/gtest.h>

#include "foundation/StringHelper.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

// Loads a list of three numbered entries, the second holding the byte 0xFF, which is never valid
// in UTF-8, and expects the other two back in their order with no gap.
TEST(ProjectHistory, ADamagedEntryCostsOnlyItself)
{
    TestSupport::TempFolder folder;
    TestSupport::LogCapture log;
    const std::string file
        = folder.write("history.ini", "[project]\r\n1=/a/one.vtp2\r\n2=/a/\xff.vtp2\r\n3=/a/three.vtp2\r\n");
    Edit::ProjectHistory history(System::toWide(file));
    history.load();
    EXPECT_EQ(history.entries, (std::vector<std::wstring> { L"/a/one.vtp2", L"/a/three.vtp2" }));
}

} // namespace
