// The stb implementations the engine uses, compiled with the fuzz build's instrumentation in
// place of the packaged libstb (see the top-level CMakeLists.txt). Only built for libFuzzer.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
// The packaged libstb packs font atlases with stb_rect_pack; without it stb_truetype would fall
// back to its own simpler packer and the fuzzer would test a different one.
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
