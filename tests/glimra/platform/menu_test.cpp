/*
 * Checks menus from the resource table to the commands they send. The fixture registers one flat
 * table under a name, LoadMenu builds a menu tree from it, and the tests query that tree or attach
 * it to a window. Choosing an item first lets the window update the menu through WM_INITMENU, and
 * only then is the item's state judged and WM_COMMAND sent. Other tests cover the room the bar
 * takes from the client area and the system menu's hold over closing.
 */
#include "window_test_fixture.h"

namespace {

// The tree is written flat: MF_POPUP opens a submenu whose items follow at once, and MF_END marks
// the last item of its level. Exit therefore ends the File popup and the next row is back on the
// bar, where Options carries both flags because it is the last popup there. Moving a row or
// dropping an MF_END changes the nesting of the rows after it.
constexpr MenuTemplateItem kMenu[] = {
    {MF_POPUP, 0, "&File"},
    {0, 1002, "&Open..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_END, 1003, "E&xit"},
    {MF_POPUP | MF_END, 0, "&Options"},
    {MF_CHECKED, 1017, "&Decode to Screen"},
    {MF_GRAYED, 1019, "Memory DIBs Only"},
    {MF_END, 1047, "Auto Minimize"},
};

class MenuTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Registration needs the fixture's instance, so the base SetUp has to run first.
    ASSERT_TRUE(registerMenuResource(instance, "MAIN", kMenu, std::size(kMenu)));
  }
};

TEST_F(MenuTest, ResourceTableBuildsPopupsItemsAndSeparators) {
  // The name was registered in capitals; resource names are matched without regard to case.
  HMENU menu = LoadMenu(instance, "main");
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(GetMenuItemCount(menu), 2);
  HMENU file = GetSubMenu(menu, 0);
  HMENU options = GetSubMenu(menu, 1);
  ASSERT_NE(file, nullptr);
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(GetMenuItemCount(file), 3);
  EXPECT_EQ(GetMenuItemCount(options), 3);
  EXPECT_EQ(GetMenuItemID(file, 0), 1002u);
  // The separator counts as an item, so it holds position 1 and Exit comes at position 2.
  EXPECT_NE(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR, 0u);
  EXPECT_EQ(GetMenuItemID(file, 2), 1003u);
  char text[32];
  // The answer is the text length without the terminator, ampersand included: "&File" gives 5.
  EXPECT_EQ(GetMenuString(menu, 0, text, sizeof text, MF_BYPOSITION), 5);
  EXPECT_STREQ(text, "&File");
  EXPECT_EQ(LoadMenu(instance, "missing"), nullptr);
}

TEST_F(MenuTest, CheckAndEnableAnswerThePreviousStateAndFindItemsInPopups) {
  HMENU menu = LoadMenu(instance, "MAIN");
  struct Case {
    const char *name;
    UINT id;
    UINT stateBefore;
  };
  // The three ids lie in the Options popup, yet the calls below pass the top menu, so a search by
  // command has to go down into popups.
  const Case cases[] = {
      {"checked", 1017, MF_CHECKED},
      {"greyed", 1019, MF_GRAYED},
      {"plain", 1047, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GetMenuState(menu, c.id, MF_BYCOMMAND) & (MF_CHECKED | MF_GRAYED), c.stateBefore);
    // Both calls answer the state before the change, as the bare flag: for 1017 the check answers
    // MF_CHECKED and the greying answers 0. Each must leave the other's flag alone, which the next
    // line confirms.
    EXPECT_EQ(CheckMenuItem(menu, c.id, MF_BYCOMMAND | MF_CHECKED), static_cast<int>(c.stateBefore & MF_CHECKED));
    EXPECT_EQ(EnableMenuItem(menu, c.id, MF_BYCOMMAND | MF_GRAYED), static_cast<int>(c.stateBefore & MF_GRAYED));
    EXPECT_EQ(GetMenuState(menu, c.id, MF_BYCOMMAND) & (MF_CHECKED | MF_GRAYED), MF_CHECKED | MF_GRAYED);
    CheckMenuItem(menu, c.id, MF_BYCOMMAND | MF_UNCHECKED);
    EnableMenuItem(menu, c.id, MF_BYCOMMAND | MF_ENABLED);
    EXPECT_EQ(GetMenuState(menu, c.id, MF_BYCOMMAND) & (MF_CHECKED | MF_GRAYED), 0u);
  }
  // An id found nowhere answers -1, which keeps it apart from 0, the answer for an item that was
  // unchecked or enabled.
  EXPECT_EQ(CheckMenuItem(menu, 4242, MF_BYCOMMAND | MF_CHECKED), -1);
  EXPECT_EQ(EnableMenuItem(menu, 4242, MF_BYCOMMAND | MF_GRAYED), -1);
}

