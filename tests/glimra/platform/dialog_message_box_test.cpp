/*
 * Drives modal message boxes on the headless platform and checks what they return, record and do
 * to other windows. A test first queues an answer, either a fixed result or a step that acts on
 * the dialog, and then calls MessageBox, which does not return until the box has ended. The
 * queueing therefore has to come first. State that exists only while the box is up is captured
 * inside the step and compared after the call.
 */
#include <gtest/gtest.h>

#include "glimra/platform/core/host.h"
#include "window_test_fixture.h"

namespace {

using DialogMessageBoxTest = WindowTest;

TEST_F(DialogMessageBoxTest, ScriptedAnswerIsReturnedAndWhatWasShownIsRecorded) {
  glimra::headless::answerMessageBox(IDOK);
  EXPECT_EQ(MessageBox(nullptr, "Premature EOF Found", nullptr, MB_ICONEXCLAMATION), IDOK);
  ASSERT_EQ(glimra::headless::shownModals().size(), 1u);
  const auto &shown = glimra::headless::shownModals()[0];
  EXPECT_TRUE(shown.messageBox);
  EXPECT_EQ(shown.caption, MESSAGE_BOX_DEFAULT_CAPTION);
  EXPECT_EQ(shown.text, "Premature EOF Found");
  EXPECT_EQ(shown.type, MB_ICONEXCLAMATION);
  EXPECT_EQ(shown.result, IDOK);
  EXPECT_TRUE(shown.answered);
  // The single box shown with an icon accounts for exactly one beep.
  EXPECT_EQ(glimra::headless::beepCount(), 1);
}

TEST_F(DialogMessageBoxTest, ButtonsAndKeysGiveTheirAnswers) {
  using glimra::headless::pressKey;
  struct Case {
    const char *name;
    UINT type;
    std::function<void(HWND)> step;
    int answer;
  };
  const Case cases[] = {
      {"Enter on OK", MB_OK, [](HWND) { pressKey(VK_RETURN); }, IDOK},
      {"Escape on a lone OK", MB_OK, [](HWND) { pressKey(VK_ESCAPE); }, IDOK},
      {"Escape with Cancel", MB_OKCANCEL, [](HWND) { pressKey(VK_ESCAPE); }, IDCANCEL},
      {"Cancel clicked", MB_OKCANCEL | MB_ICONQUESTION, [](HWND d) { glimra::headless::clickButton(d, IDCANCEL); },
       IDCANCEL},
      {"Enter on the second default", MB_YESNO | MB_DEFBUTTON2, [](HWND) { pressKey(VK_RETURN); }, IDNO},
      {"Yes clicked", MB_YESNOCANCEL, [](HWND d) { glimra::headless::clickButton(d, IDYES); }, IDYES},
      {"Retry", MB_RETRYCANCEL, [](HWND d) { glimra::headless::clickButton(d, IDRETRY); }, IDRETRY},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // One step is queued for each box, right before the call that uses it up, so a case cannot
    // take its neighbour's answer.
    glimra::headless::answerModal(c.step);
    EXPECT_EQ(MessageBox(nullptr, "Overwrite Existing File", "File Exists", c.type), c.answer);
  }
}

TEST_F(DialogMessageBoxTest, EscapeIsIgnoredWithoutACancelButton) {
  // Steps are taken in the order they were queued. Escape leaves the Yes/No box up, so the second
  // step still finds a dialog to click, and the result is its IDNO.
  glimra::headless::answerModal([](HWND) { glimra::headless::pressKey(VK_ESCAPE); });
  glimra::headless::answerModal([](HWND d) { glimra::headless::clickButton(d, IDNO); });
  EXPECT_EQ(MessageBox(nullptr, "Sure?", "Question", MB_YESNO), IDNO);
}

TEST_F(DialogMessageBoxTest, UnansweredBoxEndsWithZero) {
  // With no answer queued the call returns 0, which is no button's identifier. The box is still
  // recorded, but as unanswered.
  EXPECT_EQ(MessageBox(nullptr, "Nobody answers", "Caption", MB_OK), 0);
  ASSERT_EQ(glimra::headless::shownModals().size(), 1u);
  EXPECT_FALSE(glimra::headless::shownModals()[0].answered);
}

TEST_F(DialogMessageBoxTest, WindowsWithoutOwnerRelationStayEnabledAndKeepPainting) {
  HWND w = makeWindow();
  glimra::headless::runUntilIdle();
  InvalidateRect(w, nullptr, FALSE);
  // Starts as the opposite of the expected value, so the test fails if the step never runs.
  bool enabled = false;
  size_t paints = 0;
  glimra::headless::answerModal([&](HWND) {
    enabled = IsWindowEnabled(w) != FALSE;
    paints = received(WM_PAINT).size();
    glimra::headless::pressKey(VK_RETURN);
  });
  // Drops the paints from creating the window, so the one counted in the step was delivered by the
  // box's own message loop.
  log.clear();
  MessageBox(nullptr, "No memory available!", nullptr, MB_ICONEXCLAMATION);
  EXPECT_TRUE(enabled);
  EXPECT_EQ(paints, 1u);
}

TEST_F(DialogMessageBoxTest, OwnerIsDisabledWhileItsBoxIsUp) {
  HWND w = makeWindow();
  glimra::headless::runUntilIdle();
  bool enabled = true;
  glimra::headless::answerModal([&](HWND) {
    enabled = IsWindowEnabled(w) != FALSE;
    glimra::headless::pressKey(VK_RETURN);
  });
  MessageBox(w, "Text", "Caption", MB_OK);
  EXPECT_FALSE(enabled);
  EXPECT_TRUE(IsWindowEnabled(w));
}

TEST_F(DialogMessageBoxTest, QuitDuringTheBoxEndsItAndStaysQueued) {
  glimra::headless::answerModal([](HWND) { PostQuitMessage(4); });
  // The quit ends the box with 0 but is not used up: the GetMessage below still returns FALSE with
  // exit code 4, so an outer loop would end too.
  EXPECT_EQ(MessageBox(nullptr, "Text", nullptr, MB_OKCANCEL), 0);
  MSG msg;
  EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.wParam, 4u);
}

