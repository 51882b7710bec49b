/*
 * Runs dialogs built from one template and checks commands, results, focus, layout, pixels and the
 * effect on the owner. The fixture registers the icon and the template and points a global record
 * at its own member, where dialogProc notes what it receives. DialogBox returns only when the
 * dialog ends, so steps are queued with answerModal first and run inside it. The last test opens
 * the same template without a modal loop and pumps the messages itself.
 */
#include "window_test_fixture.h"

namespace {

// The three static controls share the number -1, so looking that up finds the first, the icon. Its
// text names the icon resource, and its size of 0 by 0 is left to the icon. Numbers 1 and 2 equal
// IDOK and IDCANCEL, which ties them to Enter and Escape.
constexpr DialogItemTemplate kAboutItems[] = {
    {STATIC_CLASS, SS_ICON, 2, 9, 0, 0, -1, "SHOWICON"},
    {STATIC_CLASS, SS_CENTER, 1, 9, 296, 8, -1, "A viewer"},
    {STATIC_CLASS, SS_CENTER, 0, 18, 297, 8, -1, "Version 0.90"},
    {BUTTON_CLASS, BS_DEFPUSHBUTTON | WS_TABSTOP, 135, 127, 32, 14, 1, "Ok"},
    {BUTTON_CLASS, BS_PUSHBUTTON | WS_TABSTOP, 180, 127, 32, 14, 2, "Cancel"},
};

// WS_VISIBLE is absent, so a dialog made with CreateDialog stays hidden until ShowWindow.
constexpr DialogTemplate kAbout{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                                31,
                                49,
                                297,
                                149,
                                "Glimra",
                                "Helv",
                                8,
                                kAboutItems,
                                std::size(kAboutItems)};

struct DialogRecord {
  int inits = 0;
  std::vector<WPARAM> commands;
  HWND owner = nullptr;
  bool closeOnCancel = false;
};

// Set by SetUp before any dialog opens; dialogProc uses it without a check.
DialogRecord *record = nullptr;

// Ends with the command's number; Cancel only when asked to.
BOOL dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    ++record->inits;
    return TRUE;
  }
  if (message == WM_COMMAND) {
    record->commands.push_back(wParam);
    // The result is ten times the command, so Ok gives 10 and can't be mistaken for the command
    // number itself. Unless closeOnCancel is set, command 2 is only recorded and the dialog stays
    // open.
    if (wParam == 1 || (wParam == 2 && record->closeOnCancel)) EndDialog(dialog, static_cast<int>(wParam) * 10);
    return TRUE;
  }
  return FALSE;
}

class DialogModalTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Two rows of two pixels, top row first. The last one, with its high byte set, is transparent,
    // and the pixel test expects the background there.
    const uint32_t iconPixels[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000};
    // Must come before any dialog is created, since the template refers to the icon by name.
    ASSERT_TRUE(registerIconResource(instance, "SHOWICON", 2, 2, iconPixels));
    ASSERT_TRUE(registerDialogResource(instance, MAKEINTRESOURCE(100), &kAbout));
    owner = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {0, 0, 640, 480});
    // Handles the owner's first messages now, so that they don't mix with what a test watches for.
    glimra::headless::runUntilIdle();
    rec.owner = owner;
    record = &rec;
  }

  HWND owner = nullptr;
  DialogRecord rec;
};

TEST_F(DialogModalTest, KeysAndClicksReachTheProcedureAsCommands) {
  using glimra::headless::pressKey;
  using Step = std::function<void(HWND)>;
  // Each step is given to the open dialog in turn; commands lists what the procedure must have
  // received by the end.
  struct Case {
    const char *name;
    std::vector<Step> steps;
    std::vector<WPARAM> commands;
    int result;
  };
  const Case cases[] = {
      {"Enter presses the default button", {[](HWND) { pressKey(VK_RETURN); }}, {1}, 10},
      {"clicking Ok", {[](HWND d) { glimra::headless::clickButton(d, 1); }}, {1}, 10},
      {"Escape sends Cancel, which this dialog ignores",
       {[](HWND) { pressKey(VK_ESCAPE); }, [](HWND) { pressKey(VK_RETURN); }},
       {2, 1},
       10},
      {"Space presses the focused button, and so does Enter",
       {[](HWND) {
          // Tab moves the focus from Ok to Cancel and Space sends 2, which the dialog ignores.
          // Enter then sends 2 again, because a focused button goes before the default one. In the
          // last step Tab wraps round to Ok, and Enter sends 1.
          pressKey(VK_TAB);
          pressKey(VK_SPACE);
        },
        [](HWND) { pressKey(VK_RETURN); },
        [](HWND) {
          pressKey(VK_TAB);
          pressKey(VK_RETURN);
        }},
       {2, 2, 1},
       10},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The record is shared by the cases, so the previous commands have to go.
    rec.commands.clear();
    for (const Step &step : c.steps) glimra::headless::answerModal(step);
    EXPECT_EQ(DialogBox(instance, MAKEINTRESOURCE(100), owner, dialogProc), c.result);
    EXPECT_EQ(rec.commands, c.commands);
  }
}

