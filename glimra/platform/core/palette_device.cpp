/*
 * Holds the state of the emulated palette display in one shared object, set up on first use.
 * Realising writes new colours into the slots between the fixed ones, and nearestSystemColour
 * answers from the matcher. The matcher is given its table by setTable, so each change to the
 * colours has to be followed by that call or lookups go on using the old ones.
 */
#include "glimra/platform/core/palette_device.h"

#include <algorithm>
#include <functional>

#include "glimra/platform/core/device_context.h"
#include "glimra/platform/core/gdi_object.h"
#include "glimra/platform/core/palette_match.h"

namespace glimra::platform {

namespace {

struct PaletteDevice {
  bool enabled = false;
  std::vector<uint32_t> colours;
  // The next slot to write, from 10 up to 246, where it wraps.
  int nextFree = kStaticColours / 2;
  ColourMatcher matcher;
  std::function<void(HWND)> changed;
};

// The default palette's ten first colours at the start and ten last at the
// end, black between them.
std::vector<uint32_t> startingColours() {
  std::vector<uint32_t> colours(kSystemPaletteSize, kBlack);
  const std::vector<PALETTEENTRY> &fixed = defaultPalette()->entries;
  for (int i = 0; i < kStaticColours / 2; ++i) {
    const PALETTEENTRY &low = fixed[static_cast<size_t>(i)];
    // The upper half goes to the far end: entry 10 lands in slot 246 and entry 19 in slot 255. The
    // default palette must have at least 20 entries.
    const PALETTEENTRY &high = fixed[static_cast<size_t>(i + kStaticColours / 2)];
    colours[static_cast<size_t>(i)] = (low.peRed << 16) | (low.peGreen << 8) | low.peBlue;
    colours[static_cast<size_t>(kSystemPaletteSize - kStaticColours / 2 + i)] =
        (high.peRed << 16) | (high.peGreen << 8) | high.peBlue;
  }
  return colours;
}

PaletteDevice &device() {
  static PaletteDevice state;
  if (state.colours.empty()) {
    state.colours = startingColours();
    state.matcher.setTable(state.colours);
  }
  return state;
}

}  // namespace

const std::vector<uint32_t> &systemPalette() { return device().colours; }

UINT realizeOnSystemPalette(const std::vector<PALETTEENTRY> &entries) {
  PaletteDevice &d = device();
  const int firstFree = kStaticColours / 2;
  const int endFree = kSystemPaletteSize - kStaticColours / 2;
  UINT changed = 0;
  for (const PALETTEENTRY &e : entries) {
    uint32_t colour = (e.peRed << 16) | (e.peGreen << 8) | e.peBlue;
    // A colour is shared if it is in a slot below nextFree or among the last ten.
    auto used = d.colours.begin() + d.nextFree;
    if (std::find(d.colours.begin(), used, colour) != used) continue;
    if (std::find(d.colours.begin() + endFree, d.colours.end(), colour) != d.colours.end()) continue;
    // With all 236 free slots used, writing starts over at slot 10 and replaces the colours
    // realised earliest.
    if (d.nextFree == endFree) d.nextFree = firstFree;
    d.colours[static_cast<size_t>(d.nextFree++)] = colour;
    ++changed;
  }
  if (changed) d.matcher.setTable(d.colours);
  return changed;
}

uint32_t nearestSystemColour(uint32_t pixel) {
  PaletteDevice &d = device();
  return d.colours[d.matcher.nearest(pixel)];
}

// Does nothing while no handler is set.
void notifySystemPaletteChanged(HWND realizer) {
  if (device().changed) device().changed(realizer);
}

// Switching either way drops all realised colours and starts from the fixed ones; the change
// handler is kept.
void setPaletteDevice(bool enabled) {
  PaletteDevice &d = device();
  d.enabled = enabled;
  d.colours = startingColours();
  d.nextFree = kStaticColours / 2;
  d.matcher.setTable(d.colours);
}

bool isPaletteDevice() { return device().enabled; }

// Hands back the previous handler, so that the caller can call it or restore it.
std::function<void(HWND realizer)> setSystemPaletteChangedHandler(std::function<void(HWND realizer)> handler) {
  std::function<void(HWND)> previous = std::move(device().changed);
  device().changed = std::move(handler);
  return previous;
}

}  // namespace glimra::platform