// A box sits over its owner, or over the active window when it has none,
// and stays on the screen.
TEST_F(DialogMessageBoxTest, BoxIsPlacedOverItsOwnerOrTheActiveWindow) {
  struct Case {
    const char *name;
    RECT window;
    bool owned;
    bool active;
  };
  const Case cases[] = {
      {"owner", {400, 300, 700, 500}, true, true},
      {"active window, no owner", {60, 320, 360, 520}, false, true},
      {"owner at the screen's corner", {700, 500, 800, 600}, true, true},
      // Right after a dialog closed, before the desktop activated the window
      // beneath: the box still comes over the program's window.
      {"no owner, nothing active yet", {60, 320, 360, 520}, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    HWND w = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, c.window);
    SetActiveWindow(w);
    // Takes the activation away again, which leaves GetActiveWindow null although the window
    // exists.
    if (!c.active) glimra::platform::reportActivated(w, false);
    ASSERT_EQ(GetActiveWindow() != nullptr, c.active);
    RECT box{};
    glimra::headless::answerModal([&](HWND dialog) {
      // The rectangle is read here because the dialog is gone once MessageBox returns.
      GetWindowRect(dialog, &box);
      glimra::headless::pressKey(VK_RETURN);
    });
    MessageBox(c.owned ? w : nullptr, "Premature EOF Found", nullptr, MB_ICONEXCLAMATION);
    const LONG centreX = (c.window.left + c.window.right) / 2;
    const LONG centreY = (c.window.top + c.window.bottom) / 2;
    // A centred box reaches half its size beyond the centre. For the corner window the centre is
    // (750, 550), so a box wider than 100 would cross the right edge at 800; it must then be
    // shifted, and centring is not checked.
    const bool fits = box.right - box.left <= 800 - centreX + (box.right - box.left) / 2 &&
                      box.bottom - box.top <= 600 - centreY + (box.bottom - box.top) / 2;
    if (fits) {
      // One pixel of slack covers the halves lost in the integer divisions.
      EXPECT_LE(std::abs((box.left + box.right) / 2 - centreX), 1);
      EXPECT_LE(std::abs((box.top + box.bottom) / 2 - centreY), 1);
    }
    EXPECT_GE(box.left, 0);
    EXPECT_GE(box.top, 0);
    EXPECT_LE(box.right, 800);
    EXPECT_LE(box.bottom, 600);
    DestroyWindow(w);
  }
}

}  // namespace
