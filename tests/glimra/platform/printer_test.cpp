// Printer contexts on the headless host: the page they draw on, the escapes
// of a document and the abort procedure the driver calls while it works.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "glimra/platform/headless/headless.h"
#include "glimra/platform/platform.h"

namespace {

namespace headless = glimra::headless;

constexpr uint32_t kWhite = 0xFFFFFF;

// Starts a fresh headless host for each test, with a screen of 800x600 and a printer page of
// 2400x3000 dots at 300 dots per inch. The sizes differ so that a query answered by the wrong
// device shows up.
class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::start(800, 600);
    headless::setPrinterPage({2400, 3000, 300, 300});
    // The counters are static and outlive the fixture object, so they are reset before each test.
    calls = 0;
    stopAtCall = 0;
  }
  void TearDown() override { headless::stop(); }

  // Answers 0 from the call numbered stopAtCall on (never when 0).
  static BOOL countingAbort(HDC, int) {
    // Counts first and compares afterwards: with stopAtCall at 3, calls 1 and 2 answer TRUE and
    // call 3 answers FALSE.
    ++calls;
    return stopAtCall == 0 || calls < stopAtCall;
  }

  // Static because the driver gets a plain function pointer, which leaves no way to hand it the
  // fixture object.
  static int calls;
  static int stopAtCall;
};

int PrinterTest::calls = 0;
int PrinterTest::stopAtCall = 0;

// Opens a document; the name's length is passed without its terminator.
int startDocument(HDC dc, const char *name) {
  return Escape(dc, STARTDOC, static_cast<int>(strlen(name)), name, nullptr);
}

TEST_F(PrinterTest, DrawsAtThePrintersResolutionAndSendsTheFinishedPage) {
  HDC dc = CreateDC("pdf", "Office Printer", "out.pdf", nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 2400);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 3000);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 300);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 300);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
  // A null context stands for the screen, so these are the host's own 800x600.
  EXPECT_EQ(GetDeviceCaps(nullptr, HORZRES), 800);
  EXPECT_EQ(GetDeviceCaps(nullptr, VERTRES), 600);

  // Installed before STARTDOC, since it is refused once a document is open.
  ASSERT_GT(Escape(dc, SETABORTPROC, 0, reinterpret_cast<const void *>(&countingAbort), nullptr), 0);
  ASSERT_GT(startDocument(dc, "Glimra (a.bmp 2x1x24 RGB)"), 0);
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  // PATCOPY fills with the selected brush. The black area runs from 150 to 150 + 2100 = 2250 and
  // from 300 to 300 + 1050 = 1350, both ends exclusive, so its last pixel is 2249,1349.
  PatBlt(dc, 150, 300, 2100, 1050, PATCOPY);
  // NEWFRAME finishes the page and is where the abort procedure is called. 3000 rows make 12
  // bands, (3000 + 255) / 256 rounded down, so at least 13 calls are expected.
  EXPECT_GT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
  // One call before each band of 256 rows, then at least one by the host.
  EXPECT_GE(calls, (3000 + 255) / 256 + 1);
  EXPECT_GT(Escape(dc, ENDDOC, 0, nullptr, nullptr), 0);
  EXPECT_TRUE(DeleteDC(dc));

  const auto &documents = headless::printedDocuments();
  ASSERT_EQ(documents.size(), 1u);
  const headless::PrintedDocument &doc = documents[0];
  // The three names given to CreateDC arrive unchanged with the finished document.
  EXPECT_EQ(doc.printer.driver, "pdf");
  EXPECT_EQ(doc.printer.device, "Office Printer");
  EXPECT_EQ(doc.printer.port, "out.pdf");
  EXPECT_EQ(doc.name, "Glimra (a.bmp 2x1x24 RGB)");
  EXPECT_TRUE(doc.printed);
  ASSERT_EQ(doc.pages.size(), 1u);
  const glimra::platform::Surface &page = doc.pages[0];
  EXPECT_EQ(page.width, 2400);
  EXPECT_EQ(page.at(150, 300), 0u);
  EXPECT_EQ(page.at(2249, 1349), 0u);
  EXPECT_EQ(page.at(149, 300), kWhite);
  EXPECT_EQ(page.at(2250, 1349), kWhite);
  EXPECT_EQ(page.at(150, 1350), kWhite);
  // inked runs parallel to pages and holds the box around what was drawn on each, in the same
  // exclusive coordinates as above.
  const RECT inked = doc.inked[0];
  EXPECT_EQ(inked.left, 150);
  EXPECT_EQ(inked.top, 300);
  EXPECT_EQ(inked.right, 2250);
  EXPECT_EQ(inked.bottom, 1350);
}

TEST_F(PrinterTest, NoContextWithoutAllThreeNamesOrAPrinter) {
  struct Case {
    const char *driver;
    const char *device;
    const char *port;
  };
  // Each name is left out once as null and once as an empty string; either way no context is made.
  const Case cases[] = {
      {nullptr, "Printer", "LPT1:"}, {"pdf", nullptr, "LPT1:"}, {"pdf", "Printer", nullptr},
      {"", "Printer", "LPT1:"},      {"pdf", "", "LPT1:"},      {"pdf", "Printer", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << (c.driver ? c.driver : "(null)") << "," << (c.device ? c.device : "(null)")
                                    << "," << (c.port ? c.port : "(null)"));
    EXPECT_EQ(CreateDC(c.driver, c.device, c.port, nullptr), nullptr);
  }
  // The same names that work in the first test are refused when the host has no printer.
  headless::setPrintersAvailable(false);
  EXPECT_EQ(CreateDC("pdf", "Printer", "LPT1:", nullptr), nullptr);
}

