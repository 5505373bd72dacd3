// The trackbar: keys, dragging, paging and custom draw as the parent sees them.
#include "ctl_fixture.h"

using namespace ctltest;

namespace {

// Scroll messages and WM_NOTIFY other than custom draw, as (message, code, position).
struct Event {
    UINT msg;
    UINT code;
    int pos;
    bool operator==(const Event& o) const { return msg == o.msg && code == o.code && pos == o.pos; }
};

std::ostream& operator<<(std::ostream& os, const Event& e) {
    return os << "{" << e.msg << "," << (int)e.code << "," << e.pos << "}";
}

// Filters the fixture's log down to the events the parent cares about. WM_NOTIFY entries are
// stored with position 0, so comparisons check only their code.
std::vector<Event> Events() {
    std::vector<Event> v;
    for (const Note& n : ControlsTest::log()) {
        if (n.msg == WM_HSCROLL || n.msg == WM_VSCROLL)
            v.push_back({n.msg, n.code, n.pos});
        else if (n.msg == WM_NOTIFY && n.code != NM_CUSTOMDRAW)
            v.push_back({n.msg, n.code, 0});
    }
    return v;
}

// Expected keyboard and paging events use the default position 0; only thumb dragging carries a
// real position.
constexpr Event Scroll(UINT code, int pos = 0) {
    return {WM_HSCROLL, code, pos};
}
// The notification expected last in every mouse sequence, once the control lets go of the capture.
constexpr Event Released{WM_NOTIFY, NM_RELEASEDCAPTURE, 0};

}  // namespace

class TrackbarTest : public ControlsTest {
protected:
    // The range is set min first and max second, with a redraw requested only on the second.
    // Idle() lets the messages from creation and setup settle before each test looks at the log.
    // Control id 500 is what the custom-draw filter looks for.
    void SetUp() override {
        ControlsTest::SetUp();
        // 282 pixels: the thumb has 255 pixels of travel, one per unit of the range 0..255.
        tb_ =
            Child(TRACKBAR_CLASSA, "", TBS_HORZ | TBS_BOTH | TBS_NOTICKS | WS_TABSTOP, 10, 10, 282, 29, 500);
        SendMessageA(tb_, TBM_SETRANGEMIN, FALSE, 0);
        SendMessageA(tb_, TBM_SETRANGEMAX, TRUE, 255);
        SendMessageA(tb_, TBM_SETPOS, TRUE, 100);
        Idle();
    }
    // The rectangle is in the trackbar's client coordinates, the same ones Press and MoveTo use
    // for this window.
    RECT Thumb() {
        RECT r = {};
        SendMessageA(tb_, TBM_GETTHUMBRECT, 0, (LPARAM)&r);
        return r;
    }
    int Pos() { return (int)SendMessageA(tb_, TBM_GETPOS, 0, 0); }
    HWND tb_ = nullptr;
};

