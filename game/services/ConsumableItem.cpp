/*
 * Turns the shop's pack list in store.json into ConsumableItem records, one per entry. Each field
 * is read with its entry's position, such as items[2], so a bad value is reported at its place.
 * Beyond plain reading, an empty id and an amount below 1 are refused.
 */
#include "game/services/ConsumableItem.h"

#include "game/data/Content.h"

namespace Talgrove {

std::vector<ConsumableItem> LoadConsumableItems(const std::filesystem::path& contentDir) {
    auto reader = ContentReader::Open(contentDir / "store.json");
    const auto& items = reader.Array(reader.root(), "items", "store");
    std::vector<ConsumableItem> result;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& entry = items[i];
        std::string where = "items[" + std::to_string(i) + "]";
        ConsumableItem item;
        item.Name = reader.Text(entry, "name", where);
        item.ID = reader.Text(entry, "id", where);
        if (item.ID.empty()) reader.Fail(where + ".id", "must not be empty");
        item.isHC = reader.Flag(entry, "isHC", where, false);
        // Checked while still signed: after the cast an amount of -1 would be 4294967295 and pass
        // for a huge pack.
        int amount = reader.Integer(entry, "amount", where);
        if (amount < 1) reader.Fail(where + ".amount", "must be at least 1");
        item.amount = static_cast<std::uint32_t>(amount);
        item.Icon = reader.Text(entry, "icon", where);
        // A missing description becomes an empty string.
        item.description = reader.Optional(entry, "description")
                               ? reader.Text(entry, "description", where)
                               : std::string();
        item.price = static_cast<float>(reader.Number(entry, "price", where, 0));
        result.push_back(std::move(item));
    }
    return result;
}

}  // namespace Talgrove
