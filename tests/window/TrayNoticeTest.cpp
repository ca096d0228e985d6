// The export notice on a desktop without a notification area (the offscreen platform):
// it becomes a log line instead and nothing stays to be removed.
#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "window/TrayNotice.h"

TEST(TrayNotice, WithoutANotificationAreaTheNoticeIsALogLine)
{
    TestSupport::LogCapture log;
    Window::TrayNotice::showFileOutputComplete();
    EXPECT_TRUE(log.contains("INFO", "ファイル出力が完了しました"));
    EXPECT_FALSE(Window::TrayNotice::isShown());
    Window::TrayNotice::remove();
}
