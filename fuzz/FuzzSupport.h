#pragma once
// What every fuzz target shares: a way to report a broken promise of the reader under test as a
// finding, and a quiet engine for the readers that need one.
//
//   extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
//       Fuzz::Session session;                       // fresh headless engine, scratch data folder
//       Engine::Storage::WriteText("Input.json", Fuzz::Text(data, size));
//       FUZZ_CHECK(ReadTheFile(), "a damaged file is refused, not half read");
//       return 0;
//   }
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/Testing/TempFolder.h"
#include "engine/Testing/TestEngine.h"

namespace Fuzz {

// Prints the broken check and aborts, so libFuzzer (or the replay driver) records the input.
[[noreturn]] void Fail(const char* expression, const char* message, const char* file, int line);

#define FUZZ_CHECK(condition, message) \
    ((condition) ? static_cast<void>(0) : ::Fuzz::Fail(#condition, message, __FILE__, __LINE__))

inline std::span<const std::uint8_t> Bytes(const std::uint8_t* data, std::size_t size) { return {data, size}; }
inline std::string Text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// The scratch folder is made under $TMPDIR, so a fuzzing run can put it on a RAM disk (replacing
// writes flush to disk).
struct ScratchFolder : Engine::TempFolder {
    ScratchFolder() : TempFolder("fuzz") {}
};

// One input's engine: headless, on the virtual clock, with the log captured instead of printed
// and the data folder in a scratch folder. Every static the engine has is reset when it ends, so
// no input sees what an earlier one left behind.
class Session : private ScratchFolder, public Engine::TestEngine {
public:
    Session();
    using ScratchFolder::Path;
};

// One Session for the whole run, for readers whose state an input can reset itself: starting the
// whole engine costs more than most reads. It is never stopped (at exit the engine's own statics
// may already be gone); its folders are removed at exit.
Session& SharedSession();

// Keeps log lines of readers run without a Session off stderr (millions of inputs).
void QuietLogs();

}  // namespace Fuzz
