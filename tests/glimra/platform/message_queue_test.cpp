/*
 * Checks the order in which the message queue hands out its messages and when waiting for them
 * ends. Posted messages come first, then a pending quit, then paints, then due timers, whatever
 * order they were asked for in. Most tests create a window and run the queue until idle, so that
 * creation messages do not mix with their own. They then either let the headless loop dispatch and
 * read the fixture's log, or take messages themselves with PeekMessage and GetMessage.
 */
#include "window_test_fixture.h"

#include <chrono>
#include <string>
#include <thread>

namespace {

// These private message numbers lie outside the mouse range, so the mouse filters in the tests
// pass over them.
constexpr UINT kFirst = WM_USER + 1;
constexpr UINT kSecond = WM_USER + 2;
constexpr UINT kThird = WM_USER + 3;

using MessageQueueTest = WindowTest;

TEST_F(MessageQueueTest, PostedMessagesComeInOrderAndPaintOnlyWhenNothingElseWaits) {
  HWND w = makeWindow();
  glimra::headless::runUntilIdle();
  log.clear();
  // Asked for before the three posts but expected after them, since a paint waits until no posted
  // message is left.
  InvalidateRect(w, nullptr, FALSE);
  PostMessage(w, kFirst, 0, 0);
  PostMessage(w, kSecond, 0, 0);
  PostMessage(w, kThird, 0, 0);
  glimra::headless::runUntilIdle();
  EXPECT_EQ(sequence({kFirst, kSecond, kThird, WM_PAINT}), (std::vector<UINT>{kFirst, kSecond, kThird, WM_PAINT}));
}

TEST_F(MessageQueueTest, QuitComesAfterPostedMessagesAndBeforePaint) {
  HWND w = makeWindow();
  glimra::headless::runUntilIdle();
  InvalidateRect(w, nullptr, FALSE);
  // The quit is requested before kFirst is posted, yet kFirst is delivered first. GetMessage then
  // returns FALSE for the quit, and the paint requested earliest comes last.
  PostQuitMessage(7);
  PostMessage(w, kFirst, 0, 0);
  MSG msg;
  ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, kFirst);
  EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 7u);
  ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, WM_PAINT);
}

TEST_F(MessageQueueTest, SendMessageCallsTheProcedureAtOnce) {
  HWND w = makeWindow();
  handlers[kFirst] = [](HWND, UINT, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
    return static_cast<LRESULT>(wParam) + lParam;
  };
  // Left waiting on purpose: SendMessage must call the procedure directly without running the
  // queue, so only kFirst may reach the log.
  PostMessage(w, kSecond, 0, 0);
  log.clear();
  EXPECT_EQ(SendMessage(w, kFirst, 40, 2), 42);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].message, kFirst);
}

TEST_F(MessageQueueTest, RangeFilterTakesOnlyMouseMessagesAndLeavesTheRest) {
  HWND w = makeWindow();
  glimra::headless::runUntilIdle();
  PostMessage(w, kFirst, 0, 0);
  glimra::headless::mouse(w, WM_MOUSEMOVE, 5, 6);
  PostMessage(w, kSecond, 0, 0);
  glimra::headless::mouse(w, WM_LBUTTONUP, 7, 8);

  MSG msg;
  std::vector<UINT> mouse;
  while (PeekMessage(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) mouse.push_back(msg.message);
  EXPECT_EQ(mouse, (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONUP}));
  // The messages passed over by the filter are still there, in the order they were posted.
  std::vector<UINT> rest;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) rest.push_back(msg.message);
  EXPECT_EQ(rest, (std::vector<UINT>{kFirst, kSecond}));
}

