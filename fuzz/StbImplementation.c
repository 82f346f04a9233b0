// The stb implementations the engine uses, compiled with the fuzz build's instrumentation in
// place of the packaged libstb (see the top-level CMakeLists.txt). Only built for libFuzzer.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
