// The edit service's key hold through the toolkit's mouse service: a selection made with
// Ctrl held stays with its pane until Ctrl is let go, then the pane is told once.
#include <gtest/gtest.h>

#include "app/ShellMouseInput.h"
#include "window/WindowMouse.h"
#include "window/WindowMouseService.h"

namespace {

class HoldingPane : public Window::WindowMouse {
public:
    HoldingPane()
        : WindowMouse(nullptr, &area, 0)
    {
    }
    void procHoldRelease() override { ++releases; }
    Window::MouseRect area;
    int releases = 0;
};

class ShellMouseInputTest : public testing::Test {
protected:
    void SetUp() override
    {
        service.reset();
        Window::WindowMouseService::Host host;
        host.isKeyDown = [this](int key) { return key == 17 && (modifiers & 0x4000) != 0; };
        service.setHost(host);
    }
    void TearDown() override
    {
        service.setHost({});
        service.reset();
    }
    Window::WindowMouseService& service = Window::WindowMouseService::instance();
    int modifiers = 0;
    App::ShellMouseInput input { service, [this] { return modifiers; } };
};

TEST_F(ShellMouseInputTest, ACtrlHoldLastsUntilCtrlIsLetGoAndEndsOnce)
{
    HoldingPane pane;
    modifiers = 0x4000;
    EXPECT_TRUE(input.isControlHeld());
    EXPECT_EQ(input.keyHoldKey(), 0u);
    input.setKeyHoldTarget(static_cast<Window::WindowMouse*>(&pane), Edit::MouseInput::keyControl);
    EXPECT_EQ(input.keyHoldKey(), Edit::MouseInput::keyControl);
    service.checkKeyHold();
    EXPECT_EQ(pane.releases, 0);
    modifiers = 0x2000; // Shift alone is no Ctrl
    EXPECT_FALSE(input.isControlHeld());
    service.checkKeyHold();
    EXPECT_EQ(pane.releases, 1);
    // Nothing holds any more: the edit service may start the next hold.
    EXPECT_EQ(input.keyHoldKey(), 0u);
    service.checkKeyHold();
    EXPECT_EQ(pane.releases, 1);
}

// The preview's anchors select objects with Ctrl too, but are no receiver of the mouse
// service: letting Ctrl go (after Ctrl+Z, say) must not call into them as if they were.
TEST_F(ShellMouseInputTest, AControlThatIsNoReceiverHoldsNothing)
{
    struct Anchors {
        int state = 7;
    } anchors;
    modifiers = 0x4000;
    input.setKeyHoldTarget(&anchors, Edit::MouseInput::keyControl);
    EXPECT_EQ(input.keyHoldKey(), 0u);
    modifiers = 0;
    service.checkKeyHold();
    EXPECT_EQ(anchors.state, 7);
}

} // namespace
