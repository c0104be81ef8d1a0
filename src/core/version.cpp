// The version query: answered directly, without an entry-table slot.
#include "pxlcv.h"

namespace {

const LibraryVersion s_libVer = {7,
                                 0,
                                 205,
                                 1085,
                                 {'q', '9', '\0', '\0'},
                                 "libpxlcvq9-7.0.dylib",
                                 "7.0 build 205.105",
                                 "Apr  8 2012"};

}  // namespace

extern "C" const LibraryVersion* pxlcvGetLibVersion(void) { return &s_libVer; }
