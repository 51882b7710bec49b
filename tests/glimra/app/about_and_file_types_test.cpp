// The About box and the association with .bmp and .gif files.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "glimra/app/command_ids.h"
#include "glimra/app/file_types.h"
#include "glimra/app/program_entry.h"
#include "glimra/app/viewer_state.h"
#include "glimra/platform/headless/headless.h"
#include "support/viewer_session.h"

namespace viewer_test {
namespace {

namespace headless = glimra::headless;

class AboutAndFileTypes : public ViewerSession {
 protected:
  // The default text tells a key that is missing from one that is present but empty.
  std::string association(const char *key) {
    char value[80];
    GetProfileString("extensions", key, "(absent)", value, sizeof value);
    return value;
  }
};

TEST_F(AboutAndFileTypes, AboutBoxIgnoresEscapeAndClosesOnOk) {
  struct Case {
    const char *name;
    std::function<void(HWND)> close;
  };
  const Case cases[] = {
      {"Ok button", [](HWND dialog) { headless::clickButton(dialog, IDOK); }},
      {"Enter key", [](HWND) { headless::pressKey(VK_RETURN); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    bool openAfterEscape = false;
    // The dialog is modal and blocks the command that opens it, so its answer has to be set up
    // before the viewer runs.
    headless::answerModal([&](HWND dialog) {
      headless::pressKey(VK_ESCAPE);
      SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
      // Read after both the Escape key and a direct IDCANCEL, so it is true only if neither of
      // them ended the dialog.
      openAfterEscape = IsWindow(dialog);
      c.close(dialog);
    });
    runViewer("", {[&] {
                command(viewer.mainWindow, IDM_ABOUT);
                headless::closeWindow(viewer.mainWindow);
              }});
    EXPECT_TRUE(openAfterEscape);
    // Guards the call of back() below, which needs a list that is not empty.
    ASSERT_FALSE(headless::shownModals().empty());
    const auto &shown = headless::shownModals().back();
    EXPECT_EQ(shown.caption, "Glimra");
    EXPECT_EQ(shown.result, 1);
    EXPECT_NE(std::find(shown.controls.begin(), shown.controls.end(), "Version 0.90"), shown.controls.end());
    EXPECT_NE(std::find(shown.controls.begin(), shown.controls.end(), "Ok"), shown.controls.end());
  }
}

TEST_F(AboutAndFileTypes, AssociationsAreWrittenOnlyWhenAbsentOrEmpty) {
  struct Case {
    const char *iniText;
    const char *bmp;
    const char *gif;
  };
  // The cases are an empty file, a gif entry of another program, an empty bmp value that counts as
  // absent, and an unrelated txt key beside a bmp entry of another program. A value that is not
  // empty is kept whatever program it names.
  const Case cases[] = {
      {"", "glimra.exe ^.bmp", "glimra.exe ^.gif"},
      {"[extensions]\ngif=other.exe ^.gif\n", "glimra.exe ^.bmp", "other.exe ^.gif"},
      {"[extensions]\nbmp=\ngif=glimra.exe ^.gif\n", "glimra.exe ^.bmp", "glimra.exe ^.gif"},
      {"[extensions]\nbmp=paint.exe ^.bmp\ntxt=notepad.exe ^.txt\n", "paint.exe ^.bmp", "glimra.exe ^.gif"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.iniText);
    // Opening the stream truncates the file, so no entry of the previous case remains; the
    // temporary closes at the end of this statement, before the registration runs.
    std::ofstream(iniPath) << c.iniText;
    registerFileTypes();
    EXPECT_EQ(association("bmp"), c.bmp);
    EXPECT_EQ(association("gif"), c.gif);
  }
  // Placed after the loop, this looks at the last case's file: adding gif must leave the txt entry
  // alone.
  EXPECT_EQ(association("txt"), "notepad.exe ^.txt");
}

TEST_F(AboutAndFileTypes, EveryStartAssociatesAndASecondStartChangesNothing) {
  runViewer("", {[&] { headless::closeWindow(viewer.mainWindow); }});
  EXPECT_EQ(association("gif"), "glimra.exe ^.gif");
  std::ifstream first(iniPath);
  // The whole text is compared, so a second start that only reordered or repeated entries would
  // fail too.
  const std::string written((std::istreambuf_iterator<char>(first)), std::istreambuf_iterator<char>());
  runViewer("", {[&] { headless::closeWindow(viewer.mainWindow); }});
  std::ifstream second(iniPath);
  const std::string again((std::istreambuf_iterator<char>(second)), std::istreambuf_iterator<char>());
  EXPECT_EQ(again, written);
}

TEST_F(AboutAndFileTypes, LaterInstanceRegistersNoClassesButAssociates) {
  HINSTANCE instance = createProgramInstance();
  HINSTANCE earlier = createProgramInstance();
  // No earlier instance registered the classes here, so no window can be made.
  EXPECT_EQ(::runViewer(instance, earlier, "", SW_SHOWNORMAL), 0);
  EXPECT_EQ(association("bmp"), "glimra.exe ^.bmp");
  WNDCLASS probe = {};
  probe.lpfnWndProc = DefWindowProc;
  probe.hInstance = instance;
  probe.lpszClassName = "Glimra";
  // Registering a name twice for one instance fails, so success for both names shows that this
  // start had registered neither.
  EXPECT_NE(RegisterClass(&probe), 0);
  probe.lpszClassName = "GlimraZ";
  EXPECT_NE(RegisterClass(&probe), 0);
}

}  // namespace
}  // namespace viewer_test
