// The clipboard: ownership, delayed rendering, render-all at the owner's
// end, and the desktop's data standing in through the host.
#include <gtest/gtest.h>

#include <cstring>

#include "window_test_fixture.h"

namespace {

// The size includes the terminating zero. The block belongs to the caller until SetClipboardData
// accepts it.
HGLOBAL blockOf(const char *text) {
  HGLOBAL block = GlobalAlloc(GHND, static_cast<DWORD>(std::strlen(text) + 1));
  std::memcpy(GlobalLock(block), text, std::strlen(text) + 1);
  GlobalUnlock(block);
  return block;
}

// Copies the text before unlocking, so the result stays usable after the clipboard frees the
// block. A null handle gives "(none)", which lets a comparison fail with a readable message.
std::string textOf(HANDLE data) {
  auto block = static_cast<HGLOBAL>(data);
  const char *p = static_cast<const char *>(GlobalLock(block));
  std::string s = p != nullptr ? p : "(none)";
  GlobalUnlock(block);
  return s;
}

// Blocks from blockOf hold at least the terminator, so a size of 0 means that the handle has been
// freed.
bool isLiveBlock(HGLOBAL block) { return GlobalSize(block) != 0; }

class ClipboardTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    owner = makeWindow();
    reader = makeWindow();
  }

  // owner offers the formats for delayed rendering.
  void offerDelayed(std::initializer_list<UINT> formats) {
    ASSERT_TRUE(OpenClipboard(owner));
    // Emptying is what makes the window that opened the clipboard its owner, so it has to come
    // before the formats are offered.
    ASSERT_TRUE(EmptyClipboard());
    // A null handle is a promise: the owner is sent WM_RENDERFORMAT once somebody asks for the
    // data.
    for (UINT f : formats) SetClipboardData(f, nullptr);
    ASSERT_TRUE(CloseClipboard());
  }

  // owner renders each format asked for as a block "rendered <n>", n
  // counting the renderings.
  void renderOnRequest() {
    // The handler does not open the clipboard, since the window asking for the data already has it
    // open. The number in the text shows which rendering a reader received.
    handlers[WM_RENDERFORMAT] = [this](HWND, UINT, WPARAM format, LPARAM) -> std::optional<LRESULT> {
      std::string text = "rendered " + std::to_string(++renderings);
      SetClipboardData(static_cast<UINT>(format), blockOf(text.c_str()));
      return 0;
    };
  }

  // Null means either that the clipboard could not be opened or that it had no data. The handle
  // still belongs to the clipboard and a later request may replace it, so read it before asking
  // again.
  HANDLE readAs(HWND window, UINT format) {
    if (!OpenClipboard(window)) return nullptr;
    HANDLE data = GetClipboardData(format);
    CloseClipboard();
    return data;
  }

  HWND owner = nullptr;
  HWND reader = nullptr;
  int renderings = 0;
};

TEST_F(ClipboardTest, DelayedFormatIsRenderedByItsOwnerAtEveryRequest) {
  renderOnRequest();
  offerDelayed({CF_TEXT, CF_DIB});
  EXPECT_EQ(GetClipboardOwner(), owner);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
  EXPECT_TRUE(received(WM_RENDERFORMAT).empty()) << "nothing is rendered before it is asked for";

  EXPECT_EQ(textOf(readAs(reader, CF_DIB)), "rendered 1");
  // A later request gets what the owner holds then, from here or the desktop.
  EXPECT_EQ(textOf(readAs(reader, CF_DIB)), "rendered 2");
  EXPECT_EQ(textOf(glimra::platform::clipboardDataForDesktop(CF_DIB)), "rendered 3");
  EXPECT_EQ(textOf(glimra::platform::clipboardDataForDesktop(CF_DIB)), "rendered 4");
  // While the clipboard stays open, a handle given out stays valid.
  ASSERT_TRUE(OpenClipboard(reader));
  // Opened by hand instead of through readAs, because both requests must fall within one opening.
  HANDLE first = GetClipboardData(CF_DIB);
  EXPECT_EQ(GetClipboardData(CF_DIB), first);
  EXPECT_EQ(textOf(first), "rendered 5");
  CloseClipboard();
  // Two renderings for readAs, two for the desktop and one for the opening that asked twice.
  ASSERT_EQ(received(WM_RENDERFORMAT).size(), 5u);
  EXPECT_EQ(received(WM_RENDERFORMAT)[0].wParam, CF_DIB);
  EXPECT_EQ(received(WM_RENDERFORMAT)[0].window, owner);
}

