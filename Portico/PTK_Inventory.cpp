/*
 * Keeps the player's item counts in one static record and mirrors them to a JSON file. Count,
 * Items, Add and Use go through EnsureLoaded, so the first of them reads the file; Add and Use
 * then change the record in memory and call Save, which recomputes the digest and rewrites the
 * whole file. Load accepts a file only if it parses, matches its digest and passes Normalise. When
 * a read fails, keepFile blocks both writing and deleting until the next Load or Reset.
 */
#include "Portico/PTK_Inventory.h"

#include <algorithm>
#include <limits>

#include "Portico/PTK_SaveSystem.h"
#include "Portico/PorticoStartup.h"
#include "engine/Content/JsonCodec.h"
#include "engine/Core/Log.h"
#include "engine/Core/Runtime.h"
#include "engine/Diagnostics/Trace.h"
#include "engine/Platform/Application.h"
#include "engine/Storage/Storage.h"

namespace HalvaneInteractive::Portico {

namespace {

struct State {
    bool loaded = false;
    // A file that could not be read is kept as it is (it may hold items behind a permission or
    // a failing disk): nothing is written over it this run.
    bool keepFile = false;
    InventoryData data;
};

State& S() {
    static State s;
    return s;
}

void ResetOnTeardown() { PTK_Inventory::Reset(); }

// Works whether char is signed or not: a byte such as 0xC3 is either negative or above 126 and
// fails one of the tests. A space fails too, while an empty text passes, so ValidIdentifier tests
// for emptiness itself.
bool Printable(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 127; });
}

bool ValidIdentifier(std::string_view identifier) {
    return !identifier.empty() && identifier.size() <= PTK_Inventory::MaxIdentifierLength && Printable(identifier);
}

// The read record, checked and with twice-listed identifiers merged; false when it breaks a rule.
bool Normalise(InventoryData& data) {
    // Counted before merging: 65 entries are refused even if they all name the same item.
    if (data.Items.size() > PTK_Inventory::MaxEntries) return false;
    std::vector<InventoryItem> merged;
    for (const InventoryItem& item : data.Items) {
        if (!ValidIdentifier(item.Identifier) || item.Count < 1 || item.Count > PTK_Inventory::MaxCount) return false;
        // A repeated identifier is added to its first entry, which keeps its place. Both counts
        // are at most 9999 by now, so the sum cannot overflow; 9000 and 2000 merge to 9999.
        auto same = std::find_if(merged.begin(), merged.end(),
                                 [&](const InventoryItem& m) { return m.Identifier == item.Identifier; });
        if (same == merged.end()) merged.push_back(item);
        else same->Count = std::min(same->Count + item.Count, PTK_Inventory::MaxCount);
    }
    data.Items = std::move(merged);
    return true;
}

void Save() {
    State& s = S();
    if (s.keepFile) return;
    s.data.hashOfInventory = PTK_Inventory::Digest(s.data);
    const std::string path = PTK_Inventory::GetPath();
    if (Engine::Storage::WriteText(path, Engine::ToJsonText(s.data, PTK_SaveSystem::JsonIndent)))
        Engine::Trace::Write("save", {{"path", path}});
}

void EnsureLoaded() {
    if (!S().loaded) PTK_Inventory::Load();
}

// The pointer goes into the Items vector, so an insertion, an erase or a Load makes it invalid.
// The caller must have loaded the inventory first.
InventoryItem* Find(std::string_view identifier) {
    for (InventoryItem& item : S().data.Items)
        if (item.Identifier == identifier) return &item;
    return nullptr;
}

}  // namespace

const Engine::Subsystem PTK_InventorySubsystem{"PTK_Inventory", nullptr, &ResetOnTeardown};

void InventoryItem::DescribeFields(Engine::FieldList<InventoryItem>& f) {
    f.Field("Identifier", &InventoryItem::Identifier).Field("Count", &InventoryItem::Count);
}

void InventoryData::DescribeFields(Engine::FieldList<InventoryData>& f) {
    f.Field("Items", &InventoryData::Items).Field("hashOfInventory", &InventoryData::hashOfInventory);
}

