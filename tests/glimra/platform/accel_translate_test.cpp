/*
 * Checks that key presses become menu commands through an accelerator table. The fixture registers
 * a table and a menu, makes a window that has the menu, and runs a message loop over simulated
 * keys. What reaches the window is logged, and the tests read the commands back from that log.
 */
#include "window_test_fixture.h"

namespace {

constexpr ACCEL kTable[] = {
    {FVIRTKEY, static_cast<WORD>(VK_F2), 1018},
    {FVIRTKEY | FALT, static_cast<WORD>(VK_F2), 1060},
    {FVIRTKEY | FCONTROL, static_cast<WORD>('C'), 1012},
};

// MF_END marks the last item of its level, here both the popup and its single entry. Of the three
// commands in the key table, just 1018 is in the menu.
constexpr MenuTemplateItem kMenu[] = {
    {MF_POPUP | MF_END, 0, "&Options"},
    {MF_END, 1018, "&Full Screen  F2"},
};

class AccelTranslateTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(registerAcceleratorResource(instance, "GLIMRA", kTable, std::size(kTable)));
    ASSERT_TRUE(registerMenuResource(instance, "GLIMRA", kMenu, std::size(kMenu)));
    // The resources were registered in capitals and are loaded in small letters, so the lookup
    // must ignore case.
    accel = LoadAccelerators(instance, "glimra");
    ASSERT_NE(accel, nullptr);
    window = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {0, 0, 300, 200}, LoadMenu(instance, "glimra"));
    pump();
    // Messages from creating the window are dropped, so the tests see just what their keys cause.
    log.clear();
  }

  // The main loop of a program with an accelerator table.
  void pump() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // A translated key has already been sent as a command; dispatching it too would also give
      // the window the key press.
      if (TranslateAccelerator(window, accel, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }

  std::vector<WPARAM> commands() const {
    std::vector<WPARAM> out;
    for (const LoggedMessage &m : received(WM_COMMAND)) {
      // The high word of lParam marks a command that came from an accelerator, while wParam is the
      // bare command number.
      EXPECT_EQ(HIWORD(static_cast<uintptr_t>(m.lParam)), 1);
      out.push_back(m.wParam);
    }
    return out;
  }

  HACCEL accel = nullptr;
  HWND window = nullptr;
};

TEST_F(AccelTranslateTest, KeysWithTheirShiftStatesGiveTheirCommands) {
  struct Case {
    const char *name;
    std::vector<UINT> held;
    UINT key;
    std::vector<WPARAM> expected;
  };
  const Case cases[] = {
      {"F2", {}, VK_F2, {1018}},
      {"Alt+F2", {VK_MENU}, VK_F2, {1060}},
      {"Shift+F2 matches nothing", {VK_SHIFT}, VK_F2, {}},
      {"Ctrl+C", {VK_CONTROL}, 'C', {1012}},
      {"C alone", {}, 'C', {}},
      {"F3", {}, VK_F3, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    for (UINT k : c.held) glimra::headless::keyDown(k);
    glimra::headless::pressKey(c.key);
    // The held keys are released before the loop runs, so the match must use the key state that
    // belongs to the queued key press, not the state at the end.
    for (UINT k : c.held) glimra::headless::keyUp(k);
    pump();
    EXPECT_EQ(commands(), c.expected);
  }
}

TEST_F(AccelTranslateTest, TranslatedKeyIsNotDispatched) {
  glimra::headless::pressKey(VK_F2);
  pump();
  EXPECT_TRUE(received(WM_KEYDOWN).empty());
  // Only the press is translated; the release still goes to the window.
  EXPECT_EQ(received(WM_KEYUP).size(), 1u);
}

TEST_F(AccelTranslateTest, CommandOfAGreyedMenuItemIsNotSent) {
  handlers[WM_INITMENU] = [](HWND, UINT, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
    EnableMenuItem(reinterpret_cast<HMENU>(wParam), 1018, MF_BYCOMMAND | MF_GRAYED);
    return 0;
  };
  glimra::headless::pressKey(VK_F2);
  glimra::headless::pressKey(VK_F2, true);
  pump();
  EXPECT_EQ(received(WM_INITMENU).size(), 1u);
  // Command 1060 is not in the menu, so greying 1018 must not hold it back.
  EXPECT_EQ(commands(), (std::vector<WPARAM>{1060}));
}

}  // namespace
