// The export notice on a desktop without a notification area (the offscreen platform):
// it shows as a tooltip that goes by itself, with a log line, and no balloon stays to be
// removed.
#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "window/ToolTips.h"
#include "window/ToolTipsProbe.h"
#include "window/TrayNotice.h"
#include "window/TrayNoticeProbe.h"

TEST(TrayNotice, WithoutANotificationAreaTheNoticeIsATooltipThatGoesByItself)
{
    TestSupport::LogCapture log;
    Window::TrayNotice::showFileOutputComplete();
    EXPECT_TRUE(log.contains("INFO", "ファイル出力が完了しました"));
    EXPECT_FALSE(Window::TrayNoticeProbe::isShown());
    EXPECT_TRUE(Window::ToolTips::isShown());
    EXPECT_EQ(Window::ToolTipsProbe::timeout(), 5000);
    Window::TrayNotice::remove();
    Window::ToolTips::hide();
}
