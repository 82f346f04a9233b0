/*
 * Brings the project's switches and ad placements from the product server into PTKSettings, as two
 * chained coroutines. The first posts the project's identity, judges and parses the reply, applies
 * it, then starts the second and the mediation layer; the second does the same for the placements.
 * A failure at any stage is logged and ends that routine before it changes the settings. The
 * parsers fill a local value and hand it over only when the whole reply was read. A flag shared by
 * all initializers lets one per engine run get this far, and the teardown hook clears it.
 */
#include "Portico/PTK_Initializer.h"

#include <charconv>
#include <optional>

#include "Portico/AdPlacementsServer.h"
#include "Portico/PTKSettings.h"
#include "Portico/PorticoStartup.h"
#include "Tollgate/Tollgate.h"
#include "engine/Content/EnumTraits.h"
#include "engine/Core/Runtime.h"
#include "engine/Platform/Application.h"
#include "engine/Scene/GameObject.h"
#include "shared/JsonHelper.h"
#include "shared/ProductServer.h"
#include "shared/ServerReply.h"
#include "shared/SharedUtils.h"

namespace HalvaneInteractive::Portico {

namespace {

using Shared::ServerReply;
using Shared::SharedUtils;

constexpr const char* Unassigned = "Project Id hasn't been assigned. Please sync this project !";

bool HasProjectError(std::string_view text) { return SharedUtils::HasError_PTK(text, false); }
// "failed" is no refusal here: a placement is called LevelFailed.
bool HasPlacementsError(std::string_view text) { return SharedUtils::HasError_PTK(text, true); }

// The settings' platform as the forms and the log lines name it, UDP included.
std::string PlatformName() { return std::string(Engine::EnumName(PTKSettings::GetPlatform())); }

// "Project ID: 1001 - Platform: Google", the tail of every line of the sync.
std::string ProjectAndPlatform() {
    return "Project ID: " + std::to_string(PTKSettings::GetProjectID()) + " - Platform: " + PlatformName();
}

// A member by its exact name or its value in decimal.
template <class E>
std::optional<E> ParseMember(const std::string& text) {
    // Names are tried first; the number path below handles only text that is no member's name.
    if (auto byName = Engine::EnumParse<E>(text)) return byName;
    int value = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be a number: "3" passes, "3x" stops before the x, " 3" and "+3" are
    // not accepted by from_chars, and a value too large for int sets an error code.
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
    const E member = static_cast<E>(value);
    // The cast accepts any int, so a number without a named member is turned away here.
    if (Engine::EnumName(member).empty()) return std::nullopt;
    return member;
}

// Logs a reply that failed (its error text) or was refused (`refusedLine`); true when accepted.
bool Accepted(const ServerReply& reply, const std::string& refusedLine) {
    switch (reply.verdict) {
        case ServerReply::Verdict::Failed: SharedUtils::ShowError_PTK(reply.error); return false;
        case ServerReply::Verdict::Refused: SharedUtils::ShowError_PTK(refusedLine); return false;
        case ServerReply::Verdict::Accepted: return true;
    }
    // Reached only by a verdict outside the three cases, which then counts as not accepted.
    return false;
}

// Whether this engine run has had its initializer.
bool synced = false;

void ResetOnTeardown() { PTK_Initializer::ResetForNextRun(); }

}  // namespace

// The flag outlives an engine run within the same process. Without this hook the next run's
// initializer would find it set and destroy itself.
const Engine::Subsystem PTK_InitializerSubsystem{"PTK_Initializer", nullptr, &ResetOnTeardown};

void PTK_Initializer::ResetForNextRun() { synced = false; }

void PTK_Initializer::Awake() {
    if (synced) {
        Engine::Destroy(&GetGameObject());
        return;
    }
    // Set on waking, not when the fetch succeeds, so a failed sync is not tried again by a later
    // initializer of the same run.
    synced = true;
    // The splash lasts three seconds; the server may take longer.
    Engine::DontDestroyOnLoad(&GetGameObject());
}

void PTK_Initializer::Start() {
    // Published before the routine starts, so its first log lines already follow the settings
    // asset's log switch.
    PTKSettings::OverrideSharedData();
    StartRoutine(FetchProjectData());
}

bool PTK_Initializer::ReadProjectRecord(std::string_view text, PTKVariables& out, std::string& why) {
    // Parsing into a fresh record leaves the caller's value untouched on failure and gives absent
    // keys the defaults of PTKVariables.
    PTKVariables record;
    if (!Engine::FromJsonText(std::string(text), record, &why)) return false;
    out = record;
    return true;
}

bool PTK_Initializer::ReadPlacements(std::string_view text, std::vector<Shared::AdPlacements>& out, std::string& why) {
    // A failed parse is recognised by text in why, so callers pass in an empty string. A reply
    // that reads well but has no rows returns true with an empty list.
    const auto rows = Shared::JsonHelper::FromJson<AdPlacementsServer>(std::string(text), &why);
    if (!why.empty()) return false;
    std::vector<Shared::AdPlacements> list;
    list.reserve(rows.size());
    for (const AdPlacementsServer& row : rows) {
        auto name = ParseMember<Shared::PlacementNames>(row.Placement);
        auto type = ParseMember<Shared::PlacementTypes>(row.PlacementType);
        if (!name || !type) {
            // Each earlier row added exactly one element, so size plus one is this row's position
            // counted from 1: after two good rows the message says entry 3.
            why = "entry " + std::to_string(list.size() + 1) + " names no placement (\"" + row.Placement + "\", \"" +
                  row.PlacementType + "\")";
            return false;
        }
        list.emplace_back(row.Use != 0, *name, *type);
    }
    // Handed over only once every row has parsed, so one bad row leaves the caller's list as it
    // was.
    out = std::move(list);
    return true;
}

Engine::Routine PTK_Initializer::FetchProjectData() {
    // A project ID of -1 means unassigned; no request is sent for it.
    if (PTKSettings::GetProjectID() == -1) {
        SharedUtils::ShowError_PTK(Unassigned);
        co_return;
    }
    auto request = Shared::ProductServer::Post(Shared::ServerPaths::ProjectData,
                                               {{"ProjectId", std::to_string(PTKSettings::GetProjectID())},
                                                {"Signature", PTKSettings::GetSignature()},
                                                {"Version", Engine::Application::Version()},
                                                {"Platform", PlatformName()}});
    // The routine is suspended here until the request is done; only then is there a reply to
    // judge.
    co_await request;
    const ServerReply reply = ServerReply::Judge(*request, &HasProjectError);
    if (!Accepted(reply, "Project record not synced to server for " + ProjectAndPlatform())) co_return;
    PTKVariables record;
    std::string why;
    if (!ReadProjectRecord(reply.text, record, why)) {
        SharedUtils::ShowError_PTK(std::string("Project record reply of ") + Shared::ServerPaths::ProjectData +
                                   " not applied: " + why);
        co_return;
    }
    // A key the server left out arrives as the PTKVariables default, not as the asset's value: a
    // reply without ShowAds sets it to true.
    PTKSettings::OverrideProjectSettings(record.TestAds, record.ShowAds, record.ShowCrossPromo, record.EnableLog,
                                         static_cast<CampaignType>(record.CampaignType),
                                         static_cast<CampaignType>(record.CampaignOverride));
    // Still under the log switch of the first frame: the server's switch is published next.
    SharedUtils::ShowMessage_PTK("Project record fetched from server for " + ProjectAndPlatform());
    // Has to follow OverrideProjectSettings, otherwise the old switches would be published again.
    PTKSettings::OverrideSharedData();
    // Lets go of the finished request now instead of at the end of the routine; nothing below
    // reads it.
    request.reset();
    StartRoutine(FetchProjectPlacements());
    // The placements routine is started but not awaited, so the mediation layer does not wait for
    // its reply. Each early co_return above skips this step, so a failed project fetch does not
    // initialise Tollgate from here.
    if (Tollgate::Tollgate* tollgate = Tollgate::Tollgate::Instance())
        tollgate->Initialize();
    else
        SharedUtils::ShowWarning_PTK("Tollgate Instance Not Available !");
}

Engine::Routine PTK_Initializer::FetchProjectPlacements() {
    // Checked again because this routine is public and can be started without FetchProjectData.
    if (PTKSettings::GetProjectID() == -1) {
        SharedUtils::ShowError_PTK(Unassigned);
        co_return;
    }
    auto request = Shared::ProductServer::Post(Shared::ServerPaths::ProjectPlacements,
                                               {{"ProjectId", std::to_string(PTKSettings::GetProjectID())},
                                                {"Signature", PTKSettings::GetSignature()},
                                                {"Platform", PlatformName()}});
    co_await request;
    const ServerReply reply = ServerReply::Judge(*request, &HasPlacementsError);
    if (!Accepted(reply, "Project ad placements were not synced to server for " + ProjectAndPlatform())) co_return;
    std::vector<Shared::AdPlacements> placements;
    std::string why;
    if (!ReadPlacements(reply.text, placements, why)) {
        SharedUtils::ShowError_PTK(std::string("Project ad placements reply of ") +
                                   Shared::ServerPaths::ProjectPlacements + " not applied: " + why);
        co_return;
    }
    // Replaces the whole list instead of merging; the early returns above leave the current
    // placements standing.
    PTKSettings::OverridePlacements(std::move(placements));
    SharedUtils::ShowMessage_PTK("Project ad placements fetched from server for " + ProjectAndPlatform());
}

}  // namespace HalvaneInteractive::Portico
