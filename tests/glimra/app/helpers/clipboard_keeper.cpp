// A desktop's clipboard manager, reduced to what the desktop tests need: it
// owns CLIPBOARD_MANAGER, and when a program that owns the clipboard asks it
// to SAVE_TARGETS (at that program's exit) it reads every target, takes the
// clipboard over and serves the kept data from then on. Prints "ready" once
// it owns CLIPBOARD_MANAGER.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Copies another program's clipboard into this process and hands it out after that program has
// gone. The main loop answers selection requests one at a time: a SAVE_TARGETS request makes
// saveClipboard fetch each data target into the kept list and take over CLIPBOARD, and later
// CLIPBOARD requests are served from that list. Conversions share a single window property, so
// each must be read before the next is requested. Each request handled gets a SelectionNotify, and
// a refusal carries None as its property.
struct Kept {
  Atom target;
  Atom type;
  int format;
  std::vector<unsigned char> bytes;
  unsigned long items;
};

struct Keeper {
  Display *display;
  Window window;
  Atom manager, clipboard, saveTargets, targets, property;
  std::vector<Kept> kept;
};

// Waits at most 5 s for the answer to our conversion request.
bool awaitNotify(Keeper &k) {
  // 200 tries with 25 ms of sleep make up the 5 s. An answer whose property is None means the
  // owner could not convert, and counts as failure.
  for (int tries = 0; tries < 200; ++tries) {
    while (XPending(k.display)) {
      XEvent event;
      XNextEvent(k.display, &event);
      if (event.type == SelectionNotify) return event.xselection.property != None;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return false;
}

bool fetch(Keeper &k, Atom target, Kept &out) {
  XConvertSelection(k.display, k.clipboard, target, k.property, k.window, CurrentTime);
  if (!awaitNotify(k)) return false;
  Atom type;
  int format;
  unsigned long items, after;
  unsigned char *data = nullptr;
  // The length is counted in 32-bit units, so 0x4000000 allows 256 MiB. True deletes the property
  // once it is read to its end, which clears it for the next conversion.
  if (XGetWindowProperty(k.display, k.window, k.property, 0, 0x4000000, True, AnyPropertyType, &type, &format, &items,
                         &after, &data) != Success)
    return false;
  // Xlib returns format 32 data as an array of long, whatever the size of long. With 8-byte longs,
  // three atoms take 24 bytes; counting 4 bytes each would copy only half.
  const size_t unit = format == 32 ? sizeof(long) : static_cast<size_t>(format / 8);
  out = {target, type, format, std::vector<unsigned char>(data, data + items * unit), items};
  XFree(data);
  return true;
}

// These targets describe or steer a transfer and hold no clipboard content, so they are not kept.
// TARGETS is answered by serve itself.
bool isMetaTarget(Keeper &k, Atom target) {
  char *name = XGetAtomName(k.display, target);
  const std::string text = name ? name : "";
  XFree(name);
  return text == "TARGETS" || text == "MULTIPLE" || text == "TIMESTAMP" || text == "SAVE_TARGETS";
}

bool saveClipboard(Keeper &k) {
  Kept list;
  // The bytes are read as longs below, which is right only for format 32.
  if (!fetch(k, k.targets, list) || list.format != 32) return false;
  const auto *atoms = reinterpret_cast<const long *>(list.bytes.data());
  for (unsigned long i = 0; i < list.items; ++i) {
    const Atom target = static_cast<Atom>(atoms[i]);
    Kept data;
    // A target that cannot be fetched is skipped, and the others are still kept.
    if (!isMetaTarget(k, target) && fetch(k, target, data)) k.kept.push_back(std::move(data));
  }
  // Ownership is taken last. Earlier, the conversion requests would come back to this process,
  // which is busy waiting for their answers.
  XSetSelectionOwner(k.display, k.clipboard, k.window, CurrentTime);
  return true;
}

// Puts what the request asks for on the requestor; false when we hold none.
bool serve(Keeper &k, const XSelectionRequestEvent &request) {
  if (request.target == k.targets) {
    std::vector<long> atoms{static_cast<long>(k.targets)};
    for (const Kept &data : k.kept) atoms.push_back(static_cast<long>(data.target));
    XChangeProperty(k.display, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char *>(atoms.data()), static_cast<int>(atoms.size()));
    return true;
  }
  for (const Kept &data : k.kept) {
    if (data.target != request.target) continue;
    // The length is the number of items, not bytes, and format 32 data is still stored as longs,
    // as XChangeProperty expects.
    XChangeProperty(k.display, request.requestor, request.property, data.type, data.format, PropModeReplace,
                    data.bytes.data(), static_cast<int>(data.items));
    return true;
  }
  return false;
}

}  // namespace

int main() {
  Keeper k{};
  k.display = XOpenDisplay(nullptr);
  if (!k.display) return 1;
  k.window = XCreateSimpleWindow(k.display, DefaultRootWindow(k.display), 0, 0, 1, 1, 0, 0, 0);
  k.manager = XInternAtom(k.display, "CLIPBOARD_MANAGER", False);
  k.clipboard = XInternAtom(k.display, "CLIPBOARD", False);
  k.saveTargets = XInternAtom(k.display, "SAVE_TARGETS", False);
  k.targets = XInternAtom(k.display, "TARGETS", False);
  k.property = XInternAtom(k.display, "GLIMRA_KEPT", False);
  XSetSelectionOwner(k.display, k.manager, k.window, CurrentTime);
  // Reading the owner back shows whether the claim succeeded.
  if (XGetSelectionOwner(k.display, k.manager) != k.window) return 1;
  std::puts("ready");
  // Output to a pipe is buffered and the loop below never ends, so without the flush a waiting
  // reader would not see the line.
  std::fflush(stdout);
  for (;;) {
    XEvent event;
    XNextEvent(k.display, &event);
    if (event.type != SelectionRequest) continue;
    const XSelectionRequestEvent &request = event.xselectionrequest;
    bool done = false;
    if (request.selection == k.manager && request.target == k.saveTargets) {
      done = saveClipboard(k);
    } else if (request.selection == k.clipboard) {
      done = serve(k, request);
    }
    // The reply goes out only after the work is done: the data is already on the property, or the
    // whole clipboard has been copied, by the time the requestor hears of it.
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = k.display;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.property = done ? request.property : None;
    reply.xselection.time = request.time;
    XSendEvent(k.display, request.requestor, False, 0, &reply);
    XFlush(k.display);
  }
}