TEST_F(MenuTest, ChoosingAnItemSendsInitMenuThenTheCommand) {
  HWND w = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {10, 10, 310, 210}, LoadMenu(instance, "MAIN"));
  glimra::headless::runUntilIdle();
  // Messages from creating and showing the window are dropped, so the counts below cover the
  // choices alone.
  log.clear();
  // The window greys Exit each time the menu opens.
  handlers[WM_INITMENU] = [](HWND, UINT, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
    EnableMenuItem(reinterpret_cast<HMENU>(wParam), 1003, MF_BYCOMMAND | MF_GRAYED);
    return 0;
  };
  // 1003 is enabled in the table and is refused only because the handler above greys it before its
  // state is looked at. 1019 is greyed by the table itself, and 4242 does not exist.
  EXPECT_TRUE(glimra::headless::chooseMenuItem(w, 1002));
  EXPECT_FALSE(glimra::headless::chooseMenuItem(w, 1003));
  EXPECT_FALSE(glimra::headless::chooseMenuItem(w, 1019));
  EXPECT_FALSE(glimra::headless::chooseMenuItem(w, 4242));
  glimra::headless::runUntilIdle();
  ASSERT_EQ(received(WM_COMMAND).size(), 1u);
  EXPECT_EQ(received(WM_COMMAND)[0].wParam, 1002u);
  // A zero high word in lParam is what tells a menu command from a control's notification.
  EXPECT_EQ(HIWORD(static_cast<uintptr_t>(received(WM_COMMAND)[0].lParam)), 0);
  ASSERT_FALSE(received(WM_INITMENU).empty());
  EXPECT_EQ(reinterpret_cast<HMENU>(received(WM_INITMENU)[0].wParam), GetMenu(w));
  EXPECT_EQ(sequence({WM_INITMENU, WM_COMMAND}).front(), WM_INITMENU);
}

TEST_F(MenuTest, MenuBarTakesClientHeight) {
  HWND w = makeWindow();
  RECT before{};
  GetClientRect(w, &before);
  HMENU menu = LoadMenu(instance, "MAIN");
  ASSERT_TRUE(SetMenu(w, menu));
  EXPECT_EQ(GetMenu(w), menu);
  RECT after{};
  GetClientRect(w, &after);
  // The outer window keeps its size, so the bar's height comes off the client area, and removing
  // the menu gives it back.
  EXPECT_EQ(after.bottom, before.bottom - GetSystemMetrics(SM_CYMENU));
  EXPECT_EQ(after.right, before.right);
  EXPECT_FALSE(received(WM_SIZE).empty());
  SetMenu(w, nullptr);
  GetClientRect(w, &after);
  EXPECT_EQ(after.bottom, before.bottom);
  // Once detached, the menu no longer goes away with the window and has to be destroyed here.
  DestroyMenu(menu);
}

