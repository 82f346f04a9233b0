/*
 * Ties the keys of the stored sync checklist to the members of its three record types.
 * SharedUtils::GetMeta relies on these lists when it reads the file, so a changed key no longer
 * matches files already written.
 */
#include "shared/ProjectMeta.h"

#include "engine/Content/JsonCodec.h"

namespace HalvaneInteractive::Shared {

void ProjectComplete::DescribeFields(Engine::FieldList<ProjectComplete>& f) {
    f.Field("Platform", &ProjectComplete::Platform)
        .Field("SyncType", &ProjectComplete::SyncType)
        .Field("IsSynced", &ProjectComplete::IsSynced);
}

void AdComplete::DescribeFields(Engine::FieldList<AdComplete>& f) {
    f.Field("Platform", &AdComplete::Platform)
        .Field("SyncType", &AdComplete::SyncType)
        .Field("IsSynced", &AdComplete::IsSynced)
        .Field("SyncCounter", &AdComplete::SyncCounter)
        .Field("FileName", &AdComplete::FileName);
}

// CheckList and AdCompleted hold records, read through the two field lists above.
void ProjectMeta::DescribeFields(Engine::FieldList<ProjectMeta>& f) {
    f.Field("ProjectId", &ProjectMeta::ProjectId)
        .Field("ProjectVersion", &ProjectMeta::ProjectVersion)
        .Field("CheckList", &ProjectMeta::CheckList)
        .Field("AdCompleted", &ProjectMeta::AdCompleted);
}

}  // namespace HalvaneInteractive::Shared
