#pragma once
// Stored integer preferences, kept as a JSON object in PlayerPrefs.json in the data folder.
//
// The file is read on first use (and again after the data folder changes). Every change is
// written at once with Storage's atomic replace, so a crash never loses an acknowledged
// SetInt; Save() only retries a write that failed. A file that cannot be parsed is logged,
// kept beside it as PlayerPrefs.json.bad and replaced by empty preferences.
//
// Main thread only.
#include <string>
#include <string_view>

namespace Engine {

class PlayerPrefs {
public:
    // File name inside the data folder.
    static constexpr const char* FileName = "PlayerPrefs.json";

    // The stored value, or `defaultValue` when the key is not stored.
    static int GetInt(std::string_view key, int defaultValue = 0);
    // Stores the value and writes the file.
    static void SetInt(std::string_view key, int value);
    // True when a value is stored under the key.
    static bool HasKey(std::string_view key);
    // Removes the key (and writes the file) if it is stored.
    static void DeleteKey(std::string_view key);
    // Removes every key and writes the empty file.
    static void DeleteAll();
    // Writes the file if a change has not reached the disk yet; true when it is on disk.
    static bool Save();

    // Forgets the loaded values without writing, so the next call reads the file again
    // (engine reset, tests that simulate a restart).
    static void Reset();
};

}  // namespace Engine
