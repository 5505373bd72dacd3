/*
 * Test fixture whose parent window records what its controls report. ParentProc turns WM_COMMAND
 * from controls, WM_NOTIFY, scroll messages, WM_DRAWITEM and WM_LBUTTONDOWN into Note entries in
 * one static log, which tests read through Commands and Only. Static slots for custom-draw answers
 * and for the control to destroy on notify let a test steer the replies, and SetUp resets them
 * before each test. The input helpers convert client points to screen points, drive the headless
 * input functions and end with Idle, so the messages they cause are handled before a test reads
 * the log.
 */
#include "ctl_fixture.h"

namespace ctltest {

namespace {

// Replies for CDDS_ITEMPREPAINT by item spec 0-3, set through itemAnswer; other specs get
// CDRF_DODEFAULT.
LRESULT g_itemAnswers[4] = {};

LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto& log = ControlsTest::log();
    switch (msg) {
        case WM_COMMAND:
            // A zero lParam means the command did not come from a control; such commands are not
            // logged and go to DefWindowProc.
            if (lp) {
                Note n;
                n.msg = msg;
                n.code = HIWORD(wp);
                n.id = LOWORD(wp);
                log.push_back(n);
                if ((HWND)lp == ControlsTest::destroyOnNotify()) {
                    // The slot is cleared before DestroyWindow, so a notification sent during
                    // destruction cannot destroy the control a second time.
                    ControlsTest::destroyOnNotify() = nullptr;
                    DestroyWindow((HWND)lp);
                }
                return 0;
            }
            break;
        case WM_NOTIFY: {
            auto* hdr = (NMHDR*)lp;
            Note n;
            n.msg = msg;
            n.code = hdr->code;
            n.id = (int)hdr->idFrom;
            if (hdr->code == NM_CUSTOMDRAW) {
                auto* cd = (NMCUSTOMDRAW*)lp;
                n.stage = cd->dwDrawStage;
                n.spec = cd->dwItemSpec;
                n.rc = cd->rc;
                log.push_back(n);
                // Only the prepaint stage takes the test's answer; this decides whether item-stage
                // notifications follow.
                if (cd->dwDrawStage == CDDS_PREPAINT) return ControlsTest::prePaintAnswer();
                if (cd->dwDrawStage == CDDS_ITEMPREPAINT && cd->dwItemSpec < 4)
                    return g_itemAnswers[cd->dwItemSpec];
                return CDRF_DODEFAULT;
            }
            log.push_back(n);
            return 0;
        }
        case WM_HSCROLL:
        case WM_VSCROLL: {
            Note n;
            n.msg = msg;
            n.code = LOWORD(wp);
            // For thumb codes, HIWORD carries the position; id comes from the sending scroll
            // control.
            n.pos = HIWORD(wp);
            n.id = GetDlgCtrlID((HWND)lp);
            log.push_back(n);
            return 0;
        }
        case WM_DRAWITEM: {
            auto* dis = (DRAWITEMSTRUCT*)lp;
            Note n;
            n.msg = msg;
            n.code = dis->itemAction;
            // pos is reused here for itemState, which tests mask with ODS_* bits.
            n.pos = (int)dis->itemState;
            n.id = (int)dis->CtlID;
            log.push_back(n);
            // Something visible: dark when selected, light otherwise.
            HBRUSH br =
                CreateSolidBrush((dis->itemState & ODS_SELECTED) ? RGB(110, 110, 110) : RGB(204, 204, 204));
            FillRect(dis->hDC, &dis->rcItem, br);
            DeleteObject(br);
            return TRUE;
        }
        case WM_LBUTTONDOWN: {
            Note n;
            n.msg = msg;
            log.push_back(n);
            return 0;
        }
        default:
            break;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace

std::vector<Note>& ControlsTest::log() {
    static std::vector<Note> notes;
    return notes;
}

LRESULT& ControlsTest::prePaintAnswer() {
    static LRESULT answer = CDRF_DODEFAULT;
    return answer;
}

HWND& ControlsTest::destroyOnNotify() {
    static HWND victim = nullptr;
    return victim;
}

LRESULT& ControlsTest::itemAnswer(DWORD_PTR spec) {
    // Masks spec into 0-3 so any spec maps to a slot; for example, spec 5 maps to slot 1.
    return g_itemAnswers[spec & 3];
}

void ControlsTest::SetUp() {
    w32::headless::Reset(800, 600);
    w32::headless::TakeClock();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ParentProc;
    // A system colour index plus one used as a brush paints the parent with COLOR_BTNFACE.
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = "CtlTestParent";
    RegisterClassA(&wc);  // fails harmlessly from the second test on
    parent_ = CreateWindowExA(0, "CtlTestParent", "controls", WS_POPUP | WS_VISIBLE, 20, 20, 640, 480,
                              nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent_, nullptr);
    // These statics outlive each test, so a value set by one test would otherwise leak into the
    // next.
    prePaintAnswer() = CDRF_DODEFAULT;
    destroyOnNotify() = nullptr;
    for (auto& a : g_itemAnswers) a = CDRF_DODEFAULT;
    // Idling before Clear keeps the parent's own creation messages out of the log.
    Idle();
    Clear();
}

void ControlsTest::TearDown() {
    if (parent_ && IsWindow(parent_)) DestroyWindow(parent_);
    Idle();
}

HWND ControlsTest::Child(const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id,
                         DWORD exStyle) {
    HWND hwnd = CreateWindowExA(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent_,
                                (HMENU)(INT_PTR)id, nullptr, nullptr);
    // EXPECT rather than ASSERT, so a failed create is reported with its class and the helper
    // still returns.
    EXPECT_NE(hwnd, nullptr) << cls;
    Idle();
    return hwnd;
}

POINT ControlsTest::Screen(HWND hwnd, int x, int y) {
    POINT pt = {x, y};
    ClientToScreen(hwnd, &pt);
    return pt;
}

// Separate presses are made more than a double-click time apart, so none of them pairs with the
// one before into a double-click.
static void AwayFromLastClick() {
    // Advancing the clock past the double-click time keeps the next press from pairing with the
    // one before.
    w32::headless::AdvanceClock(GetDoubleClickTime() + 1);
    w32::headless::RunUntilIdle();
}

void ControlsTest::Click(HWND hwnd, int x, int y) {
    AwayFromLastClick();
    POINT pt = Screen(hwnd, x, y);
    w32::headless::Click(pt.x, pt.y);
    Idle();
}

void ControlsTest::DoubleClick(HWND hwnd, int x, int y) {
    AwayFromLastClick();
    POINT pt = Screen(hwnd, x, y);
    w32::headless::DoubleClick(pt.x, pt.y);
    Idle();
}

void ControlsTest::Press(HWND hwnd, int x, int y) {
    AwayFromLastClick();
    POINT pt = Screen(hwnd, x, y);
    w32::headless::MovePointer(pt.x, pt.y);
    // Presses without releasing; Release finishes the press, and MoveTo in between drags.
    w32::headless::Button(1, true);
    Idle();
}

// No AwayFromLastClick here, so moving the pointer stays part of a press already in progress.
void ControlsTest::MoveTo(HWND hwnd, int x, int y) {
    POINT pt = Screen(hwnd, x, y);
    w32::headless::MovePointer(pt.x, pt.y);
    Idle();
}

void ControlsTest::Release() {
    w32::headless::Button(1, false);
    Idle();
}

void ControlsTest::Tap(UINT vk) {
    w32::headless::Tap(vk);
    Idle();
}

void ControlsTest::Chord(std::initializer_list<UINT> vks) {
    w32::headless::KeyChord(vks);
    Idle();
}

// Keeps only the notification codes of WM_COMMAND entries, in the order they arrived.
std::vector<UINT> ControlsTest::Commands() const {
    std::vector<UINT> v;
    for (const Note& n : log())
        if (n.msg == WM_COMMAND) v.push_back(n.code);
    return v;
}

std::vector<Note> ControlsTest::Only(UINT msg) const {
    std::vector<Note> v;
    for (const Note& n : log())
        if (n.msg == msg) v.push_back(n);
    return v;
}

std::string ControlsTest::Text(HWND hwnd) {
    char buf[512] = {};
    GetWindowTextA(hwnd, buf, sizeof(buf));
    return buf;
}

}  // namespace ctltest
