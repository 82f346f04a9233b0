// The preferences file: PlayerPrefs.json in the data folder, readable and editable by anyone
// with the device. The bytes are the file's content, read on first use.
//
// Promises checked: every key the file holds as an int is read with its value; a file that is
// not a JSON object is kept as PlayerPrefs.json.bad, byte for byte; and after a change the
// values survive a restart, old and new.
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "engine/Core/Runtime.h"
#include "engine/Platform/EngineServices.h"
#include "engine/Storage/PlayerPrefs.h"
#include "engine/Storage/Storage.h"
#include "fuzz/FuzzSupport.h"

using Engine::PlayerPrefs;
using Engine::Storage;

namespace {

// The int entries of the file, as a reader that keeps them should see them.
std::map<std::string, int> IntEntries(const nlohmann::json& doc) {
    std::map<std::string, int> out;
    for (auto& [key, value] : doc.items()) {
        const bool fits = value.is_number_unsigned()  ? std::in_range<int>(value.get<std::uint64_t>())
                          : value.is_number_integer() ? std::in_range<int>(value.get<std::int64_t>())
                                                      : false;
        if (fits) out[key] = value.get<int>();
    }
    return out;
}

void ExpectValues(const std::map<std::string, int>& expected) {
    for (const auto& [key, value] : expected) {
        FUZZ_CHECK(PlayerPrefs::HasKey(key), "an int entry is kept");
        FUZZ_CHECK(PlayerPrefs::GetInt(key, value == 0 ? 1 : 0) == value, "an int entry keeps its value");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Each input starts from its own file and unloaded preferences.
    Fuzz::Session& session = Fuzz::SharedSession();
    session.ClearLogs();
    Storage::Delete(std::string(PlayerPrefs::FileName) + ".bad");
    const std::string text = Fuzz::Text(data, size);
    FUZZ_CHECK(Storage::WriteText(PlayerPrefs::FileName, text), "the input reaches the preferences file");
    PlayerPrefs::Reset();
    PlayerPrefs::HasKey("FuzzProbe");  // the file is read on first use

    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    std::map<std::string, int> expected;
    if (doc.is_object()) {
        expected = IntEntries(doc);
        ExpectValues(expected);
    } else {
        FUZZ_CHECK(Storage::ReadText(std::string(PlayerPrefs::FileName) + ".bad") == text,
                   "an unreadable file is kept as it was");
    }

    PlayerPrefs::SetInt("FuzzChanged", 7);
    expected["FuzzChanged"] = 7;
    PlayerPrefs::Reset();
    ExpectValues(expected);
    return 0;
}

// The engine subsystems this target reads through.
const Engine::Startup& Engine::TestProgramStartup() {
    static constexpr const Subsystem* subsystems[] = {&ServicesSubsystem};
    static constexpr Startup startup{{}, subsystems};
    return startup;
}
