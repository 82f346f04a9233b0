#include "Portico/PTK_SaveSystem.h"

#include <memory>
#include <optional>

#include "engine/Content/JsonCodec.h"
#include "engine/Core/Log.h"
#include "engine/Crypto/Sha256.h"
#include "engine/Diagnostics/Trace.h"
#include "engine/Platform/Application.h"
#include "engine/Storage/Storage.h"
#include "shared/SharedUtils.h"

namespace HalvaneInteractive::Portico {

namespace {

constexpr const char* TamperWarning = "Save file modification detected, Resetting your progress !";

bool HasInstance(const char* operation) {
    if (SaveData::Instance) return true;
    Engine::Log::Error("PTK_SaveSystem::", operation, " called before SaveData::Instance exists");
    return false;
}

// SaveProgress, telling whether the file reached the disk.
bool StoreProgress() {
    if (!HasInstance("SaveProgress")) return false;
    SaveData::Instance->hashOfSaveData = PTK_SaveSystem::HashGenerator(PTK_SaveSystem::SaveObjectJSON());
    std::string path = PTK_SaveSystem::GetSavePath();
    if (!Engine::Storage::WriteText(path, Engine::ToJsonText(*SaveData::Instance, PTK_SaveSystem::JsonIndent)))
        return false;
    Engine::Trace::Write("save", {{"path", path}});
    return true;
}

// Reads the file into the live record; true when it verifies against its own digest.
bool ReadAndVerify(const std::string& path) {
    std::optional<std::string> text = Engine::Storage::ReadText(path);
    if (!text) return false;  // Storage has logged why
    Engine::Json j = Engine::Json::parse(*text, nullptr, false);
    if (j.is_discarded()) {
        Engine::Log::Warning(path, ": the save file is not valid JSON");
        return false;
    }
    // The digest has to come from the file itself: a record that already held one must not
    // vouch for a file whose digest was removed.
    SaveData::Instance->hashOfSaveData.clear();
    Engine::LoadContext ctx;
    ctx.file = path;
    Engine::JsonCodec<SaveData>::Read(*SaveData::Instance, j, ctx);
    for (const std::string& error : ctx.errors) Engine::Log::Warning(error);
    return PTK_SaveSystem::HashGenerator(PTK_SaveSystem::SaveObjectJSON()) == SaveData::Instance->hashOfSaveData;
}

}  // namespace

std::string PTK_SaveSystem::GetSavePath() {
    return (Engine::Application::PersistentDataPath() / SaveFileName).string();
}

SaveData PTK_SaveSystem::SaveObjectCreator() {
    if (!HasInstance("SaveObjectCreator")) return SaveData();
    const SaveData& live = *SaveData::Instance;
    return SaveData(live.Level, live.SubLevel, live.Coins, live.PlayersData, live.HalvaneAdsCounter,
                    live.HalvaneAdsConditionalCounter);
}

std::string PTK_SaveSystem::SaveObjectJSON() { return Engine::ToJsonText(SaveObjectCreator(), JsonIndent); }

std::string PTK_SaveSystem::HashGenerator(std::string_view saveContent) { return Engine::Sha256::Hex(saveContent); }

void PTK_SaveSystem::SaveProgress() { StoreProgress(); }

void PTK_SaveSystem::LoadProgress() {
    if (!SaveData::Instance) SaveData::Instance = std::make_unique<SaveData>();
    std::string path = GetSavePath();
    if (!Engine::Storage::Exists(path)) {
        // Storage has logged a failed write; claiming the file was created would hide it.
        if (StoreProgress()) Shared::SharedUtils::ShowMessage_PTK("Game save file successfully created at: " + path);
        return;
    }
    if (!ReadAndVerify(path)) {
        SaveData::Instance = std::make_unique<SaveData>();
        DeleteProgress();
        SaveProgress();
        // Always written: a player whose progress vanished must be able to find out why.
        Engine::Log::Warning(TamperWarning);
    }
    Shared::SharedUtils::ShowMessage_PTK("Game save file successfully loaded from: " + path);
}

void PTK_SaveSystem::DeleteProgress() {
    std::string path = GetSavePath();
    if (Engine::Storage::Exists(path)) Engine::Storage::Delete(path);
}

}  // namespace HalvaneInteractive::Portico
