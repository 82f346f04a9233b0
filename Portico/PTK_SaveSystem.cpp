#include "Portico/PTK_SaveSystem.h"

#include <memory>
#include <optional>

#include "Portico/PTKSettings.h"
#include "Portico/PorticoStartup.h"
#include "engine/Core/Runtime.h"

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

// Set while the file on disk holds progress this run could not read: every save is then held
// back, so a read failure never turns into a lost save.
struct SaveState {
    bool keepFile = false;
};

SaveState& State() {
    static SaveState s;
    return s;
}

void ResetOnTeardown() { State() = SaveState(); }

bool HasInstance(const char* operation) {
    if (SaveData::Instance) return true;
    Engine::Log::Error("PTK_SaveSystem::", operation, " called before SaveData::Instance exists");
    return false;
}

enum class SaveWrite { Background, Wait };

// SaveProgress. A frame's save goes to the background writer (the trace's save event marks the
// hand-over; a failed write is logged by Storage); a waited-for write tells whether the file
// reached the disk.
bool StoreProgress(SaveWrite how = SaveWrite::Background) {
    if (!HasInstance("SaveProgress")) return false;
    if (State().keepFile) return false;
    SaveData::Instance->hashOfSaveData = PTK_SaveSystem::HashGenerator(PTK_SaveSystem::SaveObjectJSON());
    std::string path = PTK_SaveSystem::GetSavePath();
    std::string text = Engine::ToJsonText(*SaveData::Instance, PTK_SaveSystem::JsonIndent);
    if (how == SaveWrite::Wait) {
        if (!Engine::Storage::WriteText(path, text)) return false;
    } else {
        Engine::Storage::WriteTextLater(path, std::move(text));
    }
    Engine::Trace::Write("save", {{"path", path}});
    return true;
}

// Fills the live record from text that was read from the file; true when it verifies against
// its own digest.
bool LoadAndVerify(const std::string& path, const std::string& text) {
    Engine::Json j = Engine::Json::parse(text, nullptr, false);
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

// A file that is there but could not be read is no evidence of tampering: it may hold real
// progress behind a permission, a full descriptor table or a failing disk. It stays as it is,
// and this run plays on new progress that is never written over it.
void KeepUnreadableFile(const std::string& path, const Engine::Storage::ReadResult& read) {
    State().keepFile = true;
    SaveData::Instance = std::make_unique<SaveData>();
    Engine::Log::Error("The save file ", read.error, ". It is left untouched; this run plays on new progress ",
                       "that will not be saved.");
    const char* reason = read.status == Engine::Storage::ReadStatus::NotAFile  ? "not_a_file"
                         : read.status == Engine::Storage::ReadStatus::TooLarge ? "too_large"
                                                                                 : "unreadable";
    Engine::Trace::Write("save_unreadable", {{"path", path}, {"reason", reason}});
}

}  // namespace

const Engine::Subsystem PTK_SaveSystemSubsystem{"PTK_SaveSystem", nullptr, &ResetOnTeardown};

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
    State().keepFile = false;
    // A write cut short (a kill, a power cut) leaves its temporary file; the save itself is
    // whole either way, so the leftover is only clutter.
    Engine::Storage::RemoveTemporaryFiles(path);
    Engine::Storage::ReadResult read = Engine::Storage::ReadFile(path, PTKSettings::GetMaxSaveFileBytes());
    switch (read.status) {
        case Engine::Storage::ReadStatus::Missing:
            // Storage has logged a failed write; claiming the file was created would hide it.
            if (StoreProgress(SaveWrite::Wait)) Shared::SharedUtils::ShowMessage_PTK("Game save file successfully created at: " + path);
            return;
        case Engine::Storage::ReadStatus::Ok:
            if (!LoadAndVerify(path, read.data)) {
                SaveData::Instance = std::make_unique<SaveData>();
                DeleteProgress();
                SaveProgress();
                // Always written: a player whose progress vanished must be able to find out why.
                Engine::Log::Warning(TamperWarning);
            }
            Shared::SharedUtils::ShowMessage_PTK("Game save file successfully loaded from: " + path);
            return;
        default:
            KeepUnreadableFile(path, read);
            return;
    }
}

void PTK_SaveSystem::DeleteProgress() {
    std::string path = GetSavePath();
    if (State().keepFile) {
        // Progress that was never read is not the player's to throw away unseen.
        Engine::Log::Warning("The unreadable save file ", path, " is kept; only progress that was loaded is deleted");
        return;
    }
    if (Engine::Storage::Exists(path)) Engine::Storage::Delete(path);
}

}  // namespace HalvaneInteractive::Portico