// A message that a filtered look passed over wakes no wait: WaitMessage
// returns for what arrives afterwards, or answers FALSE when nothing can.
TEST_F(MessageQueueTest, WaitMessageWaitsForWhatArrivesAfterTheLastLook) {
  HWND w = makeWindow();
  glimra::headless::runUntilIdle();
  std::vector<std::string> steps;
  // A deferred step runs only when a wait finds nothing new, one step per wait; the steps vector
  // records which wait ran which.
  glimra::headless::later([&] {
    steps.push_back("move");
    glimra::headless::mouse(w, WM_MOUSEMOVE, 5, 6);
  });
  glimra::headless::later([&] {
    steps.push_back("invalidate");
    InvalidateRect(w, nullptr, FALSE);
  });
  PostMessage(w, kFirst, 0, 0);
  MSG msg;
  EXPECT_TRUE(WaitMessage());  // kFirst came after the last look
  EXPECT_TRUE(steps.empty());
  // This look finds no mouse message but does pass over kFirst, which from now on no longer ends a
  // wait.
  EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));

  EXPECT_TRUE(WaitMessage());
  EXPECT_EQ(steps, std::vector<std::string>{"move"});
  ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_MOUSEMOVE));
  EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));

  // kFirst is still queued but already seen, so the wait runs the next step and returns for its
  // paint.
  EXPECT_TRUE(WaitMessage());
  EXPECT_EQ(steps, (std::vector<std::string>{"move", "invalidate"}));
  EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));

  // No step is left and everything queued has been looked at, so the wait answers FALSE although
  // two messages are pending.
  EXPECT_FALSE(WaitMessage());
  std::vector<UINT> left;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    left.push_back(msg.message);
    // A paint is offered again until its region is validated; without this the loop would never
    // end.
    if (msg.message == WM_PAINT) ValidateRect(w, nullptr);
  }
  EXPECT_EQ(left, (std::vector<UINT>{kFirst, WM_PAINT}));
}

TEST_F(MessageQueueTest, PeekWithoutRemovingLeavesTheMessage) {
  HWND w = makeWindow();
  glimra::headless::runUntilIdle();
  PostMessage(w, kFirst, 3, 4);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, kFirst);
  EXPECT_EQ(msg.lParam, 4);
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, PaintStaysQueuedUntilTheUpdateRegionIsValidated) {
  HWND w = makeWindow();
  glimra::headless::runUntilIdle();
  InvalidateRect(w, nullptr, FALSE);
  MSG msg;
  // Taking the paint with PM_REMOVE does not use it up: the update region still stands, so the
  // next look produces it again.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_PAINT);
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_PAINT);
  ValidateRect(w, nullptr);
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

// A paint that decodes pumps the queue itself: other messages run inside it,
// and the window's own paint is not asked for again while it has been
// validated, but is once something invalidates it anew.
TEST_F(MessageQueueTest, MessagesPumpedInsideAPaintRunReentrantly) {
  HWND w = makeWindow();
  glimra::headless::runUntilIdle();
  int depth = 0;
  int paints = 0;
  std::vector<std::pair<UINT, int>> seen;
  handlers[WM_PAINT] = [&](HWND window, UINT, WPARAM, LPARAM) -> std::optional<LRESULT> {
    ++paints;
    ++depth;
    PAINTSTRUCT ps;
    // Validates the window, so the loop below does not receive this same paint again.
    BeginPaint(window, &ps);
    // Only the first paint pumps. It dispatches kFirst and then kSecond at depth 1; kSecond
    // invalidates the window, so a second paint runs nested inside the first. That makes two
    // paints in all.
    if (paints == 1) {
      PostMessage(window, kFirst, 0, 0);
      MSG msg;
      while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
    }
    EndPaint(window, &ps);
    --depth;
    return 0;
  };
  handlers[kFirst] = [&](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    seen.emplace_back(message, depth);
    PostMessage(window, kSecond, 0, 0);
    return 0;
  };
  handlers[kSecond] = [&](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    seen.emplace_back(message, depth);
    InvalidateRect(window, nullptr, FALSE);
    return 0;
  };
  InvalidateRect(w, nullptr, FALSE);
  glimra::headless::runUntilIdle();
  EXPECT_EQ(seen, (std::vector<std::pair<UINT, int>>{{kFirst, 1}, {kSecond, 1}}));
  EXPECT_EQ(paints, 2);
}

TEST_F(MessageQueueTest, MessagesOfADestroyedWindowAreDropped) {
  HWND w = makeWindow();
  HWND other = makeWindow();
  glimra::headless::runUntilIdle();
  PostMessage(w, kFirst, 0, 0);
  PostMessage(other, kSecond, 0, 0);
  // Only this window's messages go; the one posted to the other window must survive.
  DestroyWindow(w);
  log.clear();
  glimra::headless::runUntilIdle();
  EXPECT_TRUE(received(kFirst).empty());
  EXPECT_EQ(received(kSecond).size(), 1u);
  EXPECT_FALSE(IsWindow(w));
  EXPECT_FALSE(PostMessage(w, kFirst, 0, 0));
}

