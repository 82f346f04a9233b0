// The inventory file: Inventory.json in the data folder is the player's to edit, like the save.
// The bytes are the file's content, read through PTK_Inventory::Load.
//
// Promises checked: every item held afterwards keeps the file's rules (identifier, count, number
// of entries); the file left on disk (the one read, or the empty one a refusal wrote) reads back
// as the same items without another refusal.
#include <cstdint>
#include <string>

#include "Portico/PTK_Inventory.h"
#include "engine/Content/JsonCodec.h"
#include "engine/Storage/Storage.h"
#include "fuzz/FuzzSupport.h"

using HalvaneInteractive::Portico::InventoryData;
using HalvaneInteractive::Portico::PTK_Inventory;

namespace {
std::string Held() {
    InventoryData data;
    data.Items = PTK_Inventory::Items();
    return Engine::ToJsonText(data);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The only state an input leaves behind is the inventory and its file, both replaced here.
    Fuzz::Session& session = Fuzz::SharedSession();
    session.ClearLogs();
    FUZZ_CHECK(Engine::Storage::WriteText(PTK_Inventory::GetPath(), Fuzz::Text(data, size)),
               "the input reaches the inventory file");
    PTK_Inventory::Load();
    const auto& items = PTK_Inventory::Items();
    FUZZ_CHECK(items.size() <= PTK_Inventory::MaxEntries, "no more entries than the rules allow");
    for (const auto& item : items) {
        FUZZ_CHECK(!item.Identifier.empty() && item.Identifier.size() <= PTK_Inventory::MaxIdentifierLength,
                   "identifiers keep their length");
        FUZZ_CHECK(item.Count >= 1 && item.Count <= PTK_Inventory::MaxCount, "counts stay in range");
        FUZZ_CHECK(PTK_Inventory::Count(item.Identifier) == item.Count, "each identifier is listed once");
    }
    const std::string loaded = Held();

    session.ClearLogs();
    PTK_Inventory::Load();
    FUZZ_CHECK(!session.LogContains(PTK_Inventory::TamperWarning), "the file left on disk verifies");
    FUZZ_CHECK(Held() == loaded, "the file left on disk holds the loaded items");
    return 0;
}
