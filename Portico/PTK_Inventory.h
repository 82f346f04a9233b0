#pragma once
// The items the player has bought in the store, kept in "Inventory.json" beside the save file
// (the save file's format stays as it is). The store adds an item with each purchase; the game
// takes one away each time it is used.
//
//   {"Items": [{"Identifier": "smoke_bomb", "Count": 2}], "hashOfInventory": "<sha-256 hex>"}
//
// Like the save, the file is the player's to read but not to edit: it carries a SHA-256 digest of
// its items (the indented JSON of the record without the digest). A file that is no inventory,
// fails its digest or breaks the rules below is replaced by an empty inventory, with the warning
// "Inventory file modification detected, emptying the inventory !". Rules: at most MaxEntries
// entries, identifiers 1..MaxIdentifierLength printable ASCII characters, counts 1..MaxCount; a
// file over MaxFileBytes is not read (and kept). An identifier listed twice counts once, summed.
//
// The inventory is read on first use and written (atomically, as every file here) after every
// change. Static, main-thread only; forgotten at engine teardown.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Content/FieldList.h"

namespace HalvaneInteractive::Portico {

// One kind of item held, and how many.
struct InventoryItem {
    std::string Identifier;
    std::int32_t Count = 0;

    static void DescribeFields(Engine::FieldList<InventoryItem>& f);
};

// The file's record.
struct InventoryData {
    std::vector<InventoryItem> Items;
    std::string hashOfInventory;

    static void DescribeFields(Engine::FieldList<InventoryData>& f);
};

class PTK_Inventory {
public:
    static constexpr const char* FileName = "Inventory.json";
    static constexpr const char* TamperWarning = "Inventory file modification detected, emptying the inventory !";
    static constexpr std::size_t MaxEntries = 64;
    static constexpr std::size_t MaxIdentifierLength = 64;
    static constexpr std::int32_t MaxCount = 9999;
    static constexpr std::uint64_t MaxFileBytes = 64 * 1024;

    // Full path of the file in the persistent data folder.
    static std::string GetPath();
    // How many of the item are held (0 when none).
    static std::int32_t Count(std::string_view identifier);
    // Adds `amount` (at least 1) of the item, up to MaxCount, and saves.
    static void Add(std::string_view identifier, std::int32_t amount = 1);
    // Takes one of the item and saves; false (nothing changes) when none is held.
    static bool Use(std::string_view identifier);
    // Empties the inventory and deletes its file (a progress reset).
    static void Clear();
    // Reads the file again now (see the file comment for what a bad file does).
    static void Load();
    // The digest over `data`'s items.
    static std::string Digest(const InventoryData& data);
    // The items held, in the order first added.
    static const std::vector<InventoryItem>& Items();

    // Forgets what was read (engine teardown; tests).
    static void Reset();
};

}  // namespace HalvaneInteractive::Portico