TEST_F(TrackbarTest, SettersAreSilentAndTheThumbIsTallerThanWide) {
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(Pos(), 100);
    // Positions past the maximum clamp, so 999 reads back as 255.
    SendMessageA(tb_, TBM_SETPOS, TRUE, 999);
    EXPECT_EQ(Pos(), 255);
    // Narrowing the range to 10..20 pulls the current position 255 down to the new maximum.
    SendMessageA(tb_, TBM_SETRANGE, TRUE, MAKELONG(10, 20));
    EXPECT_EQ(Pos(), 20);
    EXPECT_EQ(SendMessageA(tb_, TBM_GETRANGEMIN, 0, 0), 10);
    EXPECT_EQ(SendMessageA(tb_, TBM_GETRANGEMAX, 0, 0), 20);
    EXPECT_EQ(SendMessageA(tb_, TBM_SETPAGESIZE, 0, 7), 2);  // a fifth of the range before
    EXPECT_EQ(SendMessageA(tb_, TBM_GETPAGESIZE, 0, 0), 7);
    SendMessageA(tb_, TBM_SETLINESIZE, 0, 3);
    EXPECT_EQ(SendMessageA(tb_, TBM_GETLINESIZE, 0, 0), 3);
    SendMessageA(tb_, TBM_SETSEL, TRUE, MAKELONG(12, 15));
    EXPECT_EQ(SendMessageA(tb_, TBM_GETSELSTART, 0, 0), 12);
    EXPECT_EQ(SendMessageA(tb_, TBM_GETSELEND, 0, 0), 15);
    SendMessageA(tb_, TBM_CLEARSEL, TRUE, 0);
    // TBM_CLEARSEL resets the selection start to -1.
    EXPECT_EQ(SendMessageA(tb_, TBM_GETSELSTART, 0, 0), -1);
    Idle();
    // None of the setters sent a scroll message or notification, even those that asked for a
    // redraw.
    EXPECT_TRUE(Events().empty());
    RECT t = Thumb();
    EXPECT_EQ(t.right - t.left, 11);
    EXPECT_EQ(t.bottom - t.top, 21);
    RECT ch = {};
    SendMessageA(tb_, TBM_GETCHANNELRECT, 0, (LPARAM)&ch);
    EXPECT_EQ(ch.left, 8);
    EXPECT_EQ(ch.right, 274);
    // The control asks only for arrow keys, so Tab and Enter are left to the dialog manager.
    EXPECT_EQ(SendMessageA(tb_, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
}

// The cases run in order, each starting from the previous case's position. A page is 51 units (100
// to 151 and back). At either end the position stays put, but the scroll code and TB_ENDTRACK are
// still sent.
TEST_F(TrackbarTest, EveryKeyGivesItsPositionAndScrollCodeThenEndTrack) {
    SetFocus(tb_);
    Idle();
    struct Case {
        UINT vk;
        int pos;
        UINT code;
    } cases[] = {
        {VK_RIGHT, 101, TB_LINEDOWN}, {VK_DOWN, 102, TB_LINEDOWN},  {VK_LEFT, 101, TB_LINEUP},
        {VK_UP, 100, TB_LINEUP},      {VK_NEXT, 151, TB_PAGEDOWN},  {VK_PRIOR, 100, TB_PAGEUP},
        {VK_END, 255, TB_BOTTOM},     {VK_RIGHT, 255, TB_LINEDOWN}, {VK_HOME, 0, TB_TOP},
        {VK_LEFT, 0, TB_LINEUP},
    };
    for (const Case& c : cases) {
        // Clearing the log per case makes the expected events exactly those of one keypress.
        Clear();
        Tap(c.vk);
        EXPECT_EQ(Pos(), c.pos) << c.vk;
        EXPECT_EQ(Events(), (std::vector<Event>{Scroll(c.code), Scroll(TB_ENDTRACK)})) << c.vk;
    }
}

// The wheel goes to the focus window wherever the pointer is: a focused trackbar moves a line per
// notch, forward towards the minimum (TB_LINEUP) and backward towards the maximum (TB_LINEDOWN).
TEST_F(TrackbarTest, WheelOnTheFocusedBarMovesALinePerNotch) {
    SetFocus(tb_);
    // Moving the pointer off the bar shows the wheel goes by focus, not by pointer position.
    w32::headless::MovePointer(400, 300);  // not over the bar
    Idle();
    struct Case {
        std::vector<int> deltas;
        int pos;
        std::vector<Event> events;
    } cases[] = {
        {{WHEEL_DELTA}, 99, {Scroll(TB_LINEUP), Scroll(TB_ENDTRACK)}},
        {{-2 * WHEEL_DELTA}, 101, {Scroll(TB_LINEDOWN), Scroll(TB_LINEDOWN), Scroll(TB_ENDTRACK)}},
        {{WHEEL_DELTA / 2}, 101, {}},  // half a notch of a fine wheel: nothing yet
        {{WHEEL_DELTA / 2}, 100, {Scroll(TB_LINEUP), Scroll(TB_ENDTRACK)}},
    };
    for (const Case& c : cases) {
        Clear();
        for (int d : c.deltas) w32::headless::Wheel(d);
        Idle();
        EXPECT_EQ(Pos(), c.pos) << c.deltas[0];
        EXPECT_EQ(Events(), c.events) << c.deltas[0];
    }
    // With the focus elsewhere, the wheel over the bar is not the bar's.
    SetFocus(parent_);
    RECT r;
    GetWindowRect(tb_, &r);
    w32::headless::MovePointer((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Clear();
    w32::headless::Wheel(-WHEEL_DELTA);
    Idle();
    EXPECT_EQ(Pos(), 100);
    EXPECT_TRUE(Events().empty());
}

TEST_F(TrackbarTest, DraggingTheThumbTracksEveryMoveThenReportsThePosition) {
    SendMessageA(tb_, TBM_SETPOS, TRUE, 0);
    Idle();
    RECT t = Thumb();
    ASSERT_EQ(t.left, 8);
    // Pressing mid-thumb keeps the grab offset, so a move of dx pixels moves dx units. Here x+40
    // gives 40, x+100 gives 100 even with the pointer off the bar, and x+400 clamps to 255.
    int x = (t.left + t.right) / 2, y = (t.top + t.bottom) / 2;
    Press(tb_, x, y);
    EXPECT_EQ(GetFocus(), tb_);
    EXPECT_EQ(GetCapture(), tb_);
    MoveTo(tb_, x + 40, y);
    MoveTo(tb_, x + 100, y + 30);  // off the bar vertically: still tracking
    MoveTo(tb_, x + 400, y);       // beyond the end
    // Each move sends one TB_THUMBTRACK. The release adds TB_THUMBPOSITION with the final value,
    // then TB_ENDTRACK and the capture notification, and frees the capture.
    Release();
    EXPECT_EQ(Pos(), 255);
    EXPECT_EQ(Events(), (std::vector<Event>{Scroll(TB_THUMBTRACK, 40), Scroll(TB_THUMBTRACK, 100),
                                            Scroll(TB_THUMBTRACK, 255), Scroll(TB_THUMBPOSITION, 255),
                                            Scroll(TB_ENDTRACK), Released}));
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(TrackbarTest, PressingTheChannelPagesWithAutoRepeatUntilTheThumbReachesThePointer) {
    // The thumb of 100 spans 108..118; press at 200.
    Press(tb_, 200, 14);
    EXPECT_EQ(Pos(), 151);
    w32::headless::AdvanceClock(400);
    Idle();
    EXPECT_EQ(Pos(), 202);  // repeated
    w32::headless::AdvanceClock(300);
    Idle();
    EXPECT_EQ(Pos(), 202);  // the thumb (210..220) is past the pointer: no more pages
    Release();
    EXPECT_EQ(Events(),
              (std::vector<Event>{Scroll(TB_PAGEDOWN), Scroll(TB_PAGEDOWN), Scroll(TB_ENDTRACK), Released}));
    Clear();
    // The thumb now starts at 210, so x = 20 is before it and a click pages up once, from 202 to
    // 151.
    Click(tb_, 20, 14);  // left of the thumb
    EXPECT_EQ(Pos(), 151);
    EXPECT_EQ(Events(), (std::vector<Event>{Scroll(TB_PAGEUP), Scroll(TB_ENDTRACK), Released}));
}

TEST_F(TrackbarTest, VerticalBarsReportThroughWmVscroll) {
    // This vertical bar keeps its default range. VK_DOWN raises the position to 1 and reports
    // through WM_VSCROLL instead of WM_HSCROLL.
    HWND v = Child(TRACKBAR_CLASSA, "", TBS_VERT | WS_TABSTOP, 320, 10, 29, 200, 501);
    SetFocus(v);
    Idle();
    Clear();
    Tap(VK_DOWN);
    EXPECT_EQ(SendMessageA(v, TBM_GETPOS, 0, 0), 1);
    EXPECT_EQ(Events(), (std::vector<Event>{{WM_VSCROLL, TB_LINEDOWN, 0}, {WM_VSCROLL, TB_ENDTRACK, 0}}));
    RECT t = {};
    SendMessageA(v, TBM_GETTHUMBRECT, 0, (LPARAM)&t);
    EXPECT_GT(t.right - t.left, t.bottom - t.top);
}

TEST_F(TrackbarTest, CustomDrawStagesAndRectanglesSeenByTheParent) {
    RECT client, channel = {}, thumb = Thumb();
    GetClientRect(tb_, &client);
    SendMessageA(tb_, TBM_GETCHANNELRECT, 0, (LPARAM)&channel);
    struct Stage {
        DWORD stage;
        DWORD_PTR spec;
        RECT rc;
    };
    // Only custom-draw notifications from control 500 are kept, recording the stage, item spec and
    // rectangle the parent received.
    auto seen = [&] {
        std::vector<Stage> v;
        for (const Note& n : log())
            if (n.msg == WM_NOTIFY && n.code == NM_CUSTOMDRAW && n.id == 500)
                v.push_back({n.stage, n.spec, n.rc});
        return v;
    };
    auto repaint = [&] {
        Clear();
        InvalidateRect(tb_, nullptr, TRUE);
        UpdateWindow(tb_);
        Idle();
    };

    repaint();
    std::vector<Stage> plain = seen();
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].stage, (DWORD)CDDS_PREPAINT);
    EXPECT_TRUE(EqualRect(&plain[0].rc, &client));

    // Asking for item and post-paint notifications yields tics, channel and thumb in that order.
    // Their rectangles match TBM_GETCHANNELRECT and TBM_GETTHUMBRECT, bracketed by prepaint and
    // postpaint over the client rect.
    prePaintAnswer() = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
    repaint();
    std::vector<Stage> items = seen();
    ASSERT_EQ(items.size(), 5u);
    const Stage expect[] = {
        {CDDS_PREPAINT, 0, client},
        {CDDS_ITEMPREPAINT, TBCD_TICS, client},
        {CDDS_ITEMPREPAINT, TBCD_CHANNEL, channel},
        {CDDS_ITEMPREPAINT, TBCD_THUMB, thumb},
        {CDDS_POSTPAINT, 0, client},
    };
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(items[i].stage, expect[i].stage) << i;
        EXPECT_EQ(items[i].spec, expect[i].spec) << i;
        EXPECT_TRUE(EqualRect(&items[i].rc, &expect[i].rc)) << i;
    }
}

TEST_F(TrackbarTest, SkipDefaultLeavesThosePartsUndrawn) {
    RECT channel = {}, thumb = Thumb();
    SendMessageA(tb_, TBM_GETCHANNELRECT, 0, (LPARAM)&channel);
    // Sample points: the channel's top line away from the thumb, and the thumb's right edge (both
    // shadow lines of the default drawing).
    POINT inChannel = Screen(tb_, 200, channel.top);
    POINT thumbEdge = Screen(tb_, thumb.right - 1, (thumb.top + thumb.bottom) / 2);
    POINT corner = Screen(tb_, 1, 1);
    auto pixel = [](POINT p) { return w32::headless::ScreenPixel(p.x, p.y); };
    auto repaint = [&] {
        InvalidateRect(tb_, nullptr, TRUE);
        UpdateWindow(tb_);
        Idle();
    };
    // The pixel at (1, 1) is taken as the background, which the channel and thumb samples are
    // compared against.
    COLORREF background = pixel(corner);
    prePaintAnswer() = CDRF_NOTIFYITEMDRAW;
    repaint();
    EXPECT_NE(pixel(inChannel), background);
    EXPECT_NE(pixel(thumbEdge), background);

    // Skipping only the channel leaves its line at the background colour, while the thumb is still
    // drawn.
    itemAnswer(TBCD_CHANNEL) = CDRF_SKIPDEFAULT;
    repaint();
    EXPECT_EQ(pixel(inChannel), background);
    EXPECT_NE(pixel(thumbEdge), background);

    itemAnswer(TBCD_THUMB) = CDRF_SKIPDEFAULT;
    repaint();
    EXPECT_EQ(pixel(inChannel), background);
    EXPECT_EQ(pixel(thumbEdge), background);

    // Skipping at the first stage skips everything.
    itemAnswer(TBCD_CHANNEL) = itemAnswer(TBCD_THUMB) = CDRF_DODEFAULT;
    prePaintAnswer() = CDRF_SKIPDEFAULT;
    repaint();
    EXPECT_EQ(pixel(inChannel), background);
    EXPECT_EQ(pixel(thumbEdge), background);
}
