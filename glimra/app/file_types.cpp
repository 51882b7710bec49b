/*
 * Adds the viewer's file associations to the profile where none is set.
 */
#include "glimra/app/file_types.h"

#include "glimra/platform/platform.h"

namespace {

constexpr int kAssociationSize = 40;

void associateWhenMissing(const char *extension, const char *association) {
  char present[kAssociationSize];
  // The empty default makes an absent key read like an empty one, and a cut value still counts as
  // present.
  GetProfileString("extensions", extension, "", present, sizeof present);
  if (present[0] == '\0') WriteProfileString("extensions", extension, association);
}

}  // namespace

void registerFileTypes() {
  associateWhenMissing("bmp", "glimra.exe ^.bmp");
  associateWhenMissing("gif", "glimra.exe ^.gif");
}
