// The library's implementation identification, sent in every Init.
#ifndef QUOR_APDU_IMPLEMENTATION_H
#define QUOR_APDU_IMPLEMENTATION_H

// 39 characters naming this library and the platform it runs on.
const char *defaultImplementationID();

// 56 characters naming the protocol code of this library.
const char *defaultImplementationName();

// "2.0A".
const char *defaultImplementationVersion();

#endif
