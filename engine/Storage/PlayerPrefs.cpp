/*
 * Keeps integer preferences in memory and mirrors them to one JSON file through Storage. Public
 * calls other than Reset go through Loaded, which reads the file on first use or after the data
 * folder changed; a change then rewrites the whole file through Write. The dirty flag records that
 * the last write failed, so that Save or the next SetInt tries again.
 */
#include "engine/Storage/PlayerPrefs.h"

#include <filesystem>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/Core/Log.h"
#include "engine/Storage/Storage.h"

namespace Engine {

namespace {

struct PrefsState {
    bool loaded = false;
    bool dirty = false;
    // The data folder the values came from: a changed folder means other preferences.
    std::filesystem::path folder;
    // std::less<> lets string_view keys look up without building a std::string.
    std::map<std::string, int, std::less<>> values;
};

PrefsState& State() {
    static PrefsState s;
    return s;
}

void Load(PrefsState& s) {
    s.values.clear();
    s.dirty = false;
    // Set before the read, so a missing file is not looked up again on each call.
    s.loaded = true;
    s.folder = Storage::DataFolder();
    auto text = Storage::ReadText(PlayerPrefs::FileName);
    if (!text) return;
    // The false argument turns off exceptions; bad input comes back as a discarded value.
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        // Keep the unreadable file for inspection instead of silently overwriting it.
        std::string bad = std::string(PlayerPrefs::FileName) + ".bad";
        Log::Error("PlayerPrefs: ", PlayerPrefs::FileName, " is not a JSON object; kept as ", bad,
                   " and starting empty");
        Storage::WriteText(bad, *text);
        return;
    }
    for (auto& [key, value] : doc.items()) {
        // The parser stores non-negative integers as unsigned and negative ones as signed, so each
        // kind is compared in its own type. 3000000000 exceeds 2147483647 and is skipped, -5
        // passes the signed branch, and 1.5 is no integer.
        bool fits = value.is_number_integer() &&
                    (value.is_number_unsigned()
                         ? value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max())
                         : value.get<int64_t>() >= std::numeric_limits<int>::min() &&
                               value.get<int64_t>() <= std::numeric_limits<int>::max());
        if (!fits) {
            Log::Warning("PlayerPrefs: ", PlayerPrefs::FileName, ": key '", key, "' is not an int; ignored");
            continue;
        }
        s.values.emplace(key, value.get<int>());
    }
}

PrefsState& Loaded() {
    auto& s = State();
    if (!s.loaded || s.folder != Storage::DataFolder()) Load(s);
    return s;
}

// Writes all values, not just the changed one, and leaves dirty set when Storage reports a
// failure.
bool Write(PrefsState& s) {
    nlohmann::json doc = nlohmann::json::object();
    for (auto& [key, value] : s.values) doc[key] = value;
    s.dirty = !Storage::WriteText(PlayerPrefs::FileName, doc.dump(1, '\t'));
    return !s.dirty;
}

}  // namespace

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    auto& s = Loaded();
    auto it = s.values.find(key);
    return it == s.values.end() ? defaultValue : it->second;
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    auto& s = Loaded();
    auto it = s.values.find(key);
    // Storing an equal value costs no disk write, unless an earlier write failed and is still
    // owed.
    if (it != s.values.end() && it->second == value && !s.dirty) return;
    if (it == s.values.end())
        s.values.emplace(std::string(key), value);
    else
        it->second = value;
    Write(s);
}

bool PlayerPrefs::HasKey(std::string_view key) {
    auto& s = Loaded();
    return s.values.find(key) != s.values.end();
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    auto& s = Loaded();
    auto it = s.values.find(key);
    if (it == s.values.end()) return;
    s.values.erase(it);
    Write(s);
}

void PlayerPrefs::DeleteAll() {
    auto& s = Loaded();
    s.values.clear();
    Write(s);
}

bool PlayerPrefs::Save() {
    auto& s = Loaded();
    // With nothing owed this returns true without touching the disk.
    return !s.dirty || Write(s);
}

void PlayerPrefs::Reset() {
    auto& s = State();
    // Clearing loaded is what makes the next call read again; a change whose write failed is
    // dropped here.
    s.loaded = false;
    s.dirty = false;
    s.folder.clear();
    s.values.clear();
}

}  // namespace Engine
