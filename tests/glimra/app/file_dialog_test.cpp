// The file dialog driven as a user would: typing folders, patterns and
// names, clicking and double-clicking the lists, the format panel, and the
// answers Open and Save get.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <fstream>

#include "glimra/app/command_ids.h"
#include "glimra/app/file_dialog.h"
#include "glimra/app/file_names.h"
#include "glimra/app/viewer_state.h"
#include "glimra/platform/core/host.h"
#include "glimra/platform/headless/headless.h"
#include "support/viewer_session.h"

namespace viewer_test {
namespace {

namespace headless = glimra::headless;

// Plays a user at the file dialog and checks its lists, fields and buttons as well as the name,
// format and number it hands back. Most tests go through runDialog, which queues a step for each
// time a modal window waits, opens the viewer without a file and calls fileDialog inside it. The
// steps note what they see in local variables, to be checked once the viewer has closed. The
// dialog moves the process's current folder, so the fixture sets it and puts it back. The last two
// tests call the name helpers directly.
constexpr uint32_t kOpenMode = OF_EXIST | (static_cast<uint32_t>(kMustExist | kNoFormatPanel) << 16);
// The mode holds two words: the OF_ style in the low one and the dialog's own flags, shifted by
// 16, in the high one.
constexpr uint32_t kSaveMode = OF_EXIST | (static_cast<uint32_t>(kNoPatternInName | kSaving) << 16);

std::string textOf(HWND dialog, int id) {
  char text[512];
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

// LB_GETTEXT is told no buffer size, so an entry has to fit in 512 bytes with its ending zero.
std::vector<std::string> entries(HWND dialog, int id) {
  std::vector<std::string> out;
  auto n = SendDlgItemMessage(dialog, id, LB_GETCOUNT, 0, 0);
  for (int i = 0; i < n; ++i) {
    char text[512];
    SendDlgItemMessage(dialog, id, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    out.emplace_back(text);
  }
  return out;
}

// The keys go to whatever control has the focus, so the name field must have it before this is
// called.
void typeAndEnter(const std::string &text) {
  headless::typeText(text.c_str());
  headless::pressKey(VK_RETURN);
}

// Double-clicks the list's entry that begins with prefix.
void doubleClickEntry(HWND dialog, int list, const char *prefix) {
  // Starting at -1 searches the whole list from its top. The match ignores case and takes the
  // first entry with the prefix.
  auto index =
      SendDlgItemMessage(dialog, list, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(prefix));
  ASSERT_GE(index, 0) << prefix;
  // Clicks are placed by visible row, so the entries scrolled off the top are taken away from the
  // index.
  auto row = index - SendDlgItemMessage(dialog, list, LB_GETTOPINDEX, 0, 0);
  // The high word of the base units is the height of a character in the dialog font, used here as
  // the height of a list row.
  int height = HIWORD(static_cast<uintptr_t>(GetDialogBaseUnits()));
  // A second passes so that an earlier click cannot count as part of this double click.
  headless::advanceClock(1000);
  // Aims at the middle of the row, past a border of one pixel. With rows of 16 pixels, row 2 is
  // hit at 1 + 32 + 8 = 41.
  headless::clickControl(dialog, list, 8, 1 + static_cast<int>(row) * height + height / 2, true);
}

bool enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
// Each button of the format panel has the base plus its own format bit as its id, so the bit alone
// finds it.
bool checked(HWND dialog, uint16_t bit) { return IsDlgButtonChecked(dialog, kFormatControlBase + bit) != 0; }

std::string currentFolder() {
  char cwd[PATH_MAX];
  return getcwd(cwd, sizeof cwd) != nullptr ? cwd : "";
}

// Follows links, as the paths the dialog reports are compared in this form. A path that does not
// exist gives an empty string.
std::string resolved(const std::string &path) {
  char out[PATH_MAX];
  return realpath(path.c_str(), out) != nullptr ? out : "";
}

class FileDialog : public ViewerSession {
 protected:
  void SetUp() override {
    ViewerSession::SetUp();
    before = currentFolder();
    picture = patternPicture(12, 9, 8);
    bmpFile("a.bmp", picture);
    // Only the signature is written; it is enough for a file that the tests list but do not open
    // as a picture.
    std::ofstream(path("b.GIF")) << "GIF87a";
    std::ofstream(path("notes.txt")) << "x";
    mkdir(path("sub").c_str(), 0755);
    mkdir(path("sub/deeper").c_str(), 0755);
    bmpFile("sub/c.bmp", picture);
    // Names and patterns typed without a folder are looked up from here, and the first lists show
    // this folder.
    ASSERT_EQ(chdir(path("").c_str()), 0);
  }

  // The dialog leaves the current folder wherever the user went, so each test returns to the
  // folder it was started in.
  void TearDown() override {
    ASSERT_EQ(chdir(before.c_str()), 0);
    ViewerSession::TearDown();
  }

  // Runs the viewer with no file and, in it, the dialog with the steps;
  // answers fileDialog's result, with name and format as it left them.
  int16_t runDialog(uint32_t mode, std::vector<std::function<void(HWND)>> steps, const char *start = "",
                    uint16_t *format = nullptr) {
    // None of the tests expects -99, so it shows that fileDialog was not reached. The answers they
    // do expect are 0 for cancel, -1 for saving under a new name, and a number above 0 for an
    // existing file.
    int16_t result = -99;
    std::snprintf(name, sizeof name, "%s", start);
    // The order of the steps matters, and a message box uses up a step just as the dialog does
    // each time it waits again.
    for (auto &step : steps) headless::answerModal(step);
    runViewer("", {[&] {
                result = fileDialog(viewer.mainWindow, "Title", mode, "*.BMP; *.RLE; *.GIF", name, sizeof name, format);
                headless::closeWindow(viewer.mainWindow);
              }});
    return result;
  }

  std::string before;
  TestPicture picture;
  char name[kFileNameSize] = {};
};

TEST_F(FileDialog, TypedFolderIsEnteredAndListedWithThePatterns) {
  std::vector<std::string> files;
  std::vector<std::string> folders;
  std::string shownPath;
  int16_t result = runDialog(kOpenMode, {[&](HWND) { typeAndEnter(path("sub")); },
                                         [&](HWND d) {
                                           files = entries(d, IDC_FILE_LIST);
                                           folders = entries(d, IDC_FOLDER_LIST);
                                           shownPath = textOf(d, IDC_FOLDER_PATH);
                                           // Entering a folder clears the typed path out of the
                                           // field and puts the patterns back.
                                           EXPECT_EQ(textOf(d, IDC_FILE_NAME), "*.BMP; *.RLE; *.GIF");
                                           headless::clickButton(d, IDCANCEL);
                                         }});
  EXPECT_EQ(result, 0);
  EXPECT_EQ(files, std::vector<std::string>{"c.bmp"});
  EXPECT_EQ(folders, (std::vector<std::string>{"[..]", "[deeper]"}));
  EXPECT_EQ(shownPath, resolved(path("sub")));
  EXPECT_EQ(currentFolder(), resolved(path("sub")));  // the dialog's folder stays current
}

TEST_F(FileDialog, TypedPatternListsItsMatchesAndTheNameShowsItOrNothing) {
  struct Case {
    uint32_t mode;
    std::string typed;
    std::vector<std::string> files;
    std::string nameShown;
  };
  // Matching ignores case, so "*.gif" finds b.GIF. A folder before the pattern is entered first,
  // with either kind of slash, and only the pattern stays in the field. When saving, the field is
  // left empty instead. The last case also shows the list sorted by name and not by pattern.
  const Case cases[] = {
      {kOpenMode, "*.gif", {"b.GIF"}, "*.gif"},
      {kOpenMode, path("sub") + "/*.BMP", {"c.bmp"}, "*.BMP"},
      {kOpenMode, path("sub") + "\\*.BMP", {"c.bmp"}, "*.BMP"},
      {kSaveMode, "*.txt;*.bmp", {"a.bmp", "notes.txt"}, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed);
    // The case before may have left the dialog in sub, where a bare pattern would list other
    // files.
    ASSERT_EQ(chdir(path("").c_str()), 0);
    std::vector<std::string> files;
    // The save case expects an empty field, so an empty start would hide a step that never ran.
    std::string shown = "unread";
    runDialog(c.mode, {[&](HWND) { typeAndEnter(c.typed); },
                       [&](HWND d) {
                         files = entries(d, IDC_FILE_LIST);
                         shown = textOf(d, IDC_FILE_NAME);
                         headless::clickButton(d, IDCANCEL);
                       }});
    EXPECT_EQ(files, c.files);
    EXPECT_EQ(shown, c.nameShown);
  }
}

TEST_F(FileDialog, DoubleClickingAFolderEntersItAndAFileChoosesIt) {
  std::string shown;
  int16_t result = runDialog(kOpenMode, {[&](HWND d) { doubleClickEntry(d, IDC_FOLDER_LIST, "[sub]"); },
                                         [&](HWND d) {
                                           shown = textOf(d, IDC_FOLDER_PATH);
                                           doubleClickEntry(d, IDC_FILE_LIST, "c.bmp");
                                         }});
  EXPECT_GT(result, 0);
  EXPECT_EQ(shown, resolved(path("sub")));
  // The name comes back as a full path, although only the entry "c.bmp" was clicked.
  EXPECT_STREQ(name, resolved(path("sub/c.bmp")).c_str());
}

TEST_F(FileDialog, FormatButtonGrowsToTheFullCornerAndShrinksBack) {
  std::vector<bool> reachesFull;
  std::vector<LONG> rights;
  auto measure = [&](HWND d) {
    RECT outer{};
    RECT full{};
    RECT shrunk{};
    GetWindowRect(d, &outer);
    GetWindowRect(GetDlgItem(d, IDC_FULL_CORNER), &full);
    GetWindowRect(GetDlgItem(d, IDC_SHRUNK_CORNER), &shrunk);
    // Two marker controls stand for the two sizes of the dialog. The window counts as full when
    // its lower right corner has got as far as the full marker.
    reachesFull.push_back(outer.right >= full.left && outer.bottom >= full.top);
    // The panel's buttons show with it only, however wide the desktop keeps
    // the shrunk dialog.
    for (uint16_t bit : {kFormat1Bpp, kFormat24Bpp, kFormatRle4, kFormatGif}) {
      EXPECT_EQ(IsWindowVisible(GetDlgItem(d, kFormatControlBase + bit)) != FALSE, reachesFull.back()) << bit;
    }
    // Measures the outer corner against the marker of the current size. Each call adds a right and
    // a bottom distance, so three calls give the six zeros expected at the end.
    rights.push_back(outer.right - (reachesFull.back() ? full.right : shrunk.right));
    rights.push_back(outer.bottom - (reachesFull.back() ? full.bottom : shrunk.bottom));
  };
  runDialog(kSaveMode, {[&](HWND d) {
                          measure(d);
                          headless::clickButton(d, IDC_FORMAT_PANEL);
                        },
                        [&](HWND d) {
                          measure(d);
                          headless::clickButton(d, IDC_FORMAT_PANEL);
                        },
                        [&](HWND d) {
                          measure(d);
                          headless::clickButton(d, IDCANCEL);
                        }});
  EXPECT_EQ(reachesFull, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(rights, std::vector<LONG>(6, 0));  // the outer corner is the marker's
}

TEST_F(FileDialog, ShrunkDialogKeptWideForItsCaptionStillHidesThePanel) {
  LONG width = 0;
  bool panelShown = true;
  std::vector<bool> gif;
  runDialog(kSaveMode, {[&](HWND d) {
                          // The desktop needs 520 pixels for the caption.
                          glimra::platform::reportCaptionWidth(d, 520);
                          headless::clickButton(d, IDC_FORMAT_PANEL);
                        },
                        [&](HWND d) {
                          gif.push_back(IsWindowVisible(GetDlgItem(d, kFormatControlBase + kFormatGif)) != FALSE);
                          headless::clickButton(d, IDC_FORMAT_PANEL);
                        },
                        [&](HWND d) {
                          RECT outer{};
                          GetWindowRect(d, &outer);
                          width = outer.right - outer.left;
                          panelShown = IsWindowVisible(GetDlgItem(d, kFormatControlBase + kFormatGif)) != FALSE;
                          headless::clickButton(d, IDCANCEL);
                        }});
  // A window this wide may still cover the place of the panel's buttons, so they have to be hidden
  // and not merely left outside its edge.
  EXPECT_GE(width, 520);
  EXPECT_FALSE(panelShown);
  // The button was visible while the panel was open, which gives its absence afterwards a meaning.
  EXPECT_EQ(gif, std::vector<bool>{true});
}

TEST_F(FileDialog, OpeningKeepsTheFormatPanelShut) {
  bool formatEnabled = true;
  runDialog(kOpenMode, {[&](HWND d) {
              formatEnabled = enabled(d, IDC_FORMAT_PANEL);
              // The button is disabled, so this click opens nothing and the same step can go on to
              // cancel.
              headless::clickButton(d, IDC_FORMAT_PANEL);
              headless::clickButton(d, IDCANCEL);
            }});
  EXPECT_FALSE(formatEnabled);
}

TEST_F(FileDialog, StorageButtonsAllowTheirDepthsAndMoveTheMark) {
  // Starts as RGB with 8 bits, so that a change of storage has a mark to move.
  uint16_t format = kFormatRgb | kFormat8Bpp;
  struct Seen {
    bool at4;
    bool at8;
    bool enabled1;
    bool enabled8;
    bool enabled24;
    bool interlace;
  };
  std::vector<Seen> seen;
  auto look = [&](HWND d) {
    // The values stand in the order of the fields of Seen, since they are matched by position.
    seen.push_back({checked(d, kFormat4Bpp), checked(d, kFormat8Bpp), enabled(d, kFormatControlBase + kFormat1Bpp),
                    enabled(d, kFormatControlBase + kFormat8Bpp), enabled(d, kFormatControlBase + kFormat24Bpp),
                    enabled(d, kFormatControlBase + kFormatInterlace)});
  };
  runDialog(kSaveMode,
            {[&](HWND d) { headless::clickButton(d, IDC_FORMAT_PANEL); },
             [&](HWND d) { headless::clickButton(d, kFormatControlBase + kFormatRle4); },
             [&](HWND d) {
               look(d);
               headless::clickButton(d, kFormatControlBase + kFormatRgb);
             },
             [&](HWND d) {
               look(d);
               headless::clickButton(d, kFormatControlBase + kFormatGif);
             },
             [&](HWND d) {
               look(d);
               EXPECT_FALSE(checked(d, kFormatRle4));  // one storage marked at a time
               EXPECT_TRUE(checked(d, kFormatGif));
               headless::clickButton(d, IDCANCEL);
             }},
            "", &format);
  ASSERT_EQ(seen.size(), 3u);
  // RLE4 allows 4 bits only: the mark moves from 8 to 4, and the other depths and interlace are
  // disabled.
  EXPECT_TRUE(seen[0].at4 && !seen[0].at8);
  EXPECT_FALSE(seen[0].enabled1 || seen[0].enabled8 || seen[0].enabled24 || seen[0].interlace);
  // RGB opens the depths again, but interlace stays disabled.
  EXPECT_TRUE(seen[1].enabled1 && seen[1].enabled8 && seen[1].enabled24 && !seen[1].interlace);
  // GIF stops at 8 bits, so 24 is disabled, and it is the one storage of the three that offers
  // interlace.
  EXPECT_TRUE(seen[2].enabled8 && !seen[2].enabled24 && seen[2].interlace);
  EXPECT_EQ(format, kFormatRgb | kFormat8Bpp);  // cancelled: the caller's word stays
}

TEST_F(FileDialog, MissingNameBeepsWhenItMustExistAndEmptyNameDisablesOk) {
  int beepsAfterMissing = -1;
  bool okWhileEmpty = true;
  bool stayedOpen = false;
  // The count may already hold earlier beeps, so only the difference from this point is checked.
  int beeps = headless::beepCount();
  int16_t result = runDialog(kOpenMode, {[&](HWND) { typeAndEnter("missing.bmp"); },
                                         [&](HWND d) {
                                           stayedOpen = IsWindow(d) != FALSE;
                                           beepsAfterMissing = headless::beepCount() - beeps;
                                           // This message takes the range in its last argument,
                                           // start in the low word and end in the high one. From 0
                                           // to 32767 covers the whole text, which the backspace
                                           // then removes.
                                           SendDlgItemMessage(d, IDC_FILE_NAME, EM_SETSEL, 0, MAKELPARAM(0, 32767));
                                           headless::pressKey(VK_BACK);
                                         },
                                         [&](HWND d) {
                                           okWhileEmpty = enabled(d, IDOK);
                                           headless::pressKey(VK_RETURN);  // nothing happens
                                         },
                                         [&](HWND) { typeAndEnter("a"); }});
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(beepsAfterMissing, 1);
  EXPECT_FALSE(okWhileEmpty);
  // "a" has no capital letter, so it gets ".bmp" and names a.bmp.
  EXPECT_GT(result, 0);
  EXPECT_STREQ(name, resolved(path("a.bmp")).c_str());
}

TEST_F(FileDialog, SavingOverAnExistingFileAsksAndCancelKeepsTheDialog) {
  std::vector<headless::ShownModal> boxes;
  // Four turns: the dialog, the question answered with Cancel, the dialog again with its name
  // kept, and the question once more, now answered with OK.
  int16_t result = runDialog(
      kSaveMode, {[&](HWND) { typeAndEnter("a.bmp"); }, [&](HWND box) { headless::clickButton(box, IDCANCEL); },
                  [&](HWND d) {
                    EXPECT_EQ(textOf(d, IDC_FILE_NAME), "a.bmp");
                    headless::clickButton(d, IDOK);
                  },
                  [&](HWND box) { headless::clickButton(box, IDOK); }});
  // The list of modals holds the file dialog as well, so the message boxes are picked out.
  for (const auto &shown : headless::shownModals()) {
    if (shown.messageBox) boxes.push_back(shown);
  }
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "File Exists");
  EXPECT_EQ(boxes[0].text, "Overwrite Existing File");
  EXPECT_EQ(boxes[0].type, MB_ICONQUESTION | MB_OKCANCEL);
  EXPECT_GT(result, 0);
  EXPECT_STREQ(name, resolved(path("a.bmp")).c_str());
}

TEST_F(FileDialog, SavingANewNameAnswersMinusOneWithTheNameAsTyped) {
  uint16_t format = kFormatRgb | kFormat8Bpp;
  int16_t result = runDialog(kSaveMode,
                             {[&](HWND d) { headless::clickButton(d, IDC_FORMAT_PANEL); },
                              [&](HWND d) { headless::clickButton(d, kFormatControlBase + kFormatGif); },
                              [&](HWND d) {
                                headless::clickButton(d, kFormatControlBase + kFormatInterlace);
                                // The clicks on the panel's buttons took the focus, and the typing
                                // in the next step needs it in the name field.
                                headless::clickControl(d, IDC_FILE_NAME, 2, 2);
                              },
                              [&](HWND d) {
                                // Selects the old name so that the typed one replaces it and is
                                // not added to it.
                                SendDlgItemMessage(d, IDC_FILE_NAME, EM_SETSEL, 0, MAKELPARAM(0, 32767));
                                typeAndEnter("PIC");
                              }},
                             "old", &format);
  EXPECT_EQ(result, -1);
  // The extension follows the storage chosen in the panel, not the first pattern, and its capitals
  // follow those of "PIC". No folder is put in front.
  EXPECT_STREQ(name, "PIC.GIF");
  // Only the storage changed from RGB to GIF; the 8 bits were kept from the start and interlace
  // was added.
  EXPECT_EQ(format, kFormatGif | kFormat8Bpp | kFormatInterlace);
}

TEST_F(FileDialog, ChosenNameLongerThanTheFieldIsRefusedWithAWarning) {
  // 140 letters and the extension make 144 characters, above the limit of 127.
  const std::string longName = std::string(140, 'n') + ".bmp";
  std::ofstream(path(longName)) << "x";
  std::string shown;
  int16_t result = runDialog(kOpenMode, {[&](HWND d) {
                                           int height = HIWORD(static_cast<uintptr_t>(GetDialogBaseUnits()));
                                           // A single click on the third row, which puts the name
                                           // in the field without choosing it.
                                           headless::clickControl(d, IDC_FILE_LIST, 8, 1 + 2 * height + height / 2);
                                         },
                                         [&](HWND d) {
                                           shown = textOf(d, IDC_FILE_NAME);
                                           headless::pressKey(VK_RETURN);
                                         },
                                         [](HWND box) { headless::clickButton(box, IDOK); },
                                         [](HWND d) { headless::clickButton(d, IDCANCEL); }});
  EXPECT_EQ(shown, longName);                     // a.bmp, b.GIF, then the long name
  ASSERT_EQ(headless::shownModals().size(), 2u);  // the dialog, then the warning
  EXPECT_EQ(headless::shownModals()[1].text, "Names are limited to 127 characters");
  // The warning does not end the dialog. The later Cancel does, and so the result is 0 and the
  // name is untouched.
  EXPECT_EQ(result, 0);
  EXPECT_STREQ(name, "");
}

TEST_F(FileDialog, CancelLeavesTheNameAndSaveStartsFromIt) {
  std::string shown;
  int16_t result = runDialog(kSaveMode, {[&](HWND d) {
                               shown = textOf(d, IDC_FILE_NAME);
                               headless::pressKey(VK_ESCAPE);
                             }},
                             "a");
  EXPECT_EQ(result, 0);
  EXPECT_STREQ(name, "a");
  // When saving, the field begins with the caller's name, where opening begins with the patterns.
  EXPECT_EQ(shown, "a");
}

TEST_F(FileDialog, OpenCommandShowsTheChosenPictureAndCancelKeepsTheOldOne) {
  std::string first;
  std::string second;
  std::string mismatches = "unread";
  std::string caption;
  // Both answers are queued before the viewer starts: the first Open chooses a file, the second is
  // cancelled.
  headless::answerModal([&](HWND d) {
    caption = headless::title(d);
    typeAndEnter(path("sub/c.bmp"));
  });
  headless::answerModal([](HWND d) { headless::clickButton(d, IDCANCEL); });
  runViewer("", {[&] { command(viewer.mainWindow, IDM_OPEN); },
                 [&] {
                   first = headless::title(viewer.mainWindow);
                   mismatches = clientMismatches(viewer.mainWindow, picture);
                   command(viewer.mainWindow, IDM_OPEN);
                 },
                 [&] {
                   second = headless::title(viewer.mainWindow);
                   headless::closeWindow(viewer.mainWindow);
                 }});
  EXPECT_EQ(caption, "Select a file to display");
  EXPECT_EQ(first, "Glimra (c.bmp 12x9x8 RGB)");
  EXPECT_EQ(mismatches, "");
  // A cancelled Open leaves the picture alone, so the title read after it equals the one before.
  EXPECT_EQ(second, first);
  EXPECT_STREQ(viewer.fileName, resolved(path("sub/c.bmp")).c_str());
}

TEST(FileNames, DefaultExtensionFollowsThePatternAndTheNamesCase) {
  struct Case {
    const char *name;
    const char *patterns;
    const char *result;
  };
  // The extension comes from the first pattern, in small letters if the name has no capital.
  // Leading "./" and "../" are passed over, but a dot in a folder name such as sub.dir counts as
  // an extension, so nothing is added there. The pattern "*" has no extension to give.
  const Case cases[] = {
      {"PIC", "*.GIF;", "PIC.GIF"},
      {"pic", "*.GIF;", "pic.gif"},
      {"PIC", "*.BMP; *.RLE; *.GIF", "PIC.BMP"},
      {"sub.dir/PIC", "*.BMP", "sub.dir/PIC"},
      {"../../PIC", "*.BMP", "../../PIC.BMP"},
      {"./pic.rle", "*.BMP", "./pic.rle"},
      {"PIC", "*", "PIC"},
  };
  for (const Case &c : cases) {
    char name[128];
    std::snprintf(name, sizeof name, "%s", c.name);
    addDefaultExtension(name, sizeof name, c.patterns);
    EXPECT_STREQ(name, c.result) << c.name << " with " << c.patterns;
  }
  // Six letters, four for ".GIF" and the ending zero need 11 bytes, and the array has 8.
  char full[8] = "ABCDEF";
  addDefaultExtension(full, sizeof full, "*.GIF");
  EXPECT_STREQ(full, "ABCDEF");  // no room: left alone, never cut
}

TEST(FileNames, TypedExtensionChoosesGifOrBmpStorage) {
  struct Case {
    const char *name;
    uint16_t format;
    uint16_t result;
  };
  // ".gif" turns the storage to GIF and brings 24 bits down to 8, while 4 bits stay 4. ".bmp"
  // turns GIF storage to RGB and leaves the interlace bit set. Other endings change nothing, and a
  // dot in the folder part does not count.
  const Case cases[] = {
      {"photo.gif", kFormatRgb | kFormat24Bpp, kFormatGif | kFormat8Bpp},
      {"photo.GIF", kFormatRle4 | kFormat4Bpp, kFormatGif | kFormat4Bpp},
      {"photo.bmp", kFormatGif | kFormat8Bpp | kFormatInterlace, kFormatRgb | kFormat8Bpp | kFormatInterlace},
      {"photo.rle", kFormatRle8 | kFormat8Bpp, kFormatRle8 | kFormat8Bpp},
      {"photo", kFormatRgb | kFormat24Bpp, kFormatRgb | kFormat24Bpp},
      {"dir.gif/photo", kFormatRgb | kFormat24Bpp, kFormatRgb | kFormat24Bpp},
  };
  for (const Case &c : cases) EXPECT_EQ(formatForExtension(c.name, c.format), c.result) << c.name;
}

}  // namespace
}  // namespace viewer_test
