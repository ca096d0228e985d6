// The footer on a recording painter: repaints only on change, the wait cursor while a
// status shows, the progress bar, and the left text clipped before the right one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/IniFile.h"
#include "foundation/StringHelper.h"
#include "window/StyleBrushList.h"
#include "window/WindowFooter.h"
#include "window/WindowMouseService.h"

namespace {

// Fills and texts go into one list in the order they are drawn, so the tests can tell what was
// painted last or which text came first.
struct Recording : Window::Painter {
    struct Op {
        std::string kind;
        int x, y, w, h;
        uint32_t argb;
        std::wstring text;
    };
    std::vector<Op> ops;
    void fillRect(int x, int y, int w, int h, uint32_t argb) override
    {
        ops.push_back({ "fill", x, y, w, h, argb, {} });
    }
    void drawText(
        int x, int y, int w, int h, const std::wstring& text, uint32_t argb, const Window::TextFormat&) override
    {
        ops.push_back({ "text", x, y, w, h, argb, text });
    }
    // Ten pixels per character, sixteen high.
    void measureText(const std::wstring& text, const Window::TextFormat&, int& width, int& height) override
    {
        width = int(text.size()) * 10;
        height = 16;
    }
};

class Footer : public testing::Test {
protected:
    Footer()
    {
        style.loadFile(System::toWide(VETREL2_DATA "/style.conf"));
        // The mouse service is shared by the whole process, so it is cleared before this fixture's
        // host is installed.
        mouse.reset();
        Window::WindowMouseService::Host host;
        host.setCursor = [this](const Window::MouseCursor& cursor) { shownCursor = &cursor; };
        mouse.setHost(host);
    }
    // The host's callback captures this fixture, so it must be taken out before the fixture is
    // gone.
    ~Footer() override { mouse.setHost({}); }
    System::IniFile style;
    // The order of these members matters: brushes is built from style, and footer from both
    // brushes and mouse.
    Window::StyleBrushList brushes { style };
    Window::WindowMouseService& mouse = Window::WindowMouseService::instance();
    int repaints = 0;
    // The cursor last handed to the desktop.
    const Window::MouseCursor* shownCursor = nullptr;
    Window::WindowFooter footer { brushes, mouse, { L"Noto Sans CJK JP", 13 }, 24, [this] { ++repaints; } };
};

TEST_F(Footer, StatusRepaintsOnChangeAndShowsTheWaitCursor)
{
    footer.setStatus(L"Saving", nullptr, 0.25f);
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(shownCursor, &Window::MouseCursor::wait);
    footer.setStatus(L"Saving", nullptr, 0.25f);
    EXPECT_EQ(repaints, 1) << "same text, same progress";
    // A change of progress alone is enough for a repaint.
    footer.setStatus(L"Saving", nullptr, 0.5f);
    EXPECT_EQ(repaints, 2);
    std::wstring detail = L"(3/4)";
    footer.setStatus(L"Saving", &detail, 0.5f);
    Recording recording;
    footer.paint(recording, 1000, 600);
    ASSERT_FALSE(recording.ops.empty());
    EXPECT_EQ(recording.ops.back().text, L"Saving (3/4)") << "the status stands in for the left text";
    footer.setStatus(L"");
    EXPECT_EQ(shownCursor, &Window::MouseCursor::arrow);
    footer.setText(L"left");
    footer.setText(L"left");
    // The count adds up from three changed statuses, one cleared status and one new left text. The
    // two repeated calls add nothing.
    EXPECT_EQ(repaints, 5);
}

TEST_F(Footer, ProgressFillsItsShareOfTheWidth)
{
    struct Case {
        float progress;
        int filled; // -1: no progress fill
    };
    for (Case c : { Case { 0.5f, 500 }, Case { 0.0f, -1 } }) {
        footer.setStatus(L"Export", nullptr, c.progress);
        Recording recording;
        footer.paint(recording, 1000, 600);
        uint32_t bar = brushes.get(Window::StyleBrushList::FooterProgress1).argb();
        // Stays at -1 if no fill matches, which is what a progress of 0 must give. The footer is
        // 24 high in a window of 600, so its bar starts at y 576, and half of 1000 is 500.
        int filled = -1;
        for (const auto& op : recording.ops)
            if (op.kind == "fill" && op.argb == bar && op.x == 0 && op.y == 576)
                filled = op.w;
        EXPECT_EQ(filled, c.filled) << c.progress;
    }
}

TEST_F(Footer, TheLeftTextStopsBeforeTheRightText)
{
    std::wstring right = L"1920x1080";
    // At ten pixels per character the left text would need 510 pixels in a window of 300. The
    // right text takes 90 and starts at 300 - 90 - 8 = 202, so the left box must end at 194 or
    // earlier.
    footer.setText(L"a long left text that would run under the right one", &right);
    Recording recording;
    footer.paint(recording, 300, 600);
    ASSERT_EQ(recording.ops.size(), 3u);
    // The right text is drawn first, and its start limits the left one.
    const auto& rightText = recording.ops[1];
    const auto& leftText = recording.ops[2];
    EXPECT_EQ(rightText.x, 300 - 90 - 8);
    EXPECT_EQ(leftText.x, 8);
    EXPECT_LE(leftText.x + leftText.w, rightText.x - 8);
}

} // namespace