TEST_F(ClipboardTest, DataGivenOutrightIsNotRenderedAgain) {
  renderOnRequest();
  offerDelayed({CF_DIB});
  ASSERT_TRUE(OpenClipboard(owner));
  // There is no EmptyClipboard this time: the owner stays the same and the real block takes the
  // place of the promise. Had the owner been asked again, the text would read "rendered 1".
  SetClipboardData(CF_DIB, blockOf("now"));
  CloseClipboard();
  EXPECT_EQ(textOf(readAs(reader, CF_DIB)), "now");
  EXPECT_EQ(textOf(readAs(reader, CF_DIB)), "now");
  EXPECT_TRUE(received(WM_RENDERFORMAT).empty());
}

// No handler is installed, so the owner gets the request and supplies nothing; the reader sees
// null after a single message.
TEST_F(ClipboardTest, OwnerThatRendersNothingLeavesTheFormatEmpty) {
  offerDelayed({CF_DIB});
  EXPECT_EQ(readAs(reader, CF_DIB), nullptr);
  EXPECT_EQ(received(WM_RENDERFORMAT).size(), 1u);
}

TEST_F(ClipboardTest, DestroyedOwnerRendersAllFormatsBeforeItsDestroyMessage) {
  handlers[WM_RENDERALLFORMATS] = [](HWND, UINT, WPARAM, LPARAM) -> std::optional<LRESULT> {
    SetClipboardData(CF_DIB, blockOf("all"));  // CF_TEXT left unrendered
    return 0;
  };
  offerDelayed({CF_TEXT, CF_DIB});
  // This is the last chance to keep the promises, as nobody can be asked once the window is gone.
  // What was rendered outlives the window, and the other format is withdrawn.
  DestroyWindow(owner);

  EXPECT_EQ(sequence({WM_RENDERALLFORMATS, WM_DESTROY})[0], WM_RENDERALLFORMATS);
  EXPECT_EQ(GetClipboardOwner(), nullptr);
  EXPECT_EQ(textOf(readAs(reader, CF_DIB)), "all");
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT)) << "an unrendered format cannot be had any more";
  EXPECT_TRUE(received(WM_RENDERFORMAT).empty());
}

// With no promise outstanding, the owner's end sends no message and the data simply stays.
TEST_F(ClipboardTest, OwnerWithNothingDelayedGetsNoRenderAll) {
  ASSERT_TRUE(OpenClipboard(owner));
  EmptyClipboard();
  SetClipboardData(CF_DIB, blockOf("now"));
  CloseClipboard();
  DestroyWindow(owner);
  EXPECT_TRUE(received(WM_RENDERALLFORMATS).empty());
  EXPECT_EQ(textOf(readAs(reader, CF_DIB)), "now");
}

TEST_F(ClipboardTest, EmptyingByAnotherWindowTellsTheOwnerAndFreesItsData) {
  // Kept so that the handle can be tested after the clipboard has freed it.
  HGLOBAL old = blockOf("old");
  ASSERT_TRUE(OpenClipboard(owner));
  EmptyClipboard();
  SetClipboardData(CF_DIB, old);
  CloseClipboard();

  ASSERT_TRUE(OpenClipboard(reader));
  // Emptying notifies the previous owner, frees its data and makes reader the owner, even though
  // reader offers nothing.
  EmptyClipboard();
  CloseClipboard();
  // One message, not two: when owner emptied the clipboard earlier, there was no previous owner to
  // tell.
  ASSERT_EQ(received(WM_DESTROYCLIPBOARD).size(), 1u);
  EXPECT_EQ(received(WM_DESTROYCLIPBOARD)[0].window, owner);
  EXPECT_FALSE(isLiveBlock(old));
  EXPECT_EQ(GetClipboardOwner(), reader);
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
}

TEST_F(ClipboardTest, ReplacedDataIsFreedAndTheNewKept) {
  HGLOBAL first = blockOf("first");
  ASSERT_TRUE(OpenClipboard(owner));
  EmptyClipboard();
  SetClipboardData(CF_DIB, first);
  // The clipboard owns the first block by now, so replacing it has to free it; the test must not
  // do so itself.
  SetClipboardData(CF_DIB, blockOf("second"));
  EXPECT_FALSE(isLiveBlock(first));
  EXPECT_EQ(textOf(GetClipboardData(CF_DIB)), "second");
  CloseClipboard();
}