TEST_F(MessageQueueTest, TranslateMessageAddsTheCharacterNext) {
  HWND w = makeWindow();
  glimra::headless::runUntilIdle();
  // Key messages go to the window with the focus.
  SetFocus(w);
  glimra::headless::keyDown('A');
  // The key release is queued before the press has been translated, so the character has to be
  // placed ahead of it to come out in between.
  glimra::headless::keyUp('A');
  log.clear();
  glimra::headless::runUntilIdle();
  EXPECT_EQ(sequence({WM_KEYDOWN, WM_CHAR, WM_KEYUP}), (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
  ASSERT_EQ(received(WM_CHAR).size(), 1u);
  // The key code is that of the capital letter, but with no shift held the character is lower
  // case.
  EXPECT_EQ(received(WM_CHAR)[0].wParam, static_cast<WPARAM>('a'));
}

TEST_F(MessageQueueTest, GetMessageWithNothingLeftToWaitForEndsTheLoop) {
  makeWindow();
  glimra::headless::runUntilIdle();
  int steps = 0;
  // Runs once GetMessage finds the queue empty, and supplies the message the first call returns.
  glimra::headless::later([&] {
    ++steps;
    PostMessage(nullptr, kFirst, 0, 0);
  });
  MSG msg;
  ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, kFirst);
  // With no message and no step left, the call returns FALSE with code 0 instead of blocking
  // forever.
  EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.wParam, 0u);
  EXPECT_EQ(steps, 1);
}

TEST_F(MessageQueueTest, FilteredGetMessageWithNothingToWaitForKeepsThePendingQuit) {
  HWND w = makeWindow();
  glimra::headless::runUntilIdle();
  PostQuitMessage(5);
  MSG msg;
  // Both filtered calls end with FALSE, but neither uses up the quit: the unfiltered call after
  // them still gets WM_QUIT with its code 5.
  EXPECT_FALSE(GetMessage(&msg, w, 0, 0));
  EXPECT_FALSE(GetMessage(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST));
  EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 5u);
}

// Waits, a bounded time, for the next message any window gets.
UINT nextMessageWithin(std::chrono::milliseconds limit, MSG *msg) {
  // Polls against a clock that cannot be set back, so a message that never comes ends in WM_NULL
  // and not in a hanging test.
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (PeekMessage(msg, nullptr, 0, 0, PM_REMOVE)) return msg->message;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return WM_NULL;
}

TEST_F(MessageQueueTest, TimerComesWhenDueAfterPostedMessagesAndPaints) {
  HWND w = makeWindow();
  glimra::headless::runUntilIdle();
  ASSERT_EQ(SetTimer(w, 7, 30), 7u);
  MSG msg;
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) << "not due yet";
  // Sleeps past the 30 ms interval, so the timer is already due when the paint and the post are
  // made and still has to come after both.
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  InvalidateRect(w, nullptr, FALSE);
  PostMessage(w, kFirst, 0, 0);
  ASSERT_EQ(nextMessageWithin(std::chrono::seconds(1), &msg), kFirst);
  ASSERT_EQ(nextMessageWithin(std::chrono::seconds(1), &msg), static_cast<UINT>(WM_PAINT));
  // Until this is done the paint would keep coming ahead of the timer.
  ValidateRect(w, nullptr);
  ASSERT_EQ(nextMessageWithin(std::chrono::seconds(1), &msg), static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(msg.hwnd, w);
  EXPECT_EQ(msg.wParam, 7u);
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) << "one tick per interval, however late";
  ASSERT_EQ(nextMessageWithin(std::chrono::seconds(1), &msg), static_cast<UINT>(WM_TIMER)) << "it repeats";
}

TEST_F(MessageQueueTest, KilledTimerAndTimerOfDestroyedWindowStop) {
  HWND w = makeWindow();
  HWND other = makeWindow();
  glimra::headless::runUntilIdle();
  SetTimer(w, 1, 5);
  SetTimer(other, 2, 5);
  EXPECT_TRUE(KillTimer(w, 1));
  // The timer is already gone, so there is nothing to stop a second time.
  EXPECT_FALSE(KillTimer(w, 1));
  DestroyWindow(other);
  glimra::headless::runUntilIdle();
  MSG msg;
  // Sixty milliseconds are twelve intervals of either timer, so one that was still running would
  // show up.
  EXPECT_EQ(nextMessageWithin(std::chrono::milliseconds(60), &msg), static_cast<UINT>(WM_NULL));
  // A destroyed window cannot get a new timer; 0 reports the failure.
  EXPECT_EQ(SetTimer(other, 3, 5), 0u);
}

}  // namespace
