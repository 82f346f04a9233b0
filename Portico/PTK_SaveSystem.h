#pragma once
// Reads, verifies and writes SaveData::Instance as "SavedGame.json" in the persistent data
// folder. The file carries a SHA-256 digest of the progress fields (level, sub-level, coins,
// characters, cross-promotion counters); a file whose digest does not match, or that does not
// read as JSON, is replaced by fresh progress with the warning
// "Save file modification detected, Resetting your progress !". Volumes and the rating counter
// are outside the digest and may change freely.
//
// Only content that was read is judged. A save that is there but cannot be read (permissions,
// an I/O error, a folder in its place, over PTKSettings' MaxSaveFileBytes) is kept untouched:
// the run plays on new progress, says so in the log and the trace ("save_unreadable"), and
// neither saves nor deletes until a later LoadProgress reads the file.
//
// Writes replace the file atomically: a crash during a save leaves the previous file. A save
// that is a symbolic link is followed: the file it points to is replaced, beside itself.
// All operations are static, synchronous and main-thread only.
#include <string>
#include <string_view>

#include "Portico/SaveData.h"

namespace HalvaneInteractive::Portico {

class PTK_SaveSystem {
public:
    // Name of the save file inside the persistent data folder.
    static constexpr const char* SaveFileName = "SavedGame.json";
    // Spaces per level of the file's (and the digest text's) indented JSON.
    static constexpr int JsonIndent = 4;

    // Full path of "SavedGame.json" in the persistent data folder.
    static std::string GetSavePath();
    // The digest copy of SaveData::Instance: its six progress fields with new volumes (1.0),
    // rating counter 0 and no digest. Requires SaveData::Instance.
    static SaveData SaveObjectCreator();
    // Indented JSON text of SaveObjectCreator(): the text the digest is taken over.
    static std::string SaveObjectJSON();
    // SHA-256 of the UTF-8 bytes of `saveContent` as 64 lower-case hex digits.
    static std::string HashGenerator(std::string_view saveContent);
    // Stores the digest of the current progress in SaveData::Instance and writes the whole
    // record to the file. Requires SaveData::Instance. A failed write is logged and leaves the
    // previous file; nothing is written while an unreadable file is kept.
    static void SaveProgress();
    // Fills SaveData::Instance from the file and verifies its digest; creates the file when it
    // is missing; resets progress (new file, warning) when the digest does not match or the text
    // is no save; keeps a file it cannot read (see above). Removes temporary files that
    // interrupted saves left. Creates SaveData::Instance when absent, so it always ends with a
    // record.
    static void LoadProgress();
    // Deletes the file if it exists, unless it is an unreadable file being kept.
    static void DeleteProgress();
};

}  // namespace HalvaneInteractive::Portico
