/*
 * Holds the single shared state, constructed on the first call.
 */
#include "quor/api/state.h"

namespace quor {

LibraryState &state() {
  static LibraryState instance;
  return instance;
}

}  // namespace quor
