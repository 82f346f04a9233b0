#pragma once
// The sync checklist the kit's development tooling writes to ProjectSettings/ProjectMeta.asset;
// the game only reads it (SharedUtils::GetMeta, SharedUtils::IsSynced).
#include <string>
#include <utility>
#include <vector>

#include "engine/Content/FieldList.h"

namespace HalvaneInteractive::Shared {

// One synced item of the project for one platform.
struct ProjectComplete {
    std::string Platform;  // a Platforms name
    std::string SyncType;  // a SharedUtils::SyncTypes name
    bool IsSynced = false;

    // An empty entry, for reading.
    ProjectComplete() = default;
    // Stores the three values.
    ProjectComplete(std::string platform, std::string syncType, bool isSynced)
        : Platform(std::move(platform)), SyncType(std::move(syncType)), IsSynced(isSynced) {}

    static void DescribeFields(Engine::FieldList<ProjectComplete>& f);
};

// One synced ad creative set for one platform, with the files it uploaded.
struct AdComplete {
    std::string Platform;
    std::string SyncType;
    bool IsSynced = false;
    int SyncCounter = 0;
    std::vector<std::string> FileName;

    // An empty entry, for reading.
    AdComplete() = default;
    // Stores the three values; SyncCounter 0 and no file names.
    AdComplete(std::string platform, std::string syncType, bool isSynced)
        : Platform(std::move(platform)), SyncType(std::move(syncType)), IsSynced(isSynced) {}

    static void DescribeFields(Engine::FieldList<AdComplete>& f);
};

// The whole checklist of a project version.
struct ProjectMeta {
    int ProjectId = 0;
    std::string ProjectVersion;
    std::vector<ProjectComplete> CheckList;
    std::vector<AdComplete> AdCompleted;

    // An empty checklist, for reading.
    ProjectMeta() = default;
    // Stores all four values.
    ProjectMeta(int projectId, std::string projectVersion, std::vector<ProjectComplete> checkList,
                std::vector<AdComplete> adCompleted)
        : ProjectId(projectId),
          ProjectVersion(std::move(projectVersion)),
          CheckList(std::move(checkList)),
          AdCompleted(std::move(adCompleted)) {}
    // Stores id and version with empty lists.
    ProjectMeta(int projectId, std::string projectVersion)
        : ProjectId(projectId), ProjectVersion(std::move(projectVersion)) {}

    static void DescribeFields(Engine::FieldList<ProjectMeta>& f);
};

}  // namespace HalvaneInteractive::Shared