// A procedure that sets no focus at WM_INITDIALOG still gets Enter: an
// active dialog keeps the focus on one of its controls.
BOOL silentProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_COMMAND && wParam == IDOK) EndDialog(dialog, 77);
  return message == WM_COMMAND ? TRUE : FALSE;
}

TEST_F(DialogModalTest, ActiveDialogGivesTheFocusToAControl) {
  int focused = 0;
  glimra::headless::answerModal([&](HWND) {
    // The static controls have no WS_TABSTOP, so the first control that can take the focus is Ok,
    // number 1.
    focused = GetDlgCtrlID(GetFocus());
    glimra::headless::pressKey(VK_RETURN);
  });
  EXPECT_EQ(DialogBox(instance, MAKEINTRESOURCE(100), owner, silentProc), 77);
  EXPECT_EQ(focused, 1);
}

TEST_F(DialogModalTest, OwnerIsDisabledMeanwhileAndPaintsGoOn) {
  // Leaves a paint pending for the owner. The log is cleared just before DialogBox, so a paint
  // found inside the step was delivered by the dialog's own loop.
  InvalidateRect(owner, nullptr, TRUE);
  bool ownerPaintedInside = false;
  bool ownerEnabledInside = true;
  glimra::headless::answerModal([&](HWND) {
    ownerPaintedInside = !received(WM_PAINT).empty();
    ownerEnabledInside = IsWindowEnabled(owner) != FALSE;
    glimra::headless::pressKey(VK_RETURN);
  });
  log.clear();
  EXPECT_EQ(DialogBox(instance, MAKEINTRESOURCE(100), owner, dialogProc), 10);
  EXPECT_EQ(rec.inits, 1);
  EXPECT_FALSE(ownerEnabledInside);
  EXPECT_TRUE(ownerPaintedInside);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(GetActiveWindow(), owner);
}

TEST_F(DialogModalTest, DesktopActivatingTheDisabledOwnerActivatesTheDialog) {
  HWND activeAfter = nullptr;
  HWND dialog = nullptr;
  glimra::headless::answerModal([&](HWND d) {
    dialog = d;
    // With no window active, the report below arrives as if the desktop had picked the owner. The
    // owner is disabled at that point, so the activation has to go to the dialog.
    SetActiveWindow(nullptr);
    glimra::platform::reportActivated(owner, true);
    activeAfter = GetActiveWindow();
    EndDialog(d, 1);
  });
  DialogBox(instance, MAKEINTRESOURCE(100), owner, dialogProc);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(activeAfter, dialog);
  // With the dialog gone the owner is enabled again, and the same report now activates the owner
  // itself.
  glimra::platform::reportActivated(owner, true);
  EXPECT_EQ(GetActiveWindow(), owner);
}

TEST_F(DialogModalTest, ControlsArePlacedInDialogUnitsOfTheFont) {
  HWND shown = nullptr;
  RECT ok{};
  RECT client{};
  glimra::headless::answerModal([&](HWND d) {
    shown = d;
    // The sizes are taken while the dialog is open, because its windows no longer exist once
    // DialogBox returns.
    GetWindowRect(GetDlgItem(d, 1), &ok);
    GetClientRect(d, &client);
    EndDialog(d, 5);
  });
  EXPECT_EQ(DialogBox(instance, MAKEINTRESOURCE(100), owner, dialogProc), 5);
  ASSERT_NE(shown, nullptr);
  LONG units = GetDialogBaseUnits();
  int ux = LOWORD(static_cast<uintptr_t>(units));
  int uy = HIWORD(static_cast<uintptr_t>(units));
  // A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
  // height. With a base of 8 by 16, the button of 32 by 14 units is 64 by 28 pixels, and the
  // client area 594 by 298.
  EXPECT_EQ(ok.right - ok.left, 32 * ux / 4);
  EXPECT_EQ(ok.bottom - ok.top, 14 * uy / 8);
  EXPECT_EQ(client.right, 297 * ux / 4);
  EXPECT_EQ(client.bottom, 149 * uy / 8);
  EXPECT_FALSE(IsWindow(shown));
}

