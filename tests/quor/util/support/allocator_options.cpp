// Under AddressSanitizer a failed allocation must come back as null, as it
// does from the ordinary heap, so that the tests can watch fs_malloc react.
extern "C" const char *__asan_default_options() { return "allocator_may_return_null=1"; }