// Each refusal leaves the block with the caller, which is why the test can use it again and must
// free it at the end.
TEST_F(ClipboardTest, ClosedOrTakenClipboardRefusesAndTakesNothing) {
  HGLOBAL block = blockOf("x");
  EXPECT_EQ(SetClipboardData(CF_DIB, block), nullptr) << "not open";
  EXPECT_TRUE(isLiveBlock(block)) << "a refused handle stays the caller's";
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_FALSE(CloseClipboard());

  ASSERT_TRUE(OpenClipboard(owner));
  EXPECT_FALSE(OpenClipboard(reader)) << "open by another window";
  EXPECT_EQ(GetOpenClipboardWindow(), owner);
  EXPECT_EQ(SetClipboardData(CF_BITMAP, block), nullptr) << "a block is no bitmap";
  CloseClipboard();
  EXPECT_EQ(GetClipboardData(CF_DIB), nullptr) << "not open";
  GlobalFree(block);
}

TEST_F(ClipboardTest, GdiFormatsHoldGdiObjectsAndFreeThemWhenEmptied) {
  HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 4, 4);
  // LOGPALETTE has room for one entry, so a palette of one colour needs no larger allocation.
  LOGPALETTE lp{0x300, 1, {{1, 2, 3, 0}}};
  HPALETTE palette = CreatePalette(&lp);
  ASSERT_TRUE(OpenClipboard(owner));
  EmptyClipboard();
  EXPECT_EQ(SetClipboardData(CF_BITMAP, bitmap), bitmap);
  EXPECT_EQ(SetClipboardData(CF_PALETTE, palette), palette);
  // These handles are GDI objects, so emptying must delete them as such instead of freeing them as
  // memory blocks. GetObject returning 0 below shows that they are gone.
  EmptyClipboard();
  CloseClipboard();
  EXPECT_EQ(GetObject(bitmap, 0, nullptr), 0) << "the bitmap was deleted";
  EXPECT_EQ(GetObject(palette, 0, nullptr), 0) << "the palette was deleted";
}

// A host connected to a desktop whose clipboard another program holds.
struct FakeDesktop {
  // The host hooks are plain function pointers without a context argument, so the counters are
  // static. They outlive a test and have to be reset by the one that uses them.
  static inline int changes = 0;
  static inline int fetches = 0;
  static inline UINT offered = CF_DIB;
  static void changed() { ++changes; }
  static bool has(UINT format) { return format == offered; }
  static HANDLE data(UINT) {
    // Counts fetches so that the test can tell a kept block from a newly fetched one. Each call
    // makes a new block, which the clipboard then keeps.
    ++fetches;
    return blockOf("desktop");
  }
};

const glimra::platform::HostHooks kDesktopHooks{
    .clipboardChanged = FakeDesktop::changed,
    .desktopClipboardHas = FakeDesktop::has,
    .desktopClipboardData = FakeDesktop::data,
};

TEST_F(ClipboardTest, DesktopDataStandsInOnceAnotherProgramTakesOver) {
  FakeDesktop::changes = FakeDesktop::fetches = 0;
  glimra::platform::installHost(&kDesktopHooks);
  renderOnRequest();
  offerDelayed({CF_DIB, CF_PALETTE});
  // Emptying and two offers count as one change, reported when the clipboard is closed.
  EXPECT_EQ(FakeDesktop::changes, 1) << "closing with new contents tells the host";
  EXPECT_EQ(glimra::platform::clipboardFormats(), (std::vector<UINT>{CF_DIB, CF_PALETTE}));
  EXPECT_EQ(textOf(glimra::platform::clipboardDataForDesktop(CF_DIB)), "rendered 1");

  // Acts on our side like another window emptying the clipboard: the owner is told and its formats
  // go. From here on, availability and data come from the desktop hooks.
  glimra::platform::reportClipboardTakenOver();
  EXPECT_EQ(received(WM_DESTROYCLIPBOARD).size(), 1u);
  EXPECT_EQ(GetClipboardOwner(), nullptr);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_PALETTE)) << "our palette went with our contents";
  // Lists what our own windows offer, so the desktop's CF_DIB does not appear although it is
  // available.
  EXPECT_TRUE(glimra::platform::clipboardFormats().empty());
  EXPECT_EQ(textOf(readAs(reader, CF_DIB)), "desktop");
  EXPECT_EQ(textOf(readAs(reader, CF_DIB)), "desktop");
  EXPECT_EQ(FakeDesktop::fetches, 1) << "fetched data stays with the clipboard";

  ASSERT_TRUE(OpenClipboard(reader));
  CloseClipboard();
  // The count is still 1, so neither the takeover nor the reads were reported back to the host as
  // changes of ours.
  EXPECT_EQ(FakeDesktop::changes, 1) << "opening and closing alone changes nothing";
}

}  // namespace
