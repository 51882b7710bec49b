// The printing escapes: a document's start, its pages and its end, with the
// program's abort procedure called while the driver and the host work.
#include <algorithm>
#include <cstring>

#include "glimra/platform/core/device_context_state.h"
#include "glimra/platform/core/gdi_object.h"
#include "glimra/platform/core/printer_state.h"
#include "glimra/platform/core/window_system.h"

namespace glimra::platform {

namespace {

constexpr int kBandRows = 256;

using Document = PrinterState::Document;

const HostHooks *host() { return windowSystem().host; }

// Runs the abort procedure unless it has already answered 0.
bool keepGoing(HDC dc, PrinterState &p) {
  // Without a procedure the job goes on. A call made while the procedure is running does not enter
  // it again but reports the answer known so far.
  if (p.stopped || !p.abortProc || p.inAbortProc) return !p.stopped;
  p.inAbortProc = true;
  if (!p.abortProc(dc, 0)) p.stopped = true;
  p.inAbortProc = false;
  return !p.stopped;
}

// The host is told only about an open document, so a second call does not end it twice. Abandoned
// makes a following NEWFRAME or ENDDOC answer SP_ERROR.
void abandon(PrinterState &p) {
  if (p.document == Document::Open && host() && host()->endDocument) host()->endDocument(p.job, false);
  p.document = Document::Abandoned;
}

// Grows inked by what is not white in rows top to bottom - 1.
void addInk(const Surface &page, int top, int bottom, RECT &inked) {
  for (int y = top; y < bottom; ++y) {
    const uint32_t *row = &page.pixels[static_cast<size_t>(y) * page.width];
    const uint32_t *end = row + page.width;
    const uint32_t *first = std::find_if(row, end, [](uint32_t px) { return px != kWhite; });
    if (first == end) continue;
    // Searching backwards, base() yields the position just past the last pixel that is not white.
    // With ink at columns 3 and 6, left is 3 and right is 7, an exclusive edge.
    const uint32_t *last =
        std::find_if(std::make_reverse_iterator(end), std::make_reverse_iterator(first), [](uint32_t px) {
          return px != kWhite;
        }).base();
    const LONG left = static_cast<LONG>(first - row), right = static_cast<LONG>(last - row);
    // The first inked row replaces the empty rectangle; merging with its zeros would stretch the
    // result to the page's top left corner.
    if (inked.right <= inked.left) inked = RECT{left, y, right, y + 1};
    inked = RECT{std::min(inked.left, left), std::min<LONG>(inked.top, y), std::max(inked.right, right), y + 1};
  }
}

int startDocument(HDC dc, PrinterState &p, int inCount, const void *in) {
  if (p.document == Document::Open) return SP_ERROR;
  const char *name = static_cast<const char *>(in);
  // The name ends at inCount characters or at a zero byte, whichever comes first: "Report" with a
  // count of 3 gives "Rep".
  p.job.documentName =
      name ? std::string(name, strnlen(name, inCount > 0 ? static_cast<size_t>(inCount) : 0)) : std::string();
  p.job.pagesSent = 0;
  // The callback refers to the state that also holds the job, so it is usable only while the
  // context exists. It is set, and stopped cleared, before the host receives the job.
  p.job.keepGoing = [dc, &p] { return keepGoing(dc, p); };
  p.stopped = false;
  std::fill(p.page.pixels.begin(), p.page.pixels.end(), kWhite);
  if (host() && host()->startDocument && !host()->startDocument(p.job)) return SP_ERROR;
  p.document = Document::Open;
  return 1;
}

// Renders the page band by band, then has the host send it.
int endPage(HDC dc, PrinterState &p) {
  if (p.document != Document::Open) return SP_ERROR;
  RECT inked{0, 0, 0, 0};
  // A page of 600 rows takes bands from 0, 256 and 512, the last one 88 rows high.
  for (int top = 0; top < p.page.height && keepGoing(dc, p); top += kBandRows)
    addInk(p.page, top, std::min(top + kBandRows, p.page.height), inked);
  const bool sent = !p.stopped && (!host() || !host()->printPage || host()->printPage(p.job, {p.page, inked}));
  // The host can run the abort procedure through the job during printPage, so stopped is read
  // again here and takes precedence over a failed send.
  if (p.stopped || !sent) {
    const int result = p.stopped ? SP_APPABORT : SP_ERROR;
    abandon(p);
    return result;
  }
  ++p.job.pagesSent;
  std::fill(p.page.pixels.begin(), p.page.pixels.end(), kWhite);
  return 1;
}

int endDocument(HDC dc, PrinterState &p) {
  if (p.document != Document::Open) {
    // After an abandoned document, ENDDOC reports the error once and returns the context to None.
    p.document = Document::None;
    return SP_ERROR;
  }
  if (!keepGoing(dc, p)) {
    abandon(p);
    p.document = Document::None;
    return SP_APPABORT;
  }
  const bool sent = !host() || !host()->endDocument || host()->endDocument(p.job, true);
  p.document = Document::None;
  // The procedure may have answered 0 while the host was finishing. The host has already been told
  // of the end, so abandon is not called here.
  if (p.stopped) return SP_APPABORT;
  return sent ? 1 : SP_ERROR;
}

int escape(HDC dc, PrinterState &p, int code, int inCount, const void *in) {
  switch (code) {
    case SET_BOUNDS: {
      if (!in || inCount < 8) return SP_ERROR;
      int16_t edges[4];
      std::memcpy(edges, in, sizeof edges);
      p.bounds = RECT{edges[0], edges[1], edges[2], edges[3]};
      return 1;
    }
    case SETABORTPROC:
      // The procedure stays the same for the whole of a document.
      if (!in || p.document == Document::Open) return SP_ERROR;
      p.abortProc = reinterpret_cast<ABORTFN>(const_cast<void *>(in));
      return 1;
    case STARTDOC:
      return startDocument(dc, p, inCount, in);
    case NEWFRAME:
      return endPage(dc, p);
    case ENDDOC:
      return endDocument(dc, p);
    case ABORTDOC:
      abandon(p);
      p.document = Document::None;
      return 1;
    default:
      return 0;
  }
}

}  // namespace

}  // namespace glimra::platform

using namespace glimra::platform;

int Escape(HDC dc, int code, int inCount, const void *in, void *) {
  if (!isLiveDC(dc) || !dc->printer) return 0;
  // Refused before the dispatch, so the procedure cannot change the document it is being asked
  // about; the host's printerEscape hook does not see such calls.
  if (dc->printer->inAbortProc) return SP_ERROR;
  const int result = escape(dc, *dc->printer, code, inCount, in);
  if (host() && host()->printerEscape) host()->printerEscape(code, result);
  return result;
}
