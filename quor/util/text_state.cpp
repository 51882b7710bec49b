/*
 * The function-local static is constructed on the first call and shared by all later ones.
 */
#include "quor/util/text_state.h"

namespace quor {

TextState &textState() {
  static TextState instance;
  return instance;
}

}  // namespace quor
