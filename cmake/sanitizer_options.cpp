// SPDX-License-Identifier: MIT
// Compiled into every program of the sanitized build, so a test run by hand behaves as under
// scripts/test.

extern "C" {

// GCC 12's runtime guesses where a loaded library's thread-local block starts from the
// block's address. A block that happens to begin 16 bytes into a page reads as a bogus range
// of terabytes, and the leak check at exit crashes on it, in whichever program the layout
// falls so. Unwatched, those blocks are ordinary heap blocks, which the leak check reaches
// through the thread's own pointers to them.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the runtime looks the name up.
const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

}