// A window with a menu bar is kept wide enough for the bar on one line (the
// width the desktop needs, once it has said so), however it is sized, and so
// its client keeps the whole height that the bar leaves.
TEST_F(MenuTest, WindowIsKeptWideEnoughForItsMenuBarOnOneLine) {
  HWND w = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {10, 10, 310, 210}, LoadMenu(instance, "MAIN"));
  RECT client{};
  RECT outer{};
  GetClientRect(w, &client);
  GetWindowRect(w, &outer);
  const int wide = client.right;
  // The frame's share of the width is measured once, so that a client width can be turned into the
  // outer width that SetWindowPos expects.
  const int frameWidth = (outer.right - outer.left) - wide;
  const int clientHeight = client.bottom;
  const int outerHeight = outer.bottom - outer.top;
  constexpr int kDesktopBar = 200;
  struct Case {
    const char *name;
    int desktopBar;          // what the desktop reported, 0 for nothing
    bool reportedByDesktop;  // else SetWindowPos of the outer rectangle
    int askedWidth;          // client width asked for
    int clientWidth;         // 0: the narrowest the bar allows, whatever it is
  };
  // The rows run on one window and their order matters: until the fourth row the desktop has
  // reported nothing, and from then on its 200 stays in force. A request for 10 is then raised to
  // exactly 200, while in the first two rows it is only known to end above 10.
  const Case cases[] = {
      {"desktop narrows the room", 0, true, 10, 0},
      {"outer rectangle narrowed", 0, false, 10, 0},
      {"outer rectangle widened", 0, false, wide, wide},
      {"narrowed after the desktop told its bar", kDesktopBar, false, 10, kDesktopBar},
      {"widened past it", kDesktopBar, true, wide, wide},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    if (c.desktopBar != 0) glimra::platform::reportMenuBarWidth(w, c.desktopBar);
    if (c.reportedByDesktop) {
      // This call takes the client size, whereas SetWindowPos below takes the outer one.
      glimra::platform::reportResized(w, c.askedWidth, clientHeight);
    } else {
      SetWindowPos(w, nullptr, 0, 0, c.askedWidth + frameWidth, outerHeight, SWP_NOMOVE | SWP_NOZORDER);
    }
    GetClientRect(w, &client);
    GetWindowRect(w, &outer);
    if (c.clientWidth != 0) {
      EXPECT_EQ(client.right, c.clientWidth);
    } else {
      EXPECT_GT(client.right, c.askedWidth);
    }
    EXPECT_EQ(client.bottom, clientHeight) << "the bar wrapped";
    EXPECT_EQ(outer.bottom - outer.top, outerHeight);
    ASSERT_FALSE(received(WM_SIZE).empty());
    // The size sent to the window must be the width after the correction, not the one asked for.
    EXPECT_EQ(LOWORD(received(WM_SIZE).back().lParam), client.right);
  }
}

TEST_F(MenuTest, ClassMenuIsLoadedForNewWindows) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.hInstance = instance;
  // The menu is named by the class alone; CreateWindow below passes a null menu, which makes the
  // class menu apply.
  wc.lpszMenuName = "Main";
  wc.lpszClassName = "WithMenu";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND w = CreateWindow("WithMenu", "", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, nullptr, nullptr, instance, nullptr);
  ASSERT_NE(GetMenu(w), nullptr);
  EXPECT_EQ(GetMenuItemID(GetSubMenu(GetMenu(w), 0), 0), 1002u);
}

TEST_F(MenuTest, GreyedSystemCloseIgnoresTheCloseRequest) {
  HWND w = makeWindow();
  glimra::headless::runUntilIdle();
  HMENU system = GetSystemMenu(w, FALSE);
  ASSERT_NE(system, nullptr);
  // SC_CLOSE is the command id of the close item in the window's own copy of the system menu.
  EnableMenuItem(system, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  glimra::headless::closeWindow(w);
  glimra::headless::runUntilIdle();
  EXPECT_TRUE(IsWindow(w));
  EnableMenuItem(system, SC_CLOSE, MF_BYCOMMAND | MF_ENABLED);
  glimra::headless::closeWindow(w);
  glimra::headless::runUntilIdle();
  EXPECT_FALSE(IsWindow(w));
  // One WM_SYSCOMMAND for two close requests: the request made while the item was grey sent none
  // at all.
  EXPECT_EQ(sequence({WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}), (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
}

}  // namespace