TEST_F(DialogModalTest, ScriptReadsWhatTheDialogShowed) {
  glimra::headless::answerModal([](HWND d) {
    char text[32];
    GetDlgItemText(d, 1, text, sizeof text);
    EXPECT_STREQ(text, "Ok");
    glimra::headless::clickButton(d, 1);
  });
  DialogBox(instance, MAKEINTRESOURCE(100), owner, dialogProc);
  ASSERT_EQ(glimra::headless::shownModals().size(), 1u);
  const auto &shown = glimra::headless::shownModals()[0];
  EXPECT_FALSE(shown.messageBox);
  EXPECT_EQ(shown.caption, "Glimra");
  // The texts come in template order, and the icon appears under its resource name.
  EXPECT_EQ(shown.controls, (std::vector<std::string>{"SHOWICON", "A viewer", "Version 0.90", "Ok", "Cancel"}));
  EXPECT_EQ(shown.result, 10);
  EXPECT_TRUE(shown.answered);
}

TEST_F(DialogModalTest, DialogPixelsShowTheIconAndTheButtons) {
  glimra::headless::answerModal([](HWND d) {
    HWND icon = GetDlgItem(d, -1);
    RECT r{};
    GetWindowRect(icon, &r);
    POINT p{r.left, r.top};
    // GetWindowRect gives screen coordinates, while the pixels are read relative to the dialog's
    // client area.
    ScreenToClient(d, &p);
    EXPECT_EQ(glimra::headless::pixel(d, p.x, p.y), 0xFF0000u);
    EXPECT_EQ(glimra::headless::pixel(d, p.x + 1, p.y), 0x00FF00u);
    EXPECT_EQ(glimra::headless::pixel(d, p.x + 1, p.y + 1), 0xFFFFFFu);  // transparent: the background
    GetWindowRect(GetDlgItem(d, 1), &r);
    p = {r.left, r.top};
    ScreenToClient(d, &p);
    EXPECT_EQ(glimra::headless::pixel(d, p.x, p.y), 0x000000u);          // the frame
    EXPECT_EQ(glimra::headless::pixel(d, p.x + 4, p.y + 4), 0xC0C0C0u);  // the face
    EndDialog(d, 0);
  });
  DialogBox(instance, MAKEINTRESOURCE(100), owner, dialogProc);
}

TEST_F(DialogModalTest, ResourcesThatCannotBeUsedAreRefused) {
  DialogTemplate countWithoutControls = kAbout;
  // The item count stays as it was, so the template promises controls it doesn't have. The bare
  // template further down sets the count to 0 as well and is accepted.
  countWithoutControls.items = nullptr;
  EXPECT_FALSE(registerDialogResource(instance, "BROKEN", &countWithoutControls));
  EXPECT_FALSE(registerDialogResource(instance, MAKEINTRESOURCE(100), &kAbout));  // taken
  EXPECT_FALSE(registerDialogResource(instance, "", &kAbout));
  EXPECT_FALSE(registerDialogResource(nullptr, "OTHER", &kAbout));
  DialogTemplate bare = kAbout;
  bare.items = nullptr;
  bare.itemCount = 0;
  EXPECT_TRUE(registerDialogResource(instance, "BARE", &bare));
  glimra::headless::answerModal([](HWND d) { EndDialog(d, 3); });
  // Registered as "BARE" and found as "bare": names are matched without regard to case.
  EXPECT_EQ(DialogBox(instance, "bare", owner, dialogProc), 3);
}

TEST_F(DialogModalTest, UnknownTemplateAndUnansweredDialog) {
  // A missing template gives -1, while a dialog that nobody answers gives 0. Just one dialog is
  // recorded, since the first was never shown.
  EXPECT_EQ(DialogBox(instance, MAKEINTRESOURCE(101), owner, dialogProc), -1);
  EXPECT_EQ(DialogBox(instance, MAKEINTRESOURCE(100), owner, dialogProc), 0);
  ASSERT_EQ(glimra::headless::shownModals().size(), 1u);
  EXPECT_FALSE(glimra::headless::shownModals()[0].answered);
}

TEST_F(DialogModalTest, ModelessDialogTakesItsKeysThroughIsDialogMessage) {
  rec.closeOnCancel = true;
  HWND d = CreateDialog(instance, MAKEINTRESOURCE(100), owner, dialogProc);
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(IsWindowEnabled(owner));
  ShowWindow(d, SW_SHOW);
  // With the focus on Cancel, Enter must send 2 and not the default button's 1.
  SetFocus(GetDlgItem(d, 2));
  glimra::headless::pressKey(VK_RETURN);
  MSG msg;
  // There is no modal loop here, so the key waits in the queue until this loop offers it to
  // IsDialogMessage, which turns Enter into the command.
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (!IsDialogMessage(d, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  EXPECT_EQ(rec.commands, (std::vector<WPARAM>{2}));
  DestroyWindow(d);
}

}  // namespace
