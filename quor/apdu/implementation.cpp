#include "quor/apdu/implementation.h"

namespace {

// Fixed widths: servers may show or store these in fields of these sizes.
constexpr char kID[] = "quor document search library for Linux ";
constexpr char kName[] = "quor Z39.50-1988 codec with the Quor profile extensions ";
static_assert(sizeof kID - 1 == 39);
static_assert(sizeof kName - 1 == 56);

}  // namespace

const char *defaultImplementationID() { return kID; }

const char *defaultImplementationName() { return kName; }

const char *defaultImplementationVersion() { return "2.0A"; }
