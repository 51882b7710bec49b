/*
 * Drives an edit field, a list box and the folder-listing calls of a real dialog through simulated
 * keys and clicks, then checks their state and the notices they sent. SetUp creates the dialog
 * with recordingProc, which stores WM_COMMAND notices in the fixture's vector through a global
 * pointer. Simulated input only queues messages, so a test calls run() before it reads the result.
 * The folder tests build on the same dialog, add a temporary tree of files, and put the working
 * directory back afterwards because listing a folder enters it.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/temp_folder.h"
#include "window_test_fixture.h"

namespace {

using glimra::headless::pressKey;
using glimra::headless::typeText;

constexpr int kEdit = 101;
constexpr int kList = 102;
constexpr int kPath = 104;

// Positions and sizes are in dialog units, not pixels. LBS_STANDARD brings sorting, notices to the
// parent and a vertical scroll bar, and the list tests below depend on all three.
constexpr DialogItemTemplate kItems[] = {
    {EDIT_CLASS, WS_BORDER | ES_AUTOHSCROLL | WS_GROUP | WS_TABSTOP, 45, 6, 130, 12, kEdit, ""},
    {STATIC_CLASS, SS_LEFT, 70, 22, 110, 9, kPath, ""},
    {LISTBOX_CLASS, LBS_STANDARD | WS_TABSTOP, 5, 24, 60, 49, kList, ""},
    {BUTTON_CLASS, BS_DEFPUSHBUTTON | WS_TABSTOP, 136, 41, 45, 14, IDOK, "Ok"},
};

constexpr DialogTemplate kDialog{WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT | WS_VISIBLE,
                                 30,
                                 35,
                                 247,
                                 127,
                                 "Controls",
                                 "Helv",
                                 8,
                                 kItems,
                                 std::size(kItems)};

// The dialog procedure is a plain function with no link to the fixture, so it finds the vector
// here. SetUp must set this before CreateDialog, since recordingProc uses it unchecked.
std::vector<std::pair<int, UINT>> *notices = nullptr;

// Unpacks the 16-bit message layout: the control's number is the whole of wParam and the notice
// code is the high word of lParam. An edit change arrives as {101, EN_CHANGE}. TRUE at
// WM_INITDIALOG leaves the first focus to the dialog.
BOOL recordingProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_COMMAND) return message == WM_INITDIALOG;
  notices->emplace_back(static_cast<int>(wParam), HIWORD(static_cast<uintptr_t>(lParam)));
  return TRUE;
}

class DialogControlsTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    notices = &seen;
    ASSERT_TRUE(registerDialogResource(instance, "Controls", &kDialog));
    owner = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {0, 0, 640, 480});
    dialog = CreateDialog(instance, "Controls", owner, recordingProc);
    ASSERT_NE(dialog, nullptr);
    SetActiveWindow(dialog);
    SetFocus(GetDlgItem(dialog, kEdit));
    glimra::headless::runUntilIdle();
    // Creating the dialog and moving the focus can send notices of their own; dropping them lets a
    // test count from zero.
    seen.clear();
  }

  void TearDown() override {
    // The vector belongs to this fixture object, and each test gets a new one, so the global must
    // not outlive it.
    notices = nullptr;
    WindowTest::TearDown();
  }

  // Keys go through the dialog's keyboard, as in its loop.
  void run() {
    MSG msg;
    // PeekMessage returns at once when the queue is empty, so the loop ends where GetMessage would
    // wait. A message taken by IsDialogMessage is already handled and must not be dispatched a
    // second time.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (!IsDialogMessage(dialog, &msg)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
    }
  }

  std::string editText() {
    char text[256];
    GetDlgItemText(dialog, kEdit, text, sizeof text);
    return text;
  }

  // EM_GETSEL packs the start into the low word and the end into the high word. Equal values mean
  // a bare caret: after typing "abc" the pair is {3, 3}.
  std::pair<int, int> editSelection() {
    auto sel = static_cast<uintptr_t>(SendDlgItemMessage(dialog, kEdit, EM_GETSEL, 0, 0));
    return {LOWORD(sel), HIWORD(sel)};
  }

  int count(int id, UINT code) const {
    int n = 0;
    for (auto [from, what] : seen) n += from == id && what == code ? 1 : 0;
    return n;
  }

  void addEntries(std::initializer_list<const char *> entries) {
    for (const char *e : entries) SendDlgItemMessage(dialog, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e));
  }

  // The buffer starts empty, so an index the list refuses without writing reads as an empty string
  // instead of stray memory.
  std::string entry(int index) {
    char text[256] = "";
    SendDlgItemMessage(dialog, kList, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
  }

  // Gives LB_ERR when no entry is selected.
  int selected() { return static_cast<int>(SendDlgItemMessage(dialog, kList, LB_GETCURSEL, 0, 0)); }

  // A point in the middle of the list's row (counted from its top entry).
  POINT rowPoint(int row) {
    // The base units hold the font's average width in the low word and its height in the high
    // word, and a row is one font height. The leading 1 steps over the border: with a height of
    // 16, row 1 gives y = 1 + 16 + 8 = 25.
    LONG units = GetDialogBaseUnits();
    int unitX = LOWORD(static_cast<uintptr_t>(units));
    int rowHeight = HIWORD(static_cast<uintptr_t>(units));
    return {unitX * 2, 1 + row * rowHeight + rowHeight / 2};
  }

  HWND owner = nullptr;
  HWND dialog = nullptr;
  std::vector<std::pair<int, UINT>> seen;
};

TEST_F(DialogControlsTest, TypingEditsAtTheCaretAndReportsEachChange) {
  // The keys run on an emptied field; text and selection are what the field must hold once the
  // queue has drained.
  struct Case {
    const char *name;
    std::function<void()> keys;
    std::string text;
    std::pair<int, int> selection;
  };
  const Case cases[] = {
      {"typed characters", [] { typeText("pics/*.gif"); }, "pics/*.gif", {10, 10}},
      {"backspace removes the one before the caret",
       [] {
         typeText("abc");
         pressKey(VK_BACK);
       },
       "ab",
       {2, 2}},
      {"Home then typing inserts at the start",
       [] {
         // After Home the caret is at 0, so the typed "a" leaves it at 1 and not at the end of the
         // text.
         typeText("bc");
         pressKey(VK_HOME);
         typeText("a");
       },
       "abc",
       {1, 1}},
      {"a selection made with Shift is replaced by what is typed",
       [] {
         // Nine characters put the caret at 9, and three Lefts with Shift held select 6 to 9, the
         // "bmp". Typing replaces that and ends at 9 again. Shift must be released before "gif" is
         // typed.
         typeText("photo.bmp");
         glimra::headless::keyDown(VK_SHIFT);
         for (int i = 0; i < 3; ++i) pressKey(VK_LEFT);
         glimra::headless::keyUp(VK_SHIFT);
         typeText("gif");
       },
       "photo.gif",
       {9, 9}},
      {"Delete removes the one after the caret",
       [] {
         typeText("xab");
         pressKey(VK_HOME);
         pressKey(VK_DELETE);
       },
       "ab",
       {0, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Setting the text itself reports EN_CHANGE, so the notices are cleared after it; otherwise
    // the final check would pass without any typing.
    SetDlgItemText(dialog, kEdit, "");
    seen.clear();
    c.keys();
    run();
    EXPECT_EQ(editText(), c.text);
    EXPECT_EQ(editSelection(), c.selection);
    EXPECT_GT(count(kEdit, EN_CHANGE), 0);
  }
}

TEST_F(DialogControlsTest, SetTextNotifiesAndSelectAllIsReplacedByTyping) {
  SetDlgItemText(dialog, kEdit, "*.BMP; *.RLE; *.GIF");
  EXPECT_EQ(count(kEdit, EN_CHANGE), 1);
  // The end lies far past the text and is cut to its length, here 19 characters.
  SendDlgItemMessage(dialog, kEdit, EM_SETSEL, 0, MAKELPARAM(0, 32767));
  EXPECT_EQ(editSelection(), (std::pair<int, int>{0, 19}));
  typeText("x");
  run();
  EXPECT_EQ(editText(), "x");
}

TEST_F(DialogControlsTest, TypingStopsAtTheLimitWithABeep) {
  SendDlgItemMessage(dialog, kEdit, EM_LIMITTEXT, 127, 0);
  // Only the difference counts, so beeps made earlier don't matter. Of 130 characters the first
  // 127 fit, and the other 3 beep once each.
  int beeps = glimra::headless::beepCount();
  std::string longName(130, 'n');
  typeText(longName.c_str());
  run();
  EXPECT_EQ(editText(), std::string(127, 'n'));
  EXPECT_EQ(glimra::headless::beepCount() - beeps, 3);
}

TEST_F(DialogControlsTest, ClickPlacesTheCaretAndTheFieldTakesTheFocus) {
  SetDlgItemText(dialog, kEdit, "abcdef");
  // The focus is moved to the button first, so that finding it on the field later proves the click
  // took it.
  SetFocus(GetDlgItem(dialog, IDOK));
  RECT r{};
  GetClientRect(GetDlgItem(dialog, kEdit), &r);
  // A click right of the last character puts the caret after it, at 6; the later one at x = 1
  // lands before the first, at 0.
  glimra::headless::clickControl(dialog, kEdit, r.right - 2, r.bottom / 2);
  run();
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kEdit));
  EXPECT_EQ(editSelection(), (std::pair<int, int>{6, 6}));
  glimra::headless::clickControl(dialog, kEdit, 1, r.bottom / 2);
  run();
  EXPECT_EQ(editSelection(), (std::pair<int, int>{0, 0}));
}

TEST_F(DialogControlsTest, ListKeepsItsEntriesSortedWithoutRegardToCase) {
  addEntries({"b.gif", "[sub]", "A.GIF", "c.bmp", "[..]", "a.bmp"});
  std::vector<std::string> shown;
  for (int i = 0; i < 6; ++i) shown.push_back(entry(i));
  // Brackets come before the letters, which holds when case is folded to lower: '[' sorts after
  // 'A' but before 'a'. "a.bmp" precedes "A.GIF" because b comes before g.
  EXPECT_EQ(shown, (std::vector<std::string>{"[..]", "[sub]", "a.bmp", "A.GIF", "b.gif", "c.bmp"}));
  // The match is by prefix, and "b" finds "b.gif" at index 4. A search that finds nothing returns
  // LB_ERR and keeps the old selection.
  EXPECT_EQ(SendDlgItemMessage(dialog, kList, LB_SELECTSTRING, 0, reinterpret_cast<LPARAM>("b")), 4);
  EXPECT_EQ(selected(), 4);
  EXPECT_EQ(SendDlgItemMessage(dialog, kList, LB_SELECTSTRING, 0, reinterpret_cast<LPARAM>("zz")), LB_ERR);
  EXPECT_EQ(selected(), 4);
  EXPECT_EQ(count(kList, LBN_SELCHANGE), 0);  // the program's own selection is not news to it
  SendDlgItemMessage(dialog, kList, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendDlgItemMessage(dialog, kList, LB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(selected(), LB_ERR);
}

TEST_F(DialogControlsTest, MouseAndKeysSelectAndTellTheDialog) {
  addEntries({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"});
  POINT second = rowPoint(1);
  glimra::headless::clickControl(dialog, kList, second.x, second.y);
  run();
  EXPECT_EQ(selected(), 1);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kList));
  EXPECT_EQ(count(kList, LBN_SELCHANGE), 1);
  // Moves the clock past the double-click time, so that the next clicks don't pair up with the
  // previous one.
  glimra::headless::advanceClock(1000);
  POINT third = rowPoint(2);
  glimra::headless::clickControl(dialog, kList, third.x, third.y, true);
  run();
  EXPECT_EQ(selected(), 2);
  EXPECT_EQ(count(kList, LBN_DBLCLK), 1);
  pressKey(VK_DOWN);
  run();
  EXPECT_EQ(selected(), 3);
  pressKey(VK_END);
  run();
  EXPECT_EQ(selected(), 11);
  EXPECT_GT(SendDlgItemMessage(dialog, kList, LB_GETTOPINDEX, 0, 0), 0);  // scrolled to show it
  // One for the click, one for the double-click as a whole, one for Down and one for End.
  EXPECT_EQ(count(kList, LBN_SELCHANGE), 4);
  pressKey(VK_RETURN);  // Enter in a list is the dialog's, not the list's
  run();
  EXPECT_EQ(count(IDOK, BN_CLICKED), 1);
}

TEST_F(DialogControlsTest, ScrollBarArrowsAndTrackMoveTheTopEntry) {
  // Sixteen entries are more than the list's height can show, which gives the scroll bar a range
  // to move in.
  addEntries({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p"});
  HWND list = GetDlgItem(dialog, kList);
  RECT r{};
  GetClientRect(list, &r);
  // The middle of the scroll bar, one pixel further in for the border.
  int x = r.right - GetSystemMetrics(SM_CXVSCROLL) / 2 - 1;
  auto top = [&] { return SendMessage(list, LB_GETTOPINDEX, 0, 0); };
  glimra::headless::clickControl(dialog, kList, x, r.bottom - 3);
  run();
  EXPECT_EQ(top(), 1);
  glimra::headless::advanceClock(1000);
  glimra::headless::clickControl(dialog, kList, x, 3);
  run();
  EXPECT_EQ(top(), 0);
  glimra::headless::advanceClock(1000);
  // Just above the lower arrow, taking the arrow to be as high as the bar is wide. With the top
  // entry at 0 the thumb is at the upper end, so this point is on the track below it.
  glimra::headless::clickControl(dialog, kList, x, r.bottom - GetSystemMetrics(SM_CXVSCROLL) - 2);
  run();
  EXPECT_GT(top(), 1);            // a page down
  EXPECT_EQ(selected(), LB_ERR);  // scrolling selects nothing
}

// Adds a small tree with mixed-case names, a hidden file, two folders and a link to nothing. The
// expected lists contain neither the hidden file nor the link.
class FolderListTest : public DialogControlsTest {
 protected:
  void SetUp() override {
    DialogControlsTest::SetUp();
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    before = cwd;
    root = temp.path.string();
    for (const char *name : {"a.GIF", "b.gif", "c.bmp", ".hidden.gif", "sub/d.gif"}) {
      // A name with a slash needs its folder first, or opening the file would fail silently.
      if (std::string(name).find('/') != std::string::npos) mkdir((root + "/sub").c_str(), 0755);
      std::ofstream(root + "/" + name) << "x";
    }
    mkdir((root + "/More").c_str(), 0755);
    ASSERT_EQ(symlink("missing", (root + "/dangling.gif").c_str()), 0);
  }

  // The working directory belongs to the whole process. It is restored here, while the temporary
  // folder still exists, because members are destroyed only after TearDown.
  void TearDown() override {
    ASSERT_EQ(chdir(before.c_str()), 0);
    DialogControlsTest::TearDown();
  }

  std::vector<std::string> entries() {
    std::vector<std::string> out;
    auto n = SendDlgItemMessage(dialog, kList, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; ++i) out.push_back(entry(i));
    return out;
  }

  std::string before;
  TempFolder temp{"glimra-dirlist"};
  std::string root;
};

TEST_F(FolderListTest, DirListEntersTheFolderAndListsWhatTheAttributeAsks) {
  struct Case {
    std::string spec;
    UINT attribute;
    std::vector<std::string> listed;
    std::string patternLeft;
  };
  // The pattern ignores case, so "*.GIF" also lists "b.gif". DDL_EXCLUSIVE leaves the files out,
  // while DDL_DIRECTORY alone adds folders to them. A spec that names just a folder, with or
  // without the final slash, counts as "*".
  const Case cases[] = {
      {root + "/*.GIF", DDL_READWRITE, {"a.GIF", "b.gif"}, "*.GIF"},
      {root, DDL_EXCLUSIVE | DDL_DRIVES | DDL_DIRECTORY, {"[..]", "[More]", "[sub]"}, "*"},
      {root + "/*", DDL_DIRECTORY, {"[..]", "a.GIF", "b.gif", "c.bmp", "[More]", "[sub]"}, "*"},
      {root + "/sub/", DDL_READWRITE, {"d.gif"}, "*"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.spec);
    char spec[128];
    // DlgDirList writes the remaining pattern back into the spec, so it needs a writable copy.
    // Folder and pattern together must fit in 127 characters.
    std::snprintf(spec, sizeof spec, "%s", c.spec.c_str());
    ASSERT_TRUE(DlgDirList(dialog, spec, sizeof spec, kList, kPath, c.attribute));
    std::vector<std::string> listed = entries();
    std::vector<std::string> expected = c.listed;
    // Both sides are sorted the same way, so this compares which entries are listed and not their
    // order.
    std::sort(listed.begin(), listed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
    EXPECT_STREQ(spec, c.patternLeft.c_str());
    char path[PATH_MAX];
    char shown[256];
    GetDlgItemText(dialog, kPath, shown, sizeof shown);
    // The working directory is read after the call, so the label must show the folder that was
    // entered, spelled as the system reports it.
    EXPECT_STREQ(shown, getcwd(path, sizeof path));
  }
}

TEST_F(FolderListTest, DirListOfAMissingFolderChangesNothing) {
  char spec[128];
  std::snprintf(spec, sizeof spec, "%s/none/*.gif", root.c_str());
  ASSERT_EQ(chdir(root.c_str()), 0);
  addEntries({"kept"});
  EXPECT_FALSE(DlgDirList(dialog, spec, sizeof spec, kList, kPath, DDL_READWRITE));
  EXPECT_EQ(entries(), std::vector<std::string>{"kept"});
  char cwd[PATH_MAX];
  char resolved[PATH_MAX];
  // getcwd gives the path with links resolved, so the temporary folder's path is resolved too
  // before they are compared.
  EXPECT_STREQ(getcwd(cwd, sizeof cwd), realpath(root.c_str(), resolved));
}

TEST_F(FolderListTest, DirSelectGivesFoldersWithASlashAndRefusesWhatDoesNotFit) {
  char spec[128];
  std::snprintf(spec, sizeof spec, "%s/*", root.c_str());
  // A path control of 0 means that no label is updated.
  ASSERT_TRUE(DlgDirList(dialog, spec, sizeof spec, kList, 0, DDL_DIRECTORY));
  char out[16];
  // Starting at -1 searches from the first entry on. The result for "[sub]" loses its brackets and
  // gains a slash, so it can be put in front of a pattern.
  SendDlgItemMessage(dialog, kList, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("[sub"));
  EXPECT_TRUE(DlgDirSelect(dialog, out, sizeof out, kList));
  EXPECT_STREQ(out, "sub/");
  SendDlgItemMessage(dialog, kList, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("b.g"));
  // FALSE here means that the selection is a file, not that the call failed: the name is still
  // copied.
  EXPECT_FALSE(DlgDirSelect(dialog, out, sizeof out, kList));
  EXPECT_STREQ(out, "b.gif");
  // "b.gif" needs six bytes with its terminator. With room for five the result is empty, not a
  // shortened name.
  EXPECT_FALSE(DlgDirSelect(dialog, out, 5, kList));
  EXPECT_STREQ(out, "");
}

}  // namespace