TEST_F(PrinterTest, AnAbortAnswerOfZeroAbandonsTheJobAndLeavesNothing) {
  HDC dc = CreateDC("cups", "Queue", "ignored", nullptr);
  ASSERT_NE(dc, nullptr);
  // Refuses in the middle of the page, so the test can tell stopping at once from finishing the
  // remaining bands.
  stopAtCall = 3;
  Escape(dc, SETABORTPROC, 0, reinterpret_cast<const void *>(&countingAbort), nullptr);
  startDocument(dc, "doc");
  PatBlt(dc, 0, 0, 10, 10, BLACKNESS);
  EXPECT_EQ(Escape(dc, NEWFRAME, 0, nullptr, nullptr), SP_APPABORT);
  // The driver stopped at once: no band after the refusing call.
  EXPECT_EQ(calls, 3);
  // After the refusal the job can no longer be completed, but ABORTDOC is still accepted to close
  // it.
  EXPECT_EQ(Escape(dc, ENDDOC, 0, nullptr, nullptr), SP_ERROR);
  EXPECT_GT(Escape(dc, ABORTDOC, 0, nullptr, nullptr), 0);
  DeleteDC(dc);
  ASSERT_EQ(headless::printedDocuments().size(), 1u);
  EXPECT_TRUE(headless::printedDocuments()[0].abandoned);
  EXPECT_FALSE(headless::printedDocuments()[0].printed);
  // The job stays on record as abandoned, and the page that was being sent is not kept.
  EXPECT_TRUE(headless::printedDocuments()[0].pages.empty());
}

TEST_F(PrinterTest, EscapesOutOfOrderAreRefusedWithoutPrinting) {
  HDC dc = CreateDC("cups", "Queue", "ignored", nullptr);
  ASSERT_NE(dc, nullptr);
  // A null abort procedure is refused. The next two escapes fail because no document has been
  // started.
  EXPECT_EQ(Escape(dc, SETABORTPROC, 0, nullptr, nullptr), SP_ERROR);
  EXPECT_EQ(Escape(dc, NEWFRAME, 0, nullptr, nullptr), SP_ERROR);
  EXPECT_EQ(Escape(dc, ENDDOC, 0, nullptr, nullptr), SP_ERROR);
  ASSERT_GT(startDocument(dc, "doc"), 0);
  // Documents do not nest, and the abort procedure cannot be changed while one is open.
  EXPECT_EQ(startDocument(dc, "again"), SP_ERROR);
  EXPECT_EQ(Escape(dc, SETABORTPROC, 0, reinterpret_cast<const void *>(&countingAbort), nullptr), SP_ERROR);
  // An unknown escape answers 0, meaning not supported, which differs from the SP_ERROR of a known
  // escape used at the wrong time.
  EXPECT_EQ(Escape(dc, 12345, 0, nullptr, nullptr), 0);
  // Deleting the context with the document open abandons it.
  EXPECT_TRUE(DeleteDC(dc));
  ASSERT_EQ(headless::printedDocuments().size(), 1u);
  EXPECT_TRUE(headless::printedDocuments()[0].abandoned);
  // Escapes mean nothing to other contexts.
  HDC memory = CreateCompatibleDC(nullptr);
  // The answer is 0 and not SP_ERROR, because a memory context does not support the escape at all.
  EXPECT_EQ(startDocument(memory, "doc"), 0);
  DeleteDC(memory);
}

// The abort procedure runs the program's messages; what they do must not
// pull the context from under the driver.
BOOL abortThatMeddles(HDC dc, int) {
  // While the driver is inside NEWFRAME it still uses the context, so both deleting it and
  // aborting its document are refused. TRUE then lets the job carry on.
  EXPECT_FALSE(DeleteDC(dc));
  EXPECT_EQ(Escape(dc, ABORTDOC, 0, nullptr, nullptr), SP_ERROR);
  return TRUE;
}

TEST_F(PrinterTest, TheContextStaysWhileTheAbortProcedureRuns) {
  HDC dc = CreateDC("cups", "Queue", "ignored", nullptr);
  ASSERT_NE(dc, nullptr);
  Escape(dc, SETABORTPROC, 0, reinterpret_cast<const void *>(&abortThatMeddles), nullptr);
  startDocument(dc, "doc");
  // Succeeds although the procedure tried to delete and abort on its calls. Once printing is over,
  // the same DeleteDC works.
  EXPECT_GT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
  EXPECT_GT(Escape(dc, ENDDOC, 0, nullptr, nullptr), 0);
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_TRUE(headless::printedDocuments().at(0).printed);
}

TEST_F(PrinterTest, EachPageStartsWhite) {
  HDC dc = CreateDC("cups", "Queue", "ignored", nullptr);
  ASSERT_NE(dc, nullptr);
  startDocument(dc, "two pages");
  PatBlt(dc, 0, 0, 100, 100, BLACKNESS);
  Escape(dc, NEWFRAME, 0, nullptr, nullptr);
  // A second page with nothing drawn on it: it still counts as a page, and the black square of the
  // first must not show through.
  Escape(dc, NEWFRAME, 0, nullptr, nullptr);
  Escape(dc, ENDDOC, 0, nullptr, nullptr);
  DeleteDC(dc);
  const auto &pages = headless::printedDocuments().at(0).pages;
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].at(0, 0), 0u);
  EXPECT_EQ(pages[1].at(0, 0), kWhite);
  // A page without drawing has an inked box of no width, which marks it as blank without a look at
  // its pixels.
  const RECT empty = headless::printedDocuments()[0].inked[1];
  EXPECT_EQ(empty.right - empty.left, 0);
}

}  // namespace
