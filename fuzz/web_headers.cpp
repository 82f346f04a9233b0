// Reply headers as a server sends them, fed line by line as curl hands them to the transfer
// thread.
//
// Promises checked: only the block after the last status line is kept; every kept name is
// non-empty without white space or a colon, every value is trimmed; the kept headers never pass
// their byte cap, and a line is refused only when keeping it would.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Core/Runtime.h"
#include "engine/Platform/EngineServices.h"
#include "engine/Web/Internal/WebTransfer.h"
#include "fuzz/FuzzSupport.h"

using Engine::WebReply;
using Engine::WebInternal::MaxHeaderBytes;
using Engine::WebInternal::TakeHeaderLine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = Fuzz::Text(data, size);
    WebReply reply;
    std::size_t bytes = 0;
    std::size_t start = 0;
    std::size_t lastStatus = std::string::npos;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        std::string_view line(text.data() + start, end - start);
        if (line.starts_with("HTTP/")) lastStatus = start;
        const std::size_t before = bytes;
        if (!TakeHeaderLine(line, reply, bytes)) {
            FUZZ_CHECK(bytes > MaxHeaderBytes, "a line is refused only when the cap is passed");
            break;
        }
        FUZZ_CHECK(bytes <= MaxHeaderBytes, "kept headers stay under the cap");
        FUZZ_CHECK(bytes >= before || line.starts_with("HTTP/"), "only a status line starts the count afresh");
        start = end;
    }
    if (lastStatus == std::string::npos) lastStatus = 0;
    for (const auto& [name, value] : reply.headers) {
        FUZZ_CHECK(!name.empty(), "a header has a name");
        FUZZ_CHECK(name.find_first_of(" \t:") == std::string::npos, "a name holds no white space or colon");
        FUZZ_CHECK(value.empty() || (value.front() != ' ' && value.front() != '\t' && value.back() != ' ' &&
                                     value.back() != '\t'),
                   "values are trimmed");
        FUZZ_CHECK(value.find('\n') == std::string::npos, "a value holds no line break");
        FUZZ_CHECK(text.find(name, lastStatus) != std::string::npos, "a kept name comes from the last block");
    }
    return 0;
}

// The shared fuzz support links the test engine; this target needs nothing but the services.
const Engine::Startup& Engine::TestProgramStartup() {
    static constexpr const Subsystem* subsystems[] = {&ServicesSubsystem};
    static constexpr Startup startup{{}, subsystems};
    return startup;
}
