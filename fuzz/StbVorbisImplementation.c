// stb_vorbis for the fuzz build, apart from the other stb code: see the top-level CMakeLists.txt
// for why its undefined-behaviour reports are printed rather than fatal.
#include <stb_vorbis.h>
