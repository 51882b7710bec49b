/*
 * Holds the viewer's menus, shortcut keys and two of its dialog boxes as constant tables, draws
 * its icon by arithmetic, and registers them all with the instance in one chain that stops at the
 * first refusal. Table lengths come from std::size, so a new row needs no count changed, but in
 * the menus the order of rows and their end flags carry the structure.
 */
#include "glimra/app/resources.h"

#include <array>
#include <cstdint>
#include <iterator>

#include "glimra/app/command_ids.h"
#include "glimra/app/file_dialog.h"

namespace {

constexpr UINT kSeparator = MF_SEPARATOR;

// The list is flat: an MF_POPUP row opens a menu, and the rows after it belong to it up to the one
// with MF_END. MF_END on a popup row marks the last menu of the bar, here Options. A row added
// after Copy, for example, must take over its MF_END, or it would be read as part of the bar.
const MenuTemplateItem kMainMenu[] = {
    {MF_POPUP, 0, "&File"},
    {MF_STRING, IDM_OPEN, "&Open..."},
    {MF_STRING, IDM_SAVE, "&Save..."},
    {MF_STRING, IDM_PRINT_CHOOSING, "&Print..."},
    {kSeparator, 0, nullptr},
    {MF_STRING, IDM_EXIT, "E&xit"},
    {kSeparator, 0, nullptr},
    {MF_STRING | MF_END, IDM_ABOUT, "&About Glimra ..."},
    {MF_POPUP, 0, "&Edit"},
    {MF_STRING, IDM_RESIZE_X2, "Resize x &2"},
    {MF_STRING, IDM_RESIZE_X3, "Resize x &3"},
    {MF_STRING, IDM_RESIZE_VGA, "Resize to &VGA"},
    {MF_STRING, IDM_RESIZE_800, "Resize to 800x600"},
    {MF_STRING, IDM_RESIZE_1024, "Resize to 1024x768"},
    {MF_STRING, IDM_RESIZE_HALF, "Resize x 1/2"},
    {MF_STRING, IDM_RESIZE_THIRD, "Resize x 1/3"},
    {kSeparator, 0, nullptr},
    {MF_STRING, IDM_VGA_DITHER, "VGA 16 &Dither"},
    {MF_STRING, IDM_MONO_DITHER, "Monochrome Dither"},
    {MF_STRING, IDM_MIRROR, "Mirror"},
    {MF_STRING, IDM_FLIP, "Flip"},
    {kSeparator, 0, nullptr},
    {MF_STRING, IDM_TRIM, "&Trim"},
    {MF_STRING, IDM_PASTE, "&Paste"},
    {MF_STRING | MF_END, IDM_COPY, "&Copy"},
    {MF_POPUP | MF_END, 0, "&Options"},
    {MF_STRING, IDM_FULL_SCREEN, "&Full Screen  F2"},
    {MF_STRING, IDM_RESIZE_TO_SCALE, "&Resize to Scale"},
    {MF_STRING, IDM_CLEAN_BACKGROUND, "&Clean Background"},
    {MF_STRING, IDM_DECODE_TO_SCREEN, "&Decode to Screen"},
    {MF_STRING, IDM_ALT_DITHER_PALETTE, "Alt Dither Palette"},
    {MF_STRING, IDM_SHADOW_DITHER, "Shadow Dither"},
    {MF_STRING, IDM_MEMORY_IMAGE, "&Memory Image"},
    {MF_STRING, IDM_MEMORY_DIBS_ONLY, "Memory DIBs Only"},
    {MF_STRING | MF_END, IDM_AUTO_MINIMIZE, "Auto Minimize"},
};

// The single item is greyed, so it shows a state and cannot be chosen.
const MenuTemplateItem kBusyMenu[] = {
    {MF_POPUP | MF_END, 0, "Processing"},
    {MF_STRING | MF_GRAYED | MF_END, IDM_BUSY, "Busy"},
};

// FVIRTKEY makes the letters key codes, so caps lock does not matter. The modifiers must match
// exactly, which keeps F2 and Alt+F2 apart.
const ACCEL kAccelerators[] = {
    {FVIRTKEY, VK_F2, IDM_FULL_SCREEN},
    {FVIRTKEY | FALT, VK_F2, IDM_FULL_SCREEN_IN_PLACE},
    {FVIRTKEY | FCONTROL, 'P', IDM_PRINT_CHOOSING},
    // The keys users of this desktop expect, beside the menus' own.
    {FVIRTKEY | FCONTROL, 'O', IDM_OPEN},
    {FVIRTKEY | FCONTROL, 'S', IDM_SAVE},
    {FVIRTKEY | FCONTROL, 'C', IDM_COPY},
    {FVIRTKEY | FCONTROL, 'V', IDM_PASTE},
    {FVIRTKEY | FCONTROL, 'Q', IDM_EXIT},
};

// IDCANCEL is also what the Escape key sends in a dialog.
const DialogItemTemplate kCancelPrintingItems[] = {
    {STATIC_CLASS, SS_CENTER, 4, 6, 120, 12, -1, "Cancel Printing"},
    {BUTTON_CLASS, BS_DEFPUSHBUTTON | WS_TABSTOP, 44, 22, 32, 14, IDCANCEL, "Cancel"},
};

// Its caption becomes the document's name.
const DialogTemplate kCancelPrintingBox = {
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU,
    40,
    40,
    120,
    40,
    "",
    nullptr,
    0,
    kCancelPrintingItems,
    std::size(kCancelPrintingItems),
};

// For SS_ICON the text is the name of an icon resource, so it must match the name registered
// below. The control takes its size from the icon, hence the zeros.
const DialogItemTemplate kAboutItems[] = {
    {STATIC_CLASS, SS_ICON, 2, 9, 0, 0, -1, "SHOWICON"},
    {STATIC_CLASS, SS_CENTER, 1, 9, 296, 8, -1, "Glimra, a viewer of GIF images for the desktop"},
    {STATIC_CLASS, SS_CENTER, 0, 18, 297, 8, -1, "Version 0.90"},
    {BUTTON_CLASS, BS_DEFPUSHBUTTON | WS_TABSTOP, 135, 127, 32, 14, IDOK, "Ok"},
};

// DS_SETFONT is what brings the typeface and point size below into use.
const DialogTemplate kAboutBox = {
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    31,
    49,
    297,
    149,
    "Glimra",
    "Helv",
    8,
    kAboutItems,
    std::size(kAboutItems),
};

constexpr int kIconSize = 32;

// The program icon: a landscape with a sun in a dark frame, as the desktop
// icon shows it.
std::array<uint32_t, kIconSize * kIconSize> drawIcon() {
  // Each pixel passes through the layers from back to front, and the last test that holds decides
  // its colour, so the order of the tests matters.
  std::array<uint32_t, kIconSize * kIconSize> pixels{};
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      uint32_t colour = 0x7EC8F0;
      const int dx = x - 22;
      const int dy = y - 10;
      // A disc of radius 3 around (22, 10): (25, 10) gives 9 and is inside, (25, 11) gives 10 and
      // is not.
      if (dx * dx + dy * dy <= 9) colour = 0xFFD84A;
      // The peak is at column 14, row 12, and the slope drops one row per column on both sides:
      // columns 4 and 24 both start at row 22.
      const int ridge = 12 + (x > 14 ? x - 14 : 14 - x);
      if (y >= ridge) colour = 0x3C9A4A;
      if (y >= 24) colour = 0x1D6E2B;
      // This covers four rows at top and bottom, but the next test takes the outer two, leaving
      // rows 2, 3, 28 and 29 in this colour.
      if (x < 2 || x >= kIconSize - 2 || y < 4 || y >= kIconSize - 4) colour = 0x2B2F3A;
      if (y < 2 || y >= kIconSize - 2) colour = 0xFF000000;
      // Rows are stored from the top down: (22, 10) lands at index 342.
      pixels[static_cast<size_t>(y) * kIconSize + x] = colour;
    }
  }
  return pixels;
}

}  // namespace

bool registerViewerResources(HINSTANCE instance) {
  // Drawn on the first call and kept for the life of the program, so the pointer passed below
  // stays valid after the return.
  static const std::array<uint32_t, kIconSize *kIconSize> icon = drawIcon();
  // A refusal skips the registrations after it and leaves the earlier ones in place.
  return registerMenuResource(instance, "GLIMRA", kMainMenu, std::size(kMainMenu)) &&
         registerMenuResource(instance, "BGMENU", kBusyMenu, std::size(kBusyMenu)) &&
         registerAcceleratorResource(instance, "GLIMRA", kAccelerators, std::size(kAccelerators)) &&
         registerDialogResource(instance, MAKEINTRESOURCE(IDD_ABOUT), &kAboutBox) &&
         registerDialogResource(instance, "PRTDLG", &kCancelPrintingBox) &&
         registerDialogResource(instance, kFileDialogTemplate, &kFileDialogBox) &&
         registerIconResource(instance, "SHOWICON", kIconSize, kIconSize, icon.data());
}
