// The input router fed with input records, no display: hit by z order, capture, hover
// and leave, drag threshold, double click, Alt+left as right press, wheel latching,
// key hold, focus and drops.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "window/DropRecord.h"
#include "window/WindowMouseService.h"

namespace {

using Platform::Gui::InputRecord;
using Kind = Platform::Gui::InputRecord::Kind;
using Window::WindowMouse;
using Window::WindowMouseService;

// Windows are only compared by identity here, never used.
char windowTags[2];
// The two tags are elements of one array, so their addresses always differ and the two windows
// never compare equal. There is no Surface behind either pointer, so nothing in these tests may
// call through it.
Platform::Gui::Surface* const mainWindow = reinterpret_cast<Platform::Gui::Surface*>(&windowTags[0]);
Platform::Gui::Surface* const otherWindow = reinterpret_cast<Platform::Gui::Surface*>(&windowTags[1]);

// A receiver that writes every call it gets into a shared journal.
class Recorder : public WindowMouse {
public:
    // The base part is built before rect_, so at that moment it receives only an address; the
    // numbers arrive with the initialiser below it. The rectangle is x, y, width, height: { 50, 0,
    // 100, 100 } covers x 50 to 149. The journal is held by reference and has to outlive the
    // receiver, which the fixture's member does.
    Recorder(std::string name, std::vector<std::string>& journal, Window::MouseRect r, int z,
        Platform::Gui::Surface* window = mainWindow)
        : WindowMouse(window, &rect_, z)
        , rect_(r)
        , name_(std::move(name))
        , journal_(journal)
    {
    }
    // These switches decide what the handlers below do. They are off at first, so a plain Recorder
    // only writes to the journal, and a test turns on what it needs before sending input.
    bool dragOnPress = false;
    bool acceptDrop = false;
    bool takeFocusOnPress = false;

    // The line is written before focus or drag is requested, so anything those calls log comes
    // after the press. The coordinates are relative to the receiver: a press at x 60 on a
    // rectangle starting at 50 logs 10.
    void procLButtonDown(int x, int y) override
    {
        log("L" + pos(x, y));
        if (takeFocusOnPress)
            mouseService->takeFocus(*this);
        if (dragOnPress)
            mouseService->beginDrag(x, y, Window::MouseCursor::sizeWE);
    }
    void procLButtonUp(int x, int y) override { log("LUp" + pos(x, y)); }
    void procRButtonDown(int x, int y) override { log("R" + pos(x, y)); }
    void procRButtonUp(int x, int y) override { log("RUp" + pos(x, y)); }
    void procDrag(int dx, int dy) override { log("drag" + pos(dx, dy)); }
    void procMouseEnter() override { log("enter"); }
    void procMouseLeave() override { log("leave"); }
    void procMouseMove(int x, int y) override { log("move" + pos(x, y)); }
    void procCaptureLost() override { log("lost"); }
    // Only the delta is kept, so expectations read "wheel-120" whatever the pointer position was.
    void procWheel(int, int, int delta) override { log("wheel" + std::to_string(delta)); }
    // Returning true reports the key as taken, and the key tests see that as the result of send.
    // The key is written in decimal, so 0x41 appears as "key65".
    bool procKeyDown(int key) override
    {
        log("key" + std::to_string(key));
        return true;
    }
    bool procChar(char16_t c) override
    {
        log("char" + std::to_string(int(c)));
        return true;
    }
    void procKillFocus(WindowMouse*) override { log("killFocus"); }
    void procHover() override { log("hover"); }
    void procHoldRelease() override { log("holdRelease"); }
    // The answer comes back to the sender in the record's accepted flag, which the drop test reads
    // after each step.
    bool procDropOver(int, int, Window::DropRecord&) override
    {
        log("dropOver");
        return acceptDrop;
    }
    // The number of files goes into the line, so a drop of one file reads "drop1" and shows that
    // the list arrived with the record.
    bool procDrop(int, int, Window::DropRecord& drop) override
    {
        log("drop" + std::to_string(drop.files.size()));
        return acceptDrop;
    }
    void procDropLeave() override { log("dropLeave"); }

private:
    static std::string pos(int x, int y) { return "(" + std::to_string(x) + "," + std::to_string(y) + ")"; }
    // Lines have the form "name:event", for example "A:L(10,50)". Tests that filter presses search
    // for ":L(", which leaves out "LUp(" and the enter and move lines.
    void log(const std::string& what) { journal_.push_back(name_ + ":" + what); }
    Window::MouseRect rect_;
    std::string name_;
    // One journal is shared by the receivers of a test, so it also proves the order between them,
    // such as a leave on one before the enter on the next.
    std::vector<std::string>& journal_;
};

// The service is a single instance shared by every test here, so the fixture resets it and
// installs its own host and settings each time. Input goes in through send, and results come back
// as the return value, the journal and the last cursor. Receivers are locals of the test body and
// are therefore gone before the fixture is.
class MouseDispatch : public testing::Test {
protected:
    MouseDispatch()
    {
        service.reset();
        WindowMouseService::Host host;
        // The question is logged before it is answered, so the journal shows that shortcuts were
        // asked even when shortcutTakes makes them refuse.
        host.shortcutKey = [this](int key) {
            journal.push_back("shortcut" + std::to_string(key));
            return shortcutTakes;
        };
        // The test plays the keyboard: the one key stored in keyDown counts as held, and changing
        // the member later changes the next answer.
        host.isKeyDown = [this](int key) { return key == keyDown; };
        // Only the address is stored. That is enough because the tests compare it with the
        // addresses of the static cursors.
        host.setCursor = [this](const Window::MouseCursor& cursor) { shownCursor = &cursor; };
        service.setHost(host);
        WindowMouseService::Settings settings;
        // The limits are chosen so the cases can sit right at them: 3 pixels stay a click and 4
        // start a drag, while a second press 500 ms after the first is no longer a double click.
        settings.dragWidth = 4;
        settings.dragHeight = 4;
        settings.doubleClickTime = 500;
        // The setting is a callback rather than a value, so a test can flip altAsRight between two
        // presses without installing the settings again.
        settings.altLeftClickToRightClick = [this] { return altAsRight; };
        service.setSettings(settings);
    }
    // The host callbacks capture this fixture, and the service outlives it, so they are replaced
    // by an empty host before the members they use go away.
    ~MouseDispatch() override { service.setHost({}); }