std::string PTK_Inventory::GetPath() { return (Engine::Application::PersistentDataPath() / FileName).string(); }

// Copies the items alone, so the result does not depend on the digest already in `data`. Changing
// JsonIndent changes the hashed text, and files written before would then fail the comparison in
// Load.
std::string PTK_Inventory::Digest(const InventoryData& data) {
    InventoryData items;
    items.Items = data.Items;
    return PTK_SaveSystem::HashGenerator(Engine::ToJsonText(items, PTK_SaveSystem::JsonIndent));
}

void PTK_Inventory::Load() {
    State& s = S();
    // Set before the read, so a missing or unreadable file is not tried again on each access.
    s.loaded = true;
    s.keepFile = false;
    s.data = InventoryData();
    const std::string path = GetPath();
    Engine::Storage::RemoveTemporaryFiles(path);
    Engine::Storage::ReadResult read = Engine::Storage::ReadFile(path, MaxFileBytes);
    if (read.status == Engine::Storage::ReadStatus::Missing) return;
    if (read.status != Engine::Storage::ReadStatus::Ok) {
        s.keepFile = true;
        Engine::Log::Error("The inventory file ", read.error, ". It is left untouched; this run starts with no items.");
        return;
    }
    Engine::Json j = Engine::Json::parse(read.data, nullptr, false);
    bool good = j.is_object();
    if (good) {
        Engine::LoadContext ctx;
        ctx.file = path;
        // The digest is compared before Normalise runs, because merging rewrites Items and would
        // change the digest.
        Engine::JsonCodec<InventoryData>::Read(s.data, j, ctx);
        // Items hold only the two fields; anything the reader could not take is an edit.
        good = ctx.errors.empty() && !s.data.hashOfInventory.empty() && Digest(s.data) == s.data.hashOfInventory &&
               Normalise(s.data);
    }
    if (good) return;
    // Read may have filled part of the record; it is dropped before Save writes the empty one.
    s.data = InventoryData();
    Save();
    Engine::Log::Warning(TamperWarning);
}

const std::vector<InventoryItem>& PTK_Inventory::Items() {
    EnsureLoaded();
    return S().data.Items;
}

std::int32_t PTK_Inventory::Count(std::string_view identifier) {
    EnsureLoaded();
    const InventoryItem* item = Find(identifier);
    return item ? item->Count : 0;
}

void PTK_Inventory::Add(std::string_view identifier, std::int32_t amount) {
    EnsureLoaded();
    if (!ValidIdentifier(identifier) || amount < 1) {
        Engine::Log::Warning("PTK_Inventory: cannot add ", amount, " of '", identifier, "'");
        return;
    }
    if (InventoryItem* item = Find(identifier)) {
        // Added in 64 bits, since `amount` has no upper limit here and a 32-bit sum could overflow
        // before the cap applies.
        item->Count = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{item->Count} + amount, MaxCount));
    } else {
        if (S().data.Items.size() >= MaxEntries) {
            Engine::Log::Warning("PTK_Inventory: no room for another kind of item ('", identifier, "')");
            return;
        }
        S().data.Items.push_back({std::string(identifier), std::min(amount, MaxCount)});
    }
    Save();
}

bool PTK_Inventory::Use(std::string_view identifier) {
    EnsureLoaded();
    InventoryItem* item = Find(identifier);
    if (!item) return false;
    auto& items = S().data.Items;
    // An entry leaves the list when its last item is used. A stored count of 0 would break the
    // rule in Normalise, and the next Load would empty the whole inventory.
    if (--item->Count <= 0) items.erase(items.begin() + (item - items.data()));
    Save();
    return true;
}

void PTK_Inventory::Clear() {
    State& s = S();
    // Marked as loaded so that the next access keeps the empty record instead of reading the file.
    s.loaded = true;
    s.data = InventoryData();
    if (s.keepFile) return;
    const std::string path = GetPath();
    if (Engine::Storage::Exists(path)) Engine::Storage::Delete(path);
}

void PTK_Inventory::Reset() { S() = State(); }

}  // namespace HalvaneInteractive::Portico
