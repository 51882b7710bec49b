// The real glimra program on the desktop: a display of its own for each test
// (Xvfb), with a window manager (openbox) where placement and focus matter.
// It shows the image from its command line under the right title, F2 shows it
// full screen, a key closes that, and closing the window ends the program
// with 0; a warning during a decode waits idle; small pictures get a window
// that shows them whole under the whole menu bar, on the screen; the wheel
// and the keys scroll, also after the menu was used from the keyboard; File
// > Open and File > Save work through the file dialog from the keyboard.
// Driven with xdotool, checked with screenshots.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/shell.h"
#include "tests/support/temp_folder.h"

extern char **environ;

namespace {

const std::string kViewer = std::string(PROJECT_BINARY_DIR) + "/glimra/tools/glimra";
const std::string kSample = std::string(PROJECT_SOURCE_DIR) + "/samples/glimra/sample.gif";

// Output of a shell command; nullopt when it failed.
std::optional<std::string> run(const std::string &command) {
  ShellResult result = runShell(command + " 2>/dev/null");
  if (result.code != 0) return std::nullopt;
  std::string &out = result.out;
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

bool haveTool(const char *tool) { return run(std::string("command -v ") + tool).has_value(); }

// Polls until probe answers something, at most attempts times 100 ms apart.
std::optional<std::string> waitFor(const std::function<std::optional<std::string>()> &probe, int attempts = 100) {
  for (int attempt = 0; attempt < attempts; ++attempt) {
    if (auto found = probe(); found && !found->empty()) return found;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return std::nullopt;
}

std::vector<std::string> lines(const std::string &text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) out.push_back(line);
  }
  return out;
}

// A binary PPM (P6, maxval 255) read into 0x00RRGGBB pixels.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

std::optional<Picture> readPpm(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxval = 0;
  Picture p;
  if (!(in >> magic >> p.width >> p.height >> maxval) || magic != "P6" || maxval != 255) return std::nullopt;
  in.get();
  std::vector<unsigned char> bytes(static_cast<size_t>(p.width) * p.height * 3);
  if (!in.read(reinterpret_cast<char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) return std::nullopt;
  for (size_t i = 0; i < bytes.size(); i += 3) p.pixels.push_back(bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2]);
  return p;
}

// Where the picture appears whole in the screen shot, if it does.
std::optional<std::pair<int, int>> find(const Picture &screen, const Picture &picture) {
  for (int y = 0; y + picture.height <= screen.height; ++y) {
    for (int x = 0; x + picture.width <= screen.width; ++x) {
      if (screen.at(x, y) != picture.at(0, 0)) continue;
      bool all = true;
      for (int py = 0; py < picture.height && all; ++py) {
        for (int px = 0; px < picture.width && all; ++px) all = screen.at(x + px, y + py) == picture.at(px, py);
      }
      if (all) return std::make_pair(x, y);
    }
  }
  return std::nullopt;
}

// A process started with posix_spawn, killed and reaped when it goes.
struct Child {
  pid_t pid = 0;
  void stop() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    pid = 0;
  }
  ~Child() { stop(); }
};

// CPU time (user and system, in clock ticks) a process has used so far.
long cpuTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return utime + stime;
}

