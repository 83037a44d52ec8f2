#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Talgrove {

// One currency pack of the shop, designer data.
struct ConsumableItem {
    std::string Name;
    std::string ID;     // the store's product id
    bool isHC = false;  // hard currency, else soft coins
    std::uint32_t amount = 0;
    std::string Icon;  // sprite id
    std::string description;
    float price = 0;  // reference only; the shown price comes from the store
};

// The packs of <contentDir>/store.json: {"items": [{"name", "id", "isHC",
// "amount", "icon", "description", "price"}]}, in file order. Throws
// ContentError naming the file and the entry at fault.
std::vector<ConsumableItem> LoadConsumableItems(const std::filesystem::path& contentDir);

}  // namespace Talgrove
