// The save file: SavedGame.json in the data folder is the player's to edit. The bytes are the
// file's content, read through PTK_SaveSystem::LoadProgress (which reads every field before it
// checks the digest, so edited files reach the record reader too).
//
// Promises checked: loading always ends with a record; the file left on disk (the one read, or
// the fresh one a reset wrote) reads back as the same progress without another reset.
#include <cstdint>
#include <string>

#include "Portico/PTK_SaveSystem.h"
#include "Portico/SaveData.h"
#include "engine/Content/JsonCodec.h"
#include "engine/Storage/Storage.h"
#include "fuzz/FuzzSupport.h"

using HalvaneInteractive::Portico::PTK_SaveSystem;
using HalvaneInteractive::Portico::SaveData;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = Fuzz::Text(data, size);
    // The only state an input leaves behind is the record and the file, both replaced here.
    Fuzz::Session& session = Fuzz::SharedSession();
    SaveData::Instance.reset();
    session.ClearLogs();
    FUZZ_CHECK(Engine::Storage::WriteText(PTK_SaveSystem::GetSavePath(), text), "the input reaches the save file");
    PTK_SaveSystem::LoadProgress();
    FUZZ_CHECK(SaveData::Instance != nullptr, "loading ends with a live record");
    const std::string loaded = Engine::ToJsonText(*SaveData::Instance);

    SaveData::Instance.reset();
    session.ClearLogs();
    PTK_SaveSystem::LoadProgress();
    FUZZ_CHECK(SaveData::Instance != nullptr, "loading again ends with a live record");
    FUZZ_CHECK(!session.LogContains("Save file modification detected"), "the file left on disk verifies");
    FUZZ_CHECK(Engine::ToJsonText(*SaveData::Instance) == loaded, "the file left on disk holds the loaded progress");
    return 0;
}