class DesktopSmoke : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char *tool : {"xdotool", "xwininfo", "xprop", "import", "convert"}) {
      if (!haveTool(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    if (!std::filesystem::exists(kViewer)) GTEST_SKIP() << "glimra was not built";
    folder_ = temp_.path.string();
    // A display of our own: tests run side by side, and some bring a window
    // manager that must not reach the others.
    if (haveTool("Xvfb")) {
      startDisplay();
    } else if (!std::getenv("DISPLAY")) {
      GTEST_SKIP() << "no display";
    }
  }

  void TearDown() override {
    for (pid_t other : others_) {
      kill(other, SIGKILL);
      waitpid(other, nullptr, 0);
    }
    viewer_.stop();
    windowManager_.stop();
    display_.stop();
  }

  void startDisplay() {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char *argv[] = {
        const_cast<char *>("Xvfb"),      const_cast<char *>("-displayfd"), const_cast<char *>("3"),
        const_cast<char *>("-screen"),   const_cast<char *>("0"),          const_cast<char *>("1280x1024x24"),
        const_cast<char *>("-nolisten"), const_cast<char *>("tcp"),        nullptr};
    ASSERT_EQ(posix_spawnp(&display_.pid, "Xvfb", &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    std::string number;
    char c;
    while (read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
    close(pipeFds[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb gave no display";
    setenv("DISPLAY", (":" + number).c_str(), 1);
  }

  // Starts openbox on the display and waits until it manages windows.
  void startWindowManager() {
    if (!haveTool("openbox")) GTEST_SKIP() << "openbox is not installed";
    char *argv[] = {const_cast<char *>("openbox"), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    ASSERT_EQ(posix_spawnp(&windowManager_.pid, "openbox", &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_TRUE(waitFor([] { return run("xprop -root _NET_SUPPORTING_WM_CHECK | grep -o 'window id'"); }))
        << "openbox did not start";
  }

  // Starts the viewer on picture; it ends with the test.
  // locale, when given, is the viewer's LC_ALL.
  void start(const std::string &picture = kSample, const std::string &locale = "") {
    viewer_.pid = launch(picture, locale);
    ASSERT_GT(viewer_.pid, 0);
    pid_ = viewer_.pid;
  }

  // Starts another glimra process on file ("" for none); it ends with the test.
  pid_t spawnViewer(const std::string &file) {
    pid_t pid = launch(file);
    if (pid > 0) others_.push_back(pid);
    return pid;
  }

  pid_t launch(const std::string &file, const std::string &locale = "") {
    const std::string ini = "GLIMRA_INI=" + folder_ + "/win.ini";
    std::vector<std::string> env = {ini};
    if (!locale.empty()) env.push_back("LC_ALL=" + locale);
    for (char **e = environ; *e; ++e) {
      const std::string entry(*e);
      if (entry.rfind("GLIMRA_INI=", 0) != 0 && (locale.empty() || entry.rfind("LC_ALL=", 0) != 0))
        env.push_back(entry);
    }
    std::vector<char *> envp;
    for (auto &e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string viewer = kViewer, name = file;
    char *argv[] = {viewer.data(), name.empty() ? nullptr : name.data(), nullptr};
    pid_t pid = 0;
    return posix_spawn(&pid, viewer.c_str(), nullptr, nullptr, argv, envp.data()) == 0 ? pid : 0;
  }

  // The exit status once the program has ended (within 10 s), or nullopt.
  std::optional<int> exitStatus() {
    for (int attempt = 0; attempt < 100; ++attempt) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = viewer_.pid = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return std::nullopt;
  }

  std::optional<Picture> screenshot() {
    const std::string shot = folder_ + "/screen.ppm";
    if (!run("import -window root -depth 8 " + shot)) return std::nullopt;
    return readPpm(shot);
  }

  // A picture made by ImageMagick from the arguments, as a GIF in the folder.
  std::string makeGif(const std::string &name, const std::string &arguments) {
    const std::string path = folder_ + "/" + name;
    EXPECT_TRUE(run("convert " + arguments + " " + path)) << arguments;
    return path;
  }

  std::optional<Picture> readAsPpm(const std::string &gif) {
    const std::string ppm = gif + ".ppm";
    if (!run("convert " + gif + " -depth 8 " + ppm)) return std::nullopt;
    return readPpm(ppm);
  }

  std::vector<std::string> visibleWindows() {
    return lines(run("xdotool search --onlyvisible --pid " + std::to_string(pid_)).value_or(""));
  }

  // The first visible window of the viewer whose title matches the pattern.
  std::optional<std::string> windowTitled(const std::string &pattern) {
    auto found = waitFor([&] { return run("xdotool search --onlyvisible --name '" + pattern + "'"); });
    if (!found) return std::nullopt;
    return lines(*found).front();
  }

  // Waiting idle costs next to nothing; a loop of showing or activating
  // windows takes more than half a processor every second, and a window
  // manager that answers it as much. So one of the next few seconds must be
  // quiet for each (the start-up's own work may fill the first ones on a
  // loaded machine, where the loop still takes far more).
  void expectIdleWhileTheBoxWaits() {
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    const bool manager = windowManager_.pid > 0;
    bool viewerQuiet = false;
    bool managerQuiet = !manager;
    for (int second = 0; second < 8 && !(viewerQuiet && managerQuiet); ++second) {
      const long viewerBefore = cpuTicks(pid_);
      const long managerBefore = manager ? cpuTicks(windowManager_.pid) : 0;
      std::this_thread::sleep_for(std::chrono::seconds(1));
      viewerQuiet = viewerQuiet || cpuTicks(pid_) - viewerBefore < ticksPerSecond / 4;
      if (manager) managerQuiet = managerQuiet || cpuTicks(windowManager_.pid) - managerBefore < ticksPerSecond / 4;
    }
    EXPECT_TRUE(viewerQuiet) << "the viewer is busy while the box waits";
    EXPECT_TRUE(managerQuiet) << "the window manager is kept busy";
  }

  // Absolute place and size of a window's client (its inside, frame excluded).
  struct Place {
    int x = -1, y = -1, width = 0, height = 0;
  };
  Place placeOf(const std::string &window) {
    Place p;
    for (const std::string &line : lines(run("xwininfo -id " + window).value_or(""))) {
      std::sscanf(line.c_str(), " Absolute upper-left X: %d", &p.x);
      std::sscanf(line.c_str(), " Absolute upper-left Y: %d", &p.y);
      std::sscanf(line.c_str(), " Width: %d", &p.width);
      std::sscanf(line.c_str(), " Height: %d", &p.height);
    }
    return p;
  }

  Child display_;
  Child windowManager_;
  Child viewer_;
  pid_t pid_ = 0;
  std::vector<pid_t> others_;
  TempFolder temp_{"glimra-smoke"};
  std::string folder_;
};

TEST_F(DesktopSmoke, ShowsImageGoesFullScreenAndExitsWithZero) {
  ASSERT_TRUE(run("convert " + kSample + " -depth 8 " + folder_ + "/sample.ppm"));
  const std::optional<Picture> sample = readPpm(folder_ + "/sample.ppm");
  ASSERT_TRUE(sample);
  start();

  const std::string title = "Glimra (sample.gif 320x200x8 RGB)";
  const auto main = waitFor([&] { return run("xdotool search --onlyvisible --name '^Glimra \\(sample'"); });
  ASSERT_TRUE(main) << "no window with the image's title appeared";
  const std::string window = lines(*main).front();
  // While the image decodes, the title shows the share done.
  const auto titled = waitFor([&]() -> std::optional<std::string> {
    std::optional<std::string> name = run("xdotool getwindowname " + window);
    return name == title ? name : std::nullopt;
  });
  EXPECT_EQ(titled.value_or(run("xdotool getwindowname " + window).value_or("")), title);

  std::optional<std::pair<int, int>> shown;
  for (int attempt = 0; attempt < 50 && !shown; ++attempt) {
    if (auto screen = screenshot()) shown = find(*screen, *sample);
    if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(shown) << "the image is not on the screen";

  run("xdotool windowfocus --sync " + window + " key F2");
  const auto full = waitFor([&]() -> std::optional<std::string> {
    for (const std::string &w : visibleWindows()) {
      if (w != window) return w;
    }
    return std::nullopt;
  });
  ASSERT_TRUE(full) << "F2 opened no full-screen window";
  const std::string geometry = run("xdotool getwindowgeometry --shell " + *full).value_or("");
  int x = -1, y = -1, width = 0, height = 0;
  for (const std::string &line : lines(geometry)) {
    std::sscanf(line.c_str(), "X=%d", &x);
    std::sscanf(line.c_str(), "Y=%d", &y);
    std::sscanf(line.c_str(), "WIDTH=%d", &width);
    std::sscanf(line.c_str(), "HEIGHT=%d", &height);
  }
  // The window may show before its first paint: look again for a while.
  std::optional<Picture> screen;
  bool imageAtTopLeft = false;
  for (int attempt = 0; attempt < 50 && !imageAtTopLeft; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    screen = screenshot();
    if (!screen) continue;
    imageAtTopLeft = x >= 0 && y >= 0 && x + sample->width <= screen->width && y + sample->height <= screen->height;
    for (int py = 0; py < sample->height && imageAtTopLeft; ++py) {
      for (int px = 0; px < sample->width && imageAtTopLeft; ++px) {
        imageAtTopLeft = screen->at(x + px, y + py) == sample->at(px, py);
      }
    }
  }
  ASSERT_TRUE(screen);
  EXPECT_EQ(width, screen->width);
  EXPECT_EQ(height, screen->height);
  EXPECT_TRUE(imageAtTopLeft) << "the full-screen window does not show the image at its top-left";
  if (x >= 0 && y >= 0 && x + sample->width + 10 < screen->width && y + sample->height + 10 < screen->height) {
    EXPECT_EQ(screen->at(x + sample->width + 10, y + sample->height + 10), 0u) << "the rest is not black";
  }

  run("xdotool key Escape");
  const auto closed = waitFor([&]() -> std::optional<std::string> {
    return visibleWindows().size() == 1 ? std::optional<std::string>("one") : std::nullopt;
  });
  EXPECT_TRUE(closed) << "a key did not close the full-screen window";

  // A key sent while the desktop is still handing focus back can go to no
  // window on a loaded machine, as a user's would: press again then.
  std::optional<std::string> again;
  for (int press = 0; press < 3 && !again; ++press) {
    run("xdotool windowfocus --sync " + window + " key F2");
    again = waitFor(
        [&]() -> std::optional<std::string> {
          return visibleWindows().size() >= 2 ? std::optional<std::string>("two") : std::nullopt;
        },
        30);
  }
  EXPECT_TRUE(again) << "F2 did not work again after the full-screen window closed";
  run("xdotool key Escape");
  waitFor([&]() -> std::optional<std::string> {
    return visibleWindows().size() == 1 ? std::optional<std::string>("one") : std::nullopt;
  });

  run("xdotool windowfocus --sync " + window + " key alt+F4");
  const std::optional<int> status = exitStatus();
  ASSERT_TRUE(status) << "the program did not end after its window was closed";
  EXPECT_EQ(*status, 0);
}

// The part of a picture at (left, top), width x height.
Picture cropOf(const Picture &p, int left, int top, int width, int height) {
  Picture c;
  c.width = width;
  c.height = height;
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) c.pixels.push_back(p.at(x, y));
  return c;
}

// One test runs every step: the desktop has one clipboard, which tests
// running side by side would take from each other.
TEST_F(DesktopSmoke, ClipboardCarriesPicturesToOtherProgramsAndAnotherGlimra) {
  if (!haveTool("xclip")) GTEST_SKIP() << "xclip is not installed";
  ASSERT_TRUE(run("convert " + kSample + " -depth 8 " + folder_ + "/sample.ppm"));
  const std::optional<Picture> sample = readPpm(folder_ + "/sample.ppm");
  ASSERT_TRUE(sample);
  auto windowTitled = [&](const std::string &pattern) {
    auto found = waitFor([&] { return run("xdotool search --onlyvisible --name '" + pattern + "'"); });
    return found ? lines(*found).front() : std::string();
  };
  auto chooseEdit = [&](const std::string &window, const char *mnemonic) {
    run("xdotool windowfocus --sync " + window + " key alt+e");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    run(std::string("xdotool key ") + mnemonic);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  };
  // The clipboard as another program reads it.
  auto clipboardAs = [&](const std::string &type, const std::string &name) {
    return run("xclip -selection clipboard -t " + type + " -o > " + folder_ + "/" + name).has_value();
  };
  auto pngPixels = [&](const std::string &name) -> std::optional<Picture> {
    if (!run("convert " + folder_ + "/" + name + " -depth 8 " + folder_ + "/" + name + ".ppm")) return std::nullopt;
    return readPpm(folder_ + "/" + name + ".ppm");
  };
  auto fileBytes = [&](const std::string &name) {
    std::ifstream in(folder_ + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };

  start();
  const std::string first = windowTitled("^Glimra \\(sample.gif 320x200x8 RGB\\)$");
  ASSERT_FALSE(first.empty());
  std::optional<std::pair<int, int>> shown;
  for (int attempt = 0; attempt < 50 && !shown; ++attempt) {
    if (auto screen = screenshot()) shown = find(*screen, *sample);
    if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(shown) << "the image is not on the screen";

  chooseEdit(first, "c");
  ASSERT_TRUE(clipboardAs("image/png", "whole.png"));
  const std::optional<Picture> whole = pngPixels("whole.png");
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->width, 320);
  EXPECT_TRUE(whole->pixels == sample->pixels) << "the PNG does not hold the shown pixels";

  // A selection dragged from (10, 20) to (110, 70) of the image.
  const auto [ix, iy] = *shown;
  run("xdotool mousemove " + std::to_string(ix + 10) + " " + std::to_string(iy + 20) + " mousedown 1 mousemove " +
      std::to_string(ix + 60) + " " + std::to_string(iy + 40) + " mousemove " + std::to_string(ix + 110) + " " +
      std::to_string(iy + 70) + " mouseup 1");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  chooseEdit(first, "c");
  ASSERT_TRUE(clipboardAs("image/png", "selection.png"));
  const std::optional<Picture> selected = pngPixels("selection.png");
  ASSERT_TRUE(selected);
  EXPECT_EQ(selected->width, 100);
  EXPECT_EQ(selected->height, 50);
  EXPECT_TRUE(selected->pixels == cropOf(*sample, 10, 20, 100, 50).pixels) << "the PNG is not the selection";

  // Selected anew without another Copy: the next paste gets the new rectangle.
  run("xdotool mousemove " + std::to_string(ix + 30) + " " + std::to_string(iy + 40) + " mousedown 1 mousemove " +
      std::to_string(ix + 60) + " " + std::to_string(iy + 70) + " mousemove " + std::to_string(ix + 90) + " " +
      std::to_string(iy + 100) + " mouseup 1");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(clipboardAs("image/png", "reselected.png"));
  ASSERT_TRUE(clipboardAs("image/bmp", "first.bmp"));
  const std::optional<Picture> reselected = pngPixels("reselected.png");
  ASSERT_TRUE(reselected);
  EXPECT_EQ(reselected->width, 60);
  EXPECT_EQ(reselected->height, 60);
  EXPECT_TRUE(reselected->pixels == cropOf(*sample, 30, 40, 60, 60).pixels) << "the paste kept the first rectangle";
  const std::string firstBmp = fileBytes("first.bmp");
  ASSERT_GT(firstBmp.size(), 54u);
  EXPECT_EQ(firstBmp.substr(0, 2), "BM");
  EXPECT_EQ(static_cast<int>(firstBmp[28]), 8) << "the selection keeps the image's 8 bits";

  // Another glimra pastes it and offers it again: the same indices and colours.
  ASSERT_GT(spawnViewer(""), 0);
  const std::string second = windowTitled("^Glimra$");
  ASSERT_FALSE(second.empty());
  chooseEdit(second, "p");
  EXPECT_FALSE(windowTitled("^Glimra \\(<Clipboard> 60x60x8 RGB\\)$").empty());
  chooseEdit(second, "c");
  ASSERT_TRUE(clipboardAs("image/bmp", "second.bmp"));
  EXPECT_TRUE(fileBytes("second.bmp") == firstBmp) << "the second glimra changed the indices or the palette";
  run("xdotool windowfocus --sync " + second + " key alt+F4");
  EXPECT_TRUE(waitFor([&] {
    return run("xdotool search --onlyvisible --name '^Glimra \\(<Clipboard>'") ? std::nullopt
                                                                               : std::optional<std::string>("gone");
  })) << "the second glimra did not close";

  // A picture another program offers pastes with its pixels: 8 bits with its
  // colours when it has at most 256 of them, else 24 bits.
  struct Offered {
    const char *drawing;
    const char *title;
  };
  const Offered pictures[] = {
      {"-size 240x100 gradient:red-blue", "^Glimra \\(<Clipboard> 240x100x8 RGB\\)$"},
      {"-size 240x100 xc: -channel R -fx i/w -channel G -fx j/h -channel B -fx '(i+j)/(w+h)'",
       "^Glimra \\(<Clipboard> 240x100x24 RGB\\)$"},
  };
  for (const Offered &picture : pictures) {
    SCOPED_TRACE(picture.drawing);
    ASSERT_TRUE(run(std::string("convert ") + picture.drawing + " -depth 8 -strip " + folder_ + "/offered.png"));
    const std::optional<Picture> offered = pngPixels("offered.png");
    ASSERT_TRUE(offered);
    ASSERT_TRUE(run("xclip -selection clipboard -t image/png -i " + folder_ + "/offered.png >/dev/null"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    chooseEdit(first, "p");
    EXPECT_FALSE(windowTitled(picture.title).empty());
    std::optional<std::pair<int, int>> pasted;
    for (int attempt = 0; attempt < 50 && !pasted; ++attempt) {
      if (auto screen = screenshot()) pasted = find(*screen, *offered);
      if (!pasted) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(pasted) << "the pasted picture is not on the screen";
  }
  // Taking the clipboard back lets xclip end.
  chooseEdit(first, "c");

  run("xdotool windowfocus --sync " + first + " key alt+F4");
  const std::optional<int> status = exitStatus();
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, 0);
}

#ifdef CLIPBOARD_KEEPER
// On a desktop that runs a clipboard manager, what glimra copied stays on the
// clipboard after glimra is closed: it renders every format before it goes.
TEST_F(DesktopSmoke, CopiedPictureOutlivesTheProgramThroughTheClipboardManager) {
  if (!haveTool("xclip")) GTEST_SKIP() << "xclip is not installed";
  ASSERT_TRUE(run("convert " + kSample + " -depth 8 " + folder_ + "/sample.ppm"));
  const std::optional<Picture> sample = readPpm(folder_ + "/sample.ppm");
  ASSERT_TRUE(sample);
  Child keeper;
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  char *argv[] = {const_cast<char *>(CLIPBOARD_KEEPER), nullptr};
  ASSERT_EQ(posix_spawn(&keeper.pid, CLIPBOARD_KEEPER, &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  char said[8] = {};
  const ssize_t got = read(pipeFds[0], said, 5);
  close(pipeFds[0]);
  ASSERT_EQ(std::string(said, got > 0 ? static_cast<size_t>(got) : 0), "ready") << "no clipboard manager";

  start();
  const std::optional<std::string> window = windowTitled("^Glimra \\(sample.gif 320x200x8 RGB\\)$");
  ASSERT_TRUE(window);
  // Edit > Copy, pressed again when a loaded machine had not opened the menu
  // in time for the first key: the test is about what outlives the program.
  std::optional<std::string> offered;
  for (int attempt = 0; attempt < 3 && !offered; ++attempt) {
    run("xdotool windowfocus --sync " + *window + " key alt+e");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    run("xdotool key c");
    offered = waitFor([] { return run("xclip -selection clipboard -t TARGETS -o | grep -x image/png"); }, 30);
  }
  ASSERT_TRUE(offered) << "Edit > Copy put no picture on the clipboard";
  run("xdotool windowfocus --sync " + *window + " key alt+F4");
  const std::optional<int> status = exitStatus();
  ASSERT_TRUE(status) << "glimra did not end";
  EXPECT_EQ(*status, 0);

  ASSERT_TRUE(run("xclip -selection clipboard -t image/png -o > " + folder_ + "/kept.png"))
      << "nothing is left on the clipboard";
  const std::optional<Picture> kept = readAsPpm(folder_ + "/kept.png");
  ASSERT_TRUE(kept);
  EXPECT_TRUE(kept->width == sample->width && kept->pixels == sample->pixels) << "the kept PNG is not the picture";
  const std::string types = run("xclip -selection clipboard -t TARGETS -o").value_or("");
  EXPECT_NE(types.find("application/x-glimra-dib"), std::string::npos) << types;
  EXPECT_NE(types.find("application/x-glimra-palette"), std::string::npos) << types;
}
#endif

// A GIF cut inside its pixel data warns while it decodes: the box must wait
// idle, with neither the viewer nor the window manager kept busy.
TEST_F(DesktopSmoke, WarningDuringADecodeWaitsIdle) {
  startWindowManager();
  const std::string whole = makeGif("whole.gif", kSample + " -resize 2400x1600! +dither -colors 256");
  const std::string cut = folder_ + "/cut.gif";
  {
    std::ifstream in(whole, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() * 6 / 10);
  }
  start(cut);
  const auto box = windowTitled("^Error$");
  ASSERT_TRUE(box) << "no warning appeared";
  expectIdleWhileTheBoxWaits();
  // The box keeps its size, sits over the viewer, and both show the icon.
  const std::string actions = run("xprop -id " + *box + " _NET_WM_ALLOWED_ACTIONS").value_or("");
  EXPECT_EQ(actions.find("MAXIMIZE"), std::string::npos) << actions;
  EXPECT_EQ(actions.find("RESIZE"), std::string::npos) << actions;
  const auto main = windowTitled("^Glimra \\(");
  ASSERT_TRUE(main);
  const Place boxPlace = placeOf(*box);
  const Place mainPlace = placeOf(*main);
  EXPECT_NEAR(boxPlace.x + boxPlace.width / 2, mainPlace.x + mainPlace.width / 2, 40);
  EXPECT_NEAR(boxPlace.y + boxPlace.height / 2, mainPlace.y + mainPlace.height / 2, 40);
  for (const std::string &window : {*box, *main}) {
    EXPECT_NE(run("xprop -id " + window + " _NET_WM_ICON").value_or("").find("Icon ("), std::string::npos)
        << "window " << window << " has no icon";
  }
  run("xdotool windowactivate --sync " + *box + " key Return");
  EXPECT_TRUE(windowTitled("^Glimra \\(cut.gif 2400x1600x8 RGB\\)$")) << "the decode did not end after the box";
}

// A warning right after the file dialog closed (a text file opened): the box
// waits idle, with and without a window manager, takes Enter, and the next
// Open shows its dialog. The owner's activation as the dialog closed and the
// box's own reach the desktop one after the other; each is reported back
// once, not asked for again.
TEST_F(DesktopSmoke, WarningAfterADialogClosedWaitsIdle) {
  std::ofstream(folder_ + "/notes.txt") << "not a picture\n";
  for (const bool withManager : {false, true}) {
    SCOPED_TRACE(withManager ? "with a window manager" : "without a window manager");
    if (withManager) startWindowManager();
    start();
    const auto main = windowTitled("^Glimra \\(sample.gif");
    ASSERT_TRUE(main);
    // Without a window manager only the focus can be given.
    const std::string focus = std::string("xdotool ") + (withManager ? "windowactivate" : "windowfocus") + " --sync ";
    run(focus + *main + " key ctrl+o");
    ASSERT_TRUE(windowTitled("^Select a file to display$")) << "Ctrl+O showed no dialog";
    run("xdotool type --delay 20 '" + folder_ + "/notes.txt'");
    run("xdotool key Return");
    const auto box = windowTitled("^Error$");
    ASSERT_TRUE(box) << "no warning appeared";
    EXPECT_TRUE(run("xdotool search --onlyvisible --name '^Select a file to display$'") == std::nullopt)
        << "the dialog is still shown";
    expectIdleWhileTheBoxWaits();
    run(focus + *box + " key Return");
    EXPECT_TRUE(waitFor([&] {
      return run("xdotool search --onlyvisible --name '^Error$'") ? std::nullopt : std::optional<std::string>("gone");
    })) << "Enter did not close the box";
    run(focus + *main + " key ctrl+o");
    const auto again = windowTitled("^Select a file to display$");
    EXPECT_TRUE(again) << "the next Open showed no dialog";
    if (again) run(focus + *again + " key Escape");
    viewer_.stop();
  }
}

// Small pictures get a window that shows them whole, its bar of menus whole
// (as wide as a big picture's window shows it), no scroll bars, the rest of
// the client in the background colour, and the frame on the screen.
TEST_F(DesktopSmoke, SmallPicturesGetAWindowThatShowsThemWhole) {
  startWindowManager();
  start();
  const auto wide = windowTitled("^Glimra \\(sample");
  ASSERT_TRUE(wide);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const Place widePlace = placeOf(*wide);
  const std::optional<Picture> wideScreen = screenshot();
  ASSERT_TRUE(wideScreen);
  viewer_.stop();

  const std::string small = makeGif("small.gif", "-size 16x11 gradient:red-blue");
  const std::optional<Picture> picture = readAsPpm(small);
  ASSERT_TRUE(picture);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("start " + std::to_string(round));
    start(small);
    const auto window = windowTitled("^Glimra \\(small.gif 16x11x");
    ASSERT_TRUE(window);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const Place place = placeOf(*window);
    int left = 0, right = 0, top = 0, bottom = 0;
    std::sscanf(run("xprop -id " + *window + " _NET_FRAME_EXTENTS").value_or("").c_str(),
                "_NET_FRAME_EXTENTS(CARDINAL) = %d, %d, %d, %d", &left, &right, &top, &bottom);
    EXPECT_GT(top, 0) << "the window manager drew no title bar";
    EXPECT_GE(place.y - top, 0) << "the title bar is above the screen";
    EXPECT_GE(place.x - left, 0) << "the frame is left of the screen";

    const std::optional<Picture> screen = screenshot();
    ASSERT_TRUE(screen);
    const auto shown = find(cropOf(*screen, place.x, place.y, place.width, place.height), *picture);
    ASSERT_TRUE(shown) << "the picture is not shown whole";
    const int pictureRight = shown->first + picture->width;
    const int pictureBottom = shown->second + picture->height;
    EXPECT_LE(place.height - pictureBottom, 1) << "the client is taller than the picture";
    // Right of the picture and below it, to the window's edges: background.
    const Picture inside = cropOf(*screen, place.x, place.y, place.width, place.height);
    for (int y = shown->second; y < inside.height; ++y) {
      for (int x = (y < pictureBottom ? pictureRight : 0); x < inside.width; ++x) {
        ASSERT_EQ(inside.at(x, y), 0u) << "not background at " << x << "," << y << " (a scroll bar?)";
      }
    }
    // The bar of menus reads as it does in a window that has room for it.
    const int barRows = std::min(shown->second, 16);
    ASSERT_GT(barRows, 8) << "no menu bar above the picture";
    EXPECT_TRUE(cropOf(*screen, place.x, place.y, place.width, barRows).pixels ==
                cropOf(*wideScreen, widePlace.x, widePlace.y, place.width, barRows).pixels)
        << "the menu bar does not show its menus as a wide window does";
    viewer_.stop();
  }
}

// One notch of the wheel scrolls as far as an arrow key, down or (with
// Shift) sideways, also over a scroll bar; the keys still scroll after the
// menus were used from the keyboard.
TEST_F(DesktopSmoke, WheelAndKeysScrollAlsoAfterTheMenusWereUsed) {
  startWindowManager();
  start(makeGif("big.gif", kSample + " -resize 2400x1600! +dither -colors 256"));
  const auto window = windowTitled("^Glimra \\(big.gif 2400x1600x8 RGB\\)$");
  ASSERT_TRUE(window);
  run("xdotool windowactivate --sync " + *window);
  const Place place = placeOf(*window);
  const int cx = place.x + place.width / 2;
  const int cy = place.y + place.height / 2;
  run("xdotool mousemove " + std::to_string(cx) + " " + std::to_string(cy));
  // What the client shows, once it has stopped changing.
  const auto settled = [&]() {
    std::optional<Picture> last;
    for (int attempt = 0; attempt < 20; ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      std::optional<Picture> now = screenshot();
      if (!now) continue;
      Picture view = cropOf(*now, place.x, place.y + 40, place.width - 40, place.height - 80);
      if (last && last->pixels == view.pixels) return view;
      last = view;
    }
    return last.value_or(Picture{});
  };
  const Picture start = settled();
  struct Case {
    const char *name;
    std::string key;    // the arrow key that scrolls the same way
    std::string wheel;  // what xdotool does to turn the wheel
    std::string back;   // the key that scrolls back
  };
  const std::string overBar = "mousemove " + std::to_string(place.x + place.width - 5) + " " + std::to_string(cy) +
                              " click 5 mousemove " + std::to_string(cx) + " " + std::to_string(cy);
  const Case cases[] = {
      {"wheel down", "Down", "click 5", "Up"},
      {"shift and wheel", "Right", "keydown shift click 5 keyup shift", "Left"},
      {"wheel over the scroll bar", "Down", overBar, "Up"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    run("xdotool key " + c.key);
    const Picture byKey = settled();
    ASSERT_FALSE(byKey.pixels == start.pixels) << "the arrow key did not scroll";
    run("xdotool key " + c.back);
    ASSERT_TRUE(settled().pixels == start.pixels);
    run("xdotool " + c.wheel);
    EXPECT_TRUE(settled().pixels == byKey.pixels) << "a notch did not scroll as the arrow key does";
    run("xdotool key " + c.back);
    settled();
  }
  const struct {
    const char *name;
    const char *keys;
  } menuUses[] = {
      {"menu opened and left", "alt+e Escape Escape"},
      {"item chosen by its letter", "alt+o r"},
  };
  for (const auto &use : menuUses) {
    SCOPED_TRACE(use.name);
    const Picture before = settled();
    run(std::string("xdotool key --delay 200 ") + use.keys);
    settled();
    run("xdotool key Next");
    EXPECT_FALSE(settled().pixels == before.pixels) << "Page Down did nothing after the menu";
    run("xdotool key Prior");
    settled();
  }
}

// Open: the path typed in the dialog, Enter, and the picture shows under its
// name. Save: a name typed, GIF marked in the format panel (reached with
// Tab, marked with Space), Enter: the file is a GIF of the picture shown.
TEST_F(DesktopSmoke, OpenAndSaveThroughTheFileDialog) {
  startWindowManager();
  const std::string photo = folder_ + "/photo.gif";
  std::filesystem::copy_file(kSample, photo);
  const std::optional<Picture> sample = readAsPpm(photo);
  ASSERT_TRUE(sample);
  start("");
  const auto window = windowTitled("^Glimra$");
  ASSERT_TRUE(window) << "the viewer did not start";
  run("xdotool windowactivate --sync " + *window + " key --delay 200 alt+f o");
  const auto open = windowTitled("^Select a file to display$");
  ASSERT_TRUE(open) << "File > Open showed no dialog";
  run("xdotool type --delay 20 '" + photo + "'");
  run("xdotool key Return");
  const auto titled = windowTitled("^Glimra \\(photo.gif 320x200x8 RGB\\)$");
  ASSERT_TRUE(titled) << "the title does not name the opened picture";
  std::optional<std::pair<int, int>> shown;
  for (int attempt = 0; attempt < 50 && !shown; ++attempt) {
    if (auto screen = screenshot()) shown = find(*screen, *sample);
    if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(shown) << "the opened picture is not on the screen";

  run("xdotool windowactivate --sync " + *window + " key --delay 200 alt+f s");
  const auto save = windowTitled("^Select File to save image to$");
  ASSERT_TRUE(save) << "File > Save showed no dialog";
  const std::string saved = folder_ + "/saved";
  run("xdotool type --delay 20 '" + saved + "'");
  // From the name: the two lists, Ok, Cancel, then "Format>>"; from it the
  // four depths and three storages before "GIF".
  run("xdotool key --delay 100 Tab Tab Tab Tab Tab space");
  run("xdotool key --delay 100 Tab Tab Tab Tab Tab Tab Tab Tab space Return");
  const auto written = waitFor([&]() -> std::optional<std::string> {
    return std::filesystem::exists(saved + ".gif") ? std::optional<std::string>("yes") : std::nullopt;
  });
  ASSERT_TRUE(written) << "no saved.gif was written";
  const std::optional<std::string> magic = run("head -c 6 '" + saved + ".gif'");
  EXPECT_EQ(magic.value_or(""), "GIF87a");
  const std::optional<Picture> back = readAsPpm(saved + ".gif");
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->width == sample->width && back->height == sample->height && back->pixels == sample->pixels)
      << "the saved GIF is not the picture shown";
}

// File > Print... opens the desktop's print dialog at the printer of the
// [windows] device entry; Enter prints there, on the locale's paper. A file
// that cannot be written is refused with the reason.
TEST_F(DesktopSmoke, PrintGoesThroughThePrintDialogOnTheLocalesPaper) {
  if (!haveTool("pdfinfo")) GTEST_SKIP() << "pdfinfo is not installed";
  startWindowManager();
  struct Case {
    const char *locale;
    const char *folder;  // of the PDF, under the test's folder
    const char *paper;   // as pdfinfo names it; null: the file cannot be written
  };
  const Case cases[] = {
      {"en_US.UTF-8", "", "(letter)"},
      {"de_DE.UTF-8", "", "(A4)"},
      {"en_US.UTF-8", "/missing", nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.locale) + c.folder);
    const std::string pdf = folder_ + c.folder + "/printed.pdf";
    std::filesystem::remove(pdf);
    std::ofstream(folder_ + "/win.ini") << "[windows]\ndevice=My PDF, pdf, " << pdf << "\n";
    start(kSample, c.locale);
    const auto main = windowTitled("^Glimra \\(sample.gif");
    ASSERT_TRUE(main);
    run("xdotool windowactivate --sync " + *main + " key ctrl+p");
    const auto dialog = windowTitled("^Print$");
    ASSERT_TRUE(dialog) << "Ctrl+P showed no print dialog";
    run("xdotool windowactivate --sync " + *dialog + " key Return");
    if (c.paper) {
      const auto info = waitFor([&] { return run("pdfinfo '" + pdf + "'"); });
      ASSERT_TRUE(info) << "no PDF was written";
      EXPECT_NE(info->find(c.paper), std::string::npos) << *info;
    } else {
      // The dialog itself says so, in a box of its own over it.
      EXPECT_TRUE(waitFor([&]() -> std::optional<std::string> {
        const auto shown = run("xdotool search --onlyvisible --name '^Print$'");
        return shown && lines(*shown).size() >= 2 ? shown : std::nullopt;
      })) << "no warning said why nothing was printed";
      EXPECT_FALSE(std::filesystem::exists(pdf));
    }
    viewer_.stop();
  }
}

}  // namespace