    // The result is what the service tells the platform: true when the input was used up. Ticks
    // are milliseconds supplied by the test, so the timing cases need no waiting.
    bool send(Kind kind, int x = 0, int y = 0, uint64_t tick = 0)
    {
        InputRecord record;
        record.kind = kind;
        record.x = x;
        record.y = y;
        record.tick = tick;
        return service.dispatchMessage(mainWindow, record);
    }
    // The record is passed by reference so that a test can read what the service wrote into it,
    // such as accepted, and can send the same record again with changes.
    bool send(InputRecord& record) { return service.dispatchMessage(mainWindow, record); }

    WindowMouseService& service = WindowMouseService::instance();
    std::vector<std::string> journal;
    bool shortcutTakes = false;
    bool altAsRight = false;
    int keyDown = 0;
    // The cursor last handed to the desktop.
    const Window::MouseCursor* shownCursor = nullptr;
};

// Where A and B overlap, z decides first, and the distance to the centre only breaks a tie. The
// centres lie at x 50 and x 100, so x 60 is 10 from A and 40 from B, and x 90 is the reverse.
// Expected coordinates are relative to the winner: 60 on B is 10.
TEST_F(MouseDispatch, HitGoesToHigherZOrderThenNearerCentreAndDisabledBlocks)
{
    struct Case {
        const char* what;
        int zA, zB;
        bool enabledB;
        int x;
        const char* expected; // empty: nobody
    };
    // A spans x 0..99, B spans x 50..149; both 0..99 in y; the press is at y 50.
    const Case cases[] = {
        { "higher z on top", 100, 201, true, 60, "B:L(10,50)" },
        { "lower z below", 201, 100, true, 60, "A:L(60,50)" },
        { "equal z: nearer centre of A", 100, 100, true, 60, "A:L(60,50)" },
        { "equal z: nearer centre of B", 100, 100, true, 90, "B:L(40,50)" },
        { "disabled on top blocks", 100, 201, false, 60, "" },
        { "disabled elsewhere does not", 100, 201, false, 20, "A:L(20,50)" },
    };
    for (const Case& c : cases) {
        journal.clear();
        // No case sends a release, so the service still holds the last press when the loop comes
        // round. It is reset before the new receivers are built.
        service.reset();
        Recorder a("A", journal, { 0, 0, 100, 100 }, c.zA);
        Recorder b("B", journal, { 50, 0, 100, 100 }, c.zB);
        b.enabled = c.enabledB;
        send(Kind::leftDown, c.x, 50, 1000);
        // A press also produces enter and move lines for the receiver it lands on. Those are left
        // out, since only the receiver of the press matters here.
        std::vector<std::string> presses;
        for (const auto& line : journal)
            if (line.find(":L(") != std::string::npos)
                presses.push_back(line);
        // An empty expected text stands for an empty list. In the "blocks" case this proves that
        // the press on the disabled B is swallowed and not handed down to A.
        EXPECT_EQ(presses, c.expected[0] ? std::vector<std::string> { c.expected } : std::vector<std::string> {})
            << c.what;
    }
}

// The part lies on the row, and the row on the pane, all three under the point (20,20). With
// governsParts set, a disabled row switches its part off as well, although the part itself is
// still enabled.
TEST_F(MouseDispatch, ADisabledRowRefusesItsPartsAndPassesTheWheelToThePaneBelow)
{
    struct Case {
        const char* what;
        bool governs;
        bool rowEnabled;
        std::vector<std::string> expected;
    };
    // In the disabled case the missing press line matters as much as the wheel line: the click is
    // blocked and does not reach the pane, while the wheel goes on to it. The last case has the
    // same disabled row, but without governsParts the part keeps working.
    const Case cases[] = {
        { "enabled row", true, true, { "part:L(10,10)", "part:wheel-120" } },
        { "disabled row: the pane scrolls", true, false, { "pane:wheel-120" } },
        { "disabled owner that does not govern its parts", false, false, { "part:L(10,10)", "part:wheel-120" } },
    };
    for (const Case& c : cases) {
        journal.clear();
        service.reset();
        Recorder pane("pane", journal, { 0, 0, 200, 200 }, 100);
        Recorder row("row", journal, { 0, 0, 200, 40 }, 150);
        Recorder part("part", journal, { 10, 10, 50, 20 }, 200);
        pane.wheelEnabled = part.wheelEnabled = true;
        part.parentReceiver = &row;
        row.governsParts = c.governs;
        row.enabled = c.rowEnabled;
        // The expected list also gives the answer here: when its first line belongs to the part,
        // the part must report that it accepts input.
        EXPECT_EQ(part.acceptsInput(), c.expected.front().starts_with("part")) << c.what;
        send(Kind::leftDown, 20, 20, 1000);
        send(Kind::leftUp, 20, 20, 1100);
        InputRecord wheel;
        wheel.kind = Kind::wheel;
        wheel.delta = -120;
        wheel.x = wheel.y = 20;
        wheel.tick = 5000;
        send(wheel);
        std::vector<std::string> got;
        // Press lines of all three receivers are collected, so a click that wrongly fell through
        // to the pane would show up as an extra entry.
        for (const auto& line : journal)
            if (line.find(":L(") != std::string::npos || line.find(":wheel") != std::string::npos)
                got.push_back(line);
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

// Each receiver is ruled out by one condition alone: A lies under the point but in the other
// window, and B is in the right window with the higher z but invisible. If either check were
// dropped, findMouse would return that receiver.
TEST_F(MouseDispatch, OtherWindowsAndInvisibleReceiversAreNotHit)
{
    Recorder a("A", journal, { 0, 0, 100, 100 }, 100, otherWindow);
    Recorder b("B", journal, { 0, 0, 100, 100 }, 200);
    b.visible = false;
    EXPECT_EQ(service.findMouse(mainWindow, 10, 10), nullptr);
}

// Distance or time is enough on its own. 3 pixels after 499 ms satisfies neither limit, 4 pixels
// after 100 ms reaches the distance, and 1 pixel after 600 ms passes the time.
TEST_F(MouseDispatch, DragStartsOnlyBeyondThresholdOrAfterDoubleClickTimeAndEndsWithCaptureLost)
{
    struct Case {
        int dx;
        uint64_t afterMs;
        bool drags;
    };
    const Case cases[] = { { 1, 100, false }, { 3, 499, false }, { 4, 100, true }, { 1, 600, true } };
    for (const Case& c : cases) {
        journal.clear();
        service.reset();
        Recorder a("A", journal, { 10, 10, 100, 100 }, 100);
        a.dragOnPress = true;
        // The press handler calls beginDrag, and the press is reported as used.
        EXPECT_TRUE(send(Kind::leftDown, 20, 20, 1000));
        send(Kind::mouseMove, 20 + c.dx, 20, 1000 + c.afterMs);
        // rfind with position 0 looks only at the start of the text, so this is a "starts with"
        // test on the newest line.
        bool dragged = !journal.empty() && journal.back().rfind("A:drag", 0) == 0;
        EXPECT_EQ(dragged, c.drags) << "dx " << c.dx << " after " << c.afterMs;
        // The drag cursor is checked in every case, also where the pointer has not moved far
        // enough: it belongs to the press, not to the start of the drag.
        EXPECT_EQ(shownCursor, &Window::MouseCursor::sizeWE);
        journal.clear();
        // The release is reported as used only when a drag took place; after a plain click send
        // returns false.
        EXPECT_EQ(send(Kind::leftUp, 20 + c.dx, 20, 1000 + c.afterMs), c.drags);
        // The receiver starts at x 10, so a release at 20 + dx is 10 + dx inside it. The button-up
        // comes before the loss of capture, in clicks and drags alike.
        EXPECT_EQ(journal, (std::vector<std::string> { "A:LUp(" + std::to_string(10 + c.dx) + ",10)", "A:lost" }));
        EXPECT_FALSE(a.pressed);
        EXPECT_EQ(service.captureMouse(), nullptr);
        EXPECT_EQ(shownCursor, &Window::MouseCursor::arrow);
    }
}

// The pointer ends at x 70, which is over B, yet A gets the drag and B not even an enter. The
// values are the distance from the press point, 70 - 10 = 60, not a position.
TEST_F(MouseDispatch, CaptureKeepsTheDragOnThePressedReceiverOutsideItsRectangle)
{
    Recorder a("A", journal, { 0, 0, 50, 50 }, 100);
    Recorder b("B", journal, { 50, 0, 50, 50 }, 100);
    a.dragOnPress = true;
    send(Kind::leftDown, 10, 10, 1000);
    journal.clear();
    send(Kind::mouseMove, 70, 10, 1010);
    EXPECT_EQ(journal, (std::vector<std::string> { "A:drag(60,0)" }));
}

// A box, a dialog or a menu that opens during a press takes its release: the press ends
// there, and the next click, wheel and move go where the pointer is, not to the receiver
// that was pressed.
TEST_F(MouseDispatch, APressWhoseReleaseAnotherWindowTookEndsThere)
{
    // Both ways of losing the release must leave the same state, so each case supplies only the
    // interruption and shares one expected journal.
    struct Case {
        const char* name;
        std::function<void()> takeOver;
    };
    const Case cases[] = {
        { "the window lost activation", [this] { send(Kind::deactivate); } },
        { "a box or a menu took the input", [this] { service.endCapture(); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.reset();
        journal.clear();
        Recorder a("A", journal, { 0, 0, 50, 50 }, 100);
        Recorder b("B", journal, { 50, 0, 50, 50 }, 100);
        a.dragOnPress = true;
        a.wheelEnabled = b.wheelEnabled = true;
        send(Kind::leftDown, 10, 10, 1000);
        c.takeOver();
        EXPECT_EQ(service.captureMouse(), nullptr);
        EXPECT_FALSE(a.pressed);
        InputRecord wheel;
        wheel.kind = Kind::wheel;
        wheel.delta = -120;
        // The wheel turns over B while the press had been on A. If the capture were still in
        // force, A would get this notch.
        wheel.x = 60;
        wheel.tick = 3000;
        send(wheel);
        send(Kind::leftDown, 70, 10, 4000);
        // The interruption itself gives only "A:lost", with no button-up. The wheel does not move
        // the hover, so "A:leave" and "B:enter" come with the later press, which updates the hover
        // before it is delivered. The x of 70 becomes 20 inside B.
        EXPECT_EQ(journal,
            (std::vector<std::string> { "A:enter", "A:move(10,10)", "A:L(10,10)", "A:lost", "B:wheel-120", "A:leave",
                "B:enter", "B:move(20,10)", "B:L(20,10)" }));
        send(Kind::leftUp, 70, 10, 4010);
    }
}

// Each failing case breaks one condition: one pixel aside, too late, or the other button. The time
// runs from press to press: the late case comes 500 ms after the first press but only 490 ms after
// its release, and is still refused.
TEST_F(MouseDispatch, DoubleClickNeedsSameButtonSamePixelWithinTime)
{
    struct Case {
        Kind second;
        int x;
        uint64_t after;
        bool doubleClick;
    };
    const Case cases[] = {
        { Kind::leftDown, 20, 100, true },
        { Kind::leftDown, 21, 100, false },
        { Kind::leftDown, 20, 500, false },
        { Kind::rightDown, 20, 100, false },
    };
    for (const Case& c : cases) {
        service.reset();
        Recorder a("A", journal, { 0, 0, 100, 100 }, 100);
        // Without this the right press would not be meant for A, and its case would not isolate
        // the change of button.
        a.rightButtonEnabled = true;
        send(Kind::leftDown, 20, 20, 1000);
        send(Kind::leftUp, 20, 20, 1010);
        send(c.second, c.x, 20, 1000 + c.after);
        EXPECT_EQ(service.isDoubleClick(), c.doubleClick) << c.x << " " << c.after;
    }
}

// Enter comes before the first move, and when the pointer crosses from A to B, A's leave comes
// before B's enter. The x of 60 is 10 inside B. The repeated move leaves no line at all, so the
// journal would show it if it were delivered.
TEST_F(MouseDispatch, HoverEnterMoveHoverAndLeave)
{
    Recorder a("A", journal, { 0, 0, 50, 50 }, 100);
    Recorder b("B", journal, { 50, 0, 50, 50 }, 100);
    send(Kind::mouseMove, 10, 10);
    send(Kind::mouseMove, 10, 10); // unchanged position: dropped
    send(Kind::hover);
    send(Kind::mouseMove, 60, 10);
    send(Kind::leave);
    EXPECT_EQ(journal,
        (std::vector<std::string> {
            "A:enter", "A:move(10,10)", "A:hover", "A:leave", "B:enter", "B:move(10,10)", "B:leave" }));
    journal.clear();
    send(Kind::hover);
    EXPECT_TRUE(journal.empty()) << "after the leave nobody is hovered";
}

// The same record is sent twice with Alt held, first with the setting off and then on, and only
// the second becomes a right press. There is one enter and one move because the pointer stays
// where it was.
TEST_F(MouseDispatch, AltLeftActsAsRightPressWhenTheSettingIsOn)
{
    Recorder a("A", journal, { 0, 0, 100, 100 }, 100);
    a.rightButtonEnabled = true;
    InputRecord press;
    press.kind = Kind::leftDown;
    press.x = press.y = 5;
    press.alt = true;
    send(press);
    altAsRight = true;
    press.tick = 2000;
    send(press);
    EXPECT_EQ(journal, (std::vector<std::string> { "A:enter", "A:move(5,5)", "A:L(5,5)", "A:R(5,5)" }));
}

// The result of the right release decides about the menu: true means the click is used up, false
// leaves it to the platform. The first right click takes the focus away from the field and is used
// up by that. The second finds no focus to move.
TEST_F(MouseDispatch, RightClickThatMovesTheFocusOpensNoContextMenu)
{
    Recorder field("field", journal, { 0, 0, 50, 50 }, 201);
    Recorder pane("pane", journal, { 0, 0, 200, 200 }, 100);
    field.takeFocusOnPress = true;
    pane.rightButtonEnabled = true;
    send(Kind::leftDown, 10, 10, 1000);
    send(Kind::leftUp, 10, 10, 1000);
    EXPECT_EQ(service.focusMouse(), &field);
    send(Kind::rightDown, 100, 100, 2000);
    EXPECT_TRUE(send(Kind::rightUp, 100, 100, 2000)) << "the first right click only moves the focus";
    send(Kind::rightDown, 100, 100, 3000);
    EXPECT_FALSE(send(Kind::rightUp, 100, 100, 3000)) << "the second one gets its context menu";
}

// The notch at 1400 comes 400 ms after the first and is dropped for A as well, since the pointer
// has left it. The one at 2000 comes 600 ms after that and goes to B. The test therefore places
// the limit somewhere between 400 and 600 ms.
TEST_F(MouseDispatch, WheelStaysWithOneReceiverWhileTheUserKeepsTurning)
{
    Recorder a("A", journal, { 0, 0, 50, 50 }, 100);
    Recorder b("B", journal, { 50, 0, 50, 50 }, 100);
    a.wheelEnabled = b.wheelEnabled = true;
    InputRecord wheel;
    wheel.kind = Kind::wheel;
    wheel.delta = -120;
    wheel.x = 10;
    wheel.tick = 1000;
    send(wheel);
    wheel.x = 60;
    wheel.tick = 1400;
    send(wheel); // within the time of the last notch: B gets nothing
    wheel.tick = 2000;
    send(wheel); // more than that time since the last notch
    EXPECT_EQ(journal, (std::vector<std::string> { "A:wheel-120", "B:wheel-120" }));
}

// Without a focus the shortcuts are asked, and with one the field gets the key and they are not.
// In the Alt part the repeat and the release both return true but add no line: they are used up
// because the first press was, without running the shortcut again.
TEST_F(MouseDispatch, KeysGoToFocusOrShortcutsAndAltShortcutSwallowsItsRelease)
{
    Recorder field("field", journal, { 0, 0, 50, 50 }, 201);
    InputRecord key;
    key.kind = Kind::keyDown;
    key.key = 0x41;
    EXPECT_FALSE(send(key));
    service.takeFocus(field);
    EXPECT_TRUE(send(key));
    service.killFocus(nullptr);
    shortcutTakes = true;
    key.alt = true;
    EXPECT_TRUE(send(key));
    key.autoRepeat = true;
    EXPECT_TRUE(send(key)) << "the repeat follows the first press";
    key.kind = Kind::keyUp;
    EXPECT_TRUE(send(key)) << "the Alt release does not reach the menu bar";
    EXPECT_EQ(journal, (std::vector<std::string> { "shortcut65", "field:key65", "field:killFocus", "shortcut65" }));
}

// A hold can end in three ways: its own key going up, the focus changing when
// keyHoldUntilFocusChange was given, or an activation that finds the key no longer down. The last
// covers a release that went to another window.
TEST_F(MouseDispatch, KeyHoldReleasesOnItsKeyOrOnFocusChange)
{
    Recorder holder("holder", journal, { 0, 0, 50, 50 }, 201);
    service.setKeyHold(&holder, 0x20);
    InputRecord up;
    up.kind = Kind::keyUp;
    up.key = 0x21;
    send(up);
    // The release of 0x21 before this one must leave the hold alone. A single line in the journal
    // proves that only the matching key ended it.
    up.key = 0x20;
    send(up);
    EXPECT_EQ(journal, (std::vector<std::string> { "holder:holdRelease" }));

    journal.clear();
    service.takeFocus(holder);
    service.setKeyHold(&holder, WindowMouseService::keyHoldUntilFocusChange);
    service.killFocus(nullptr);
    // The order is part of the rule: the receiver hears about the lost focus first and about the
    // end of the hold second.
    EXPECT_EQ(journal, (std::vector<std::string> { "holder:killFocus", "holder:holdRelease" }));

    journal.clear();
    service.setKeyHold(&holder, 0x20);
    keyDown = 0x20;
    send(Kind::activate);
    EXPECT_TRUE(journal.empty()) << "the key is still down";
    keyDown = 0;
    send(Kind::activate);
    EXPECT_EQ(journal, (std::vector<std::string> { "holder:holdRelease" }));
}

// A is asked and refuses, so accepted stays false. On the way to B, A gets its leave before B is
// asked. The drop itself sends no further leave to B.
TEST_F(MouseDispatch, DropsGoToDropEnabledReceiversWithLeaveOnChange)
{
    Recorder a("A", journal, { 0, 0, 50, 50 }, 100);
    Recorder b("B", journal, { 50, 0, 50, 50 }, 100);
    a.dropEnabled = b.dropEnabled = true;
    b.acceptDrop = true;
    InputRecord over;
    over.kind = Kind::dropOver;
    over.files = { L"/tmp/a.png" };
    over.x = 10;
    send(over);
    EXPECT_FALSE(over.accepted);
    over.x = 60;
    send(over);
    EXPECT_TRUE(over.accepted);
    InputRecord drop = over;
    drop.kind = Kind::drop;
    // The copy still carries the true from the last dropOver. It is cleared so that the true
    // checked below can only come from the drop.
    drop.accepted = false;
    send(drop);
    EXPECT_TRUE(drop.accepted);
    EXPECT_EQ(journal, (std::vector<std::string> { "A:dropOver", "A:dropLeave", "B:dropOver", "B:drop1" }));
}

// This drag reports a growing distance although the pointer is put back after every move. Each
// step adds 30, so the receiver sees 30, 60 and 90.
TEST_F(MouseDispatch, AHiddenCursorDragKeepsThePointerInPlaceAndAddsUpHorizontalMotion)
{
    std::pair<int, int> pointer { 500, 400 }; // screen; the window's client origin is at (480, 380)
    std::vector<std::pair<int, int>> warps;
    WindowMouseService::Host host;
    host.cursorPosition = [&pointer] { return pointer; };
    host.setCursorPosition = [&](int x, int y) {
        warps.emplace_back(x, y);
        pointer = { x, y };
    };
    // This replaces the fixture's whole host, so its shortcut, key and cursor callbacks are not
    // available in this test. The new callbacks refer to the locals above; the slider is declared
    // after them and is therefore destroyed while they still exist.
    service.setHost(host);
    class Slider : public Recorder {
    public:
        using Recorder::Recorder;
        void procLButtonDown(int x, int y) override { mouseService->beginDrag(x, y, Window::MouseCursor::hidden); }
    };
    Slider slider("S", journal, { 0, 0, 100, 100 }, 100);
    send(Kind::leftDown, 20, 20, 1000);
    // Each step: the pointer moves 30 right, the move arrives, the pointer is put back
    // and the move at the old place arrives.
    for (int step = 0; step < 3; ++step) {
        // Screen x 530 is client x 50 with the origin at 480, so the pointer and the move record
        // below describe the same place.
        pointer = { 530, 400 };
        send(Kind::mouseMove, 50, 20, 2000 + uint64_t(step));
        // This is the echo of putting the pointer back. It must not count as a movement of -30, or
        // every step would cancel itself and the sum would stay at 0.
        send(Kind::mouseMove, 20, 20, 2000 + uint64_t(step));
    }
    std::vector<std::string> drags;
    for (const auto& line : journal)
        if (line.rfind("S:drag", 0) == 0)
            drags.push_back(line);
    EXPECT_EQ(drags.front(), "S:drag(30,0)");
    EXPECT_EQ(drags.back(), "S:drag(90,0)") << "three steps of 30, the pointer never leaving its place";
    // There is one correction for each step, always to the place of the press. The echo moves
    // cause none.
    EXPECT_EQ(warps, (std::vector<std::pair<int, int>>(3, { 500, 400 })));
}

// A pick has to end in exactly one call: with a colour, or with null when it was cancelled. The
// handler stores both as one number, so each case can compare a list of one element.
TEST_F(MouseDispatch, AColourPickEndsWithTheScreenPixelOutsideThePickerOrNothingInsideIt)
{
    class Picker : public Recorder {
    public:
        using Recorder::Recorder;
        void procColorPick(const Window::PickedColor* colour) override
        {
            // The three channels are packed into one number, 0x12, 0x34 and 0x56 giving 0x123456.
            // -1 stands for null and cannot be mistaken for a packed colour.
            picked.push_back(colour ? (colour->r << 16 | colour->g << 8 | colour->b) : -1);
        }
        std::vector<int> picked;
    };
    WindowMouseService::Host host;
    // The pixel is the same wherever the pointer is. The test therefore shows whether a colour was
    // read, not from which place.
    host.screenPixel = [] { return std::optional<Window::PickedColor>({ 0x12, 0x34, 0x56 }); };
    service.setHost(host);
    Picker picker("P", journal, { 0, 0, 50, 50 }, 100);
    struct Case {
        Kind ending;
        int x;
        int expected;
    };
    const Case cases[] = {
        { Kind::leftDown, 200, 0x123456 }, // a press elsewhere picks there
        { Kind::leftDown, 10, -1 }, // on the picker itself: nothing picked
        { Kind::deactivate, 200, -1 }, // losing activation is no click here: nothing picked
        { Kind::rightDown, 200, -1 }, // the right button cancels
    };
    uint64_t tick = 1000;
    for (const Case& c : cases) {
        picker.picked.clear();
        service.startColorPick(picker);
        send(Kind::mouseMove, c.x, 5, tick);
        // The clock is advanced inside the call, so every ending lies 1000 ms after its move and
        // the release below uses the new time. Presses of neighbouring cases cannot form a double
        // click.
        send(c.ending, c.x, 5, tick += 1000);
        // The release is sent after every ending, also where no left press came before it. It must
        // not produce a second result.
        send(Kind::leftUp, c.x, 5, tick);
        EXPECT_EQ(picker.picked, std::vector<int> { c.expected }) << int(c.ending) << " at " << c.x;
    }
    // A pick started elsewhere ends the running one with nothing; only the new one picks.
    Picker other("Q", journal, { 60, 0, 50, 50 }, 100);
    picker.picked.clear();
    service.startColorPick(picker);
    service.startColorPick(other);
    // The running pick ends inside the second startColorPick, before any input arrives. The same
    // check after the click proves that the first picker hears nothing more.
    EXPECT_EQ(picker.picked, std::vector<int> { -1 });
    send(Kind::mouseMove, 200, 5, tick += 1000);
    send(Kind::leftDown, 200, 5, tick += 1000);
    send(Kind::leftUp, 200, 5, tick);
    EXPECT_EQ(picker.picked, std::vector<int> { -1 });
    EXPECT_EQ(other.picked, std::vector<int> { 0x123456 });
}

// The handler asks for a hit at a point that lies on its own receiver and still gets nobody. After
// the release the same question finds the receiver again.
TEST_F(MouseDispatch, NestedHitTestsFindNobodyWhileAHandlerRuns)
{
    class Nester : public Recorder {
    public:
        using Recorder::Recorder;
        // The start value is not null on purpose: if the handler never ran, the check for nullptr
        // would fail instead of passing by accident. The pointer is only compared.
        WindowMouse* nestedHit = reinterpret_cast<WindowMouse*>(1);
        void procLButtonDown(int, int) override { nestedHit = mouseService->findMouse(mainWindow, 5, 5); }
    };
    Nester a("A", journal, { 0, 0, 50, 50 }, 100);
    send(Kind::leftDown, 5, 5, 1000);
    EXPECT_EQ(a.nestedHit, nullptr);
    send(Kind::leftUp, 5, 5, 1000);
    EXPECT_EQ(service.findMouse(mainWindow, 5, 5), &a);
    service.releaseGuard();
}

TEST_F(MouseDispatch, ARemovedReceiverLeavesEveryRole)
{
    // The receiver is on the heap so that it can be destroyed in the middle of the test, while it
    // is hovered, pressed and focused at once. The rectangle type is spelled out because
    // make_unique cannot forward a bare braced list.
    auto a = std::make_unique<Recorder>("A", journal, Window::MouseRect { 0, 0, 50, 50 }, 100);
    a->dragOnPress = true;
    send(Kind::mouseMove, 5, 5);
    send(Kind::leftDown, 5, 5, 1000);
    service.takeFocus(*a);
    a.reset();
    EXPECT_EQ(service.captureMouse(), nullptr);
    EXPECT_EQ(service.focusMouse(), nullptr);
    journal.clear();
    send(Kind::hover);
    EXPECT_TRUE(journal.empty()) << "the removed receiver is hovered no more";
    // These two have no expectation of their own. They finish the interrupted press and would
    // touch the destroyed receiver if any role still pointed to it.
    send(Kind::mouseMove, 30, 30, 2000);
    send(Kind::leftUp, 30, 30, 2000);
}

} // namespace
