// A headless start for window tests: one instance, one class whose procedure
// logs every message and lets a test take over chosen ones.
#ifndef TESTS_GLIMRA_PLATFORM_WINDOW_TEST_FIXTURE_H
#define TESTS_GLIMRA_PLATFORM_WINDOW_TEST_FIXTURE_H

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "glimra/platform/core/host.h"
#include "glimra/platform/headless/headless.h"
#include "glimra/platform/platform.h"

// One call of the window procedure. lParam is kept as a bare number, so whatever it pointed to may
// be gone by the time a test reads the log.
struct LoggedMessage {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// The window procedure is a static function and finds the running fixture through the current
// pointer, so only one fixture can be in use at a time.
class WindowTest : public ::testing::Test {
 public:
  using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

 protected:
  void SetUp() override {
    glimra::headless::start(800, 600);
    // Must be set before any window of the class exists, because the procedure uses it without a
    // null check.
    current = this;
    instance = createProgramInstance();
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &WindowTest::procedure;
    wc.hInstance = instance;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = "TestWindow";
    ASSERT_NE(RegisterClass(&wc), 0);
  }

  void TearDown() override {
    // Stopping comes first, so that a message sent to the procedure meanwhile still finds the
    // fixture.
    glimra::headless::stop();
    current = nullptr;
  }

  // The rectangle gives edges while CreateWindow wants a size: the default {10, 10, 310, 210}
  // makes a window of 300 x 200 at (10, 10).
  HWND makeWindow(DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT r = {10, 10, 310, 210}, HMENU menu = nullptr) {
    return CreateWindow("TestWindow", "Test", style, r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr, menu,
                        instance, nullptr);
  }

  // Messages of one kind that reached the procedure, in order.
  std::vector<LoggedMessage> received(UINT message) const {
    std::vector<LoggedMessage> out;
    for (const LoggedMessage &m : log) {
      if (m.message == message) out.push_back(m);
    }
    return out;
  }

  // The kinds of messages, in order, among those listed.
  std::vector<UINT> sequence(std::initializer_list<UINT> kinds) const {
    std::vector<UINT> out;
    for (const LoggedMessage &m : log) {
      // A message is added once for each match, so a kind listed twice would appear twice.
      for (UINT k : kinds) {
        if (m.message == k) out.push_back(k);
      }
    }
    return out;
  }

  HINSTANCE instance = nullptr;
  std::vector<LoggedMessage> log;
  // Keyed by message. A handler that returns nullopt only watches, and the message goes on to
  // DefWindowProc; a value becomes the procedure's answer.
  std::map<UINT, Handler> handlers;

 private:
  static LRESULT procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Logged before the handler runs, so messages that a handler causes stand after the one it is
    // handling.
    current->log.push_back({window, message, wParam, lParam});
    auto it = current->handlers.find(message);
    if (it != current->handlers.end()) {
      if (auto result = it->second(window, message, wParam, lParam)) return *result;
    }
    return DefWindowProc(window, message, wParam, lParam);
  }

  static inline WindowTest *current = nullptr;
};

#endif
