/*
 * Reads the per-epoch screen catalogues from epoch_ui.json and finds unit records within them.
 * LoadEpochUI builds one catalogue per list entry, checks it for every unit type, then checks that
 * every epoch was met, reporting gaps through the reader with their place in the file.
 */
#include "game/presentation/EpochUISO.h"

#include "game/data/Content.h"

namespace Talgrove {

// The pointer refers into this catalogue's EpochUnitUI vector, so it holds only while the
// catalogue lives and the vector is unchanged.
const Talgrove::EpochUnitUI* EpochUISO::GetEpochUnitUI(UnitType type) const {
    for (const auto& record : EpochUnitUI)
        if (record.Type == type) return &record;
    return nullptr;
}

std::vector<std::shared_ptr<const EpochUISO>> LoadEpochUI(const std::filesystem::path& contentDir) {
    auto reader = ContentReader::Open(contentDir / "epoch_ui.json");
    const auto& list = reader.Array(reader.root(), "epochs", "root");
    std::vector<std::shared_ptr<const EpochUISO>> catalogues;
    std::vector<bool> seen(EnumCount<Epoch>(), false);
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::string at = "epochs[" + std::to_string(i) + "]";
        auto catalogue = std::make_shared<EpochUISO>();
        catalogue->Epoch = reader.Enum<Epoch>(list[i], "epoch", at);
        catalogue->Name = reader.Text(list[i], "name", at);
        catalogue->UnitEpochSprite = reader.Text(list[i], "unitEpochSprite", at);
        catalogue->UnitNextEpochSpriteHiden = reader.Text(list[i], "unitNextEpochSpriteHidden", at);
        const auto& units = reader.Array(list[i], "units", at);
        for (std::size_t u = 0; u < units.size(); ++u) {
            // Extends the path handed to the reader: the second unit of the first epoch is
            // epochs[0].units[1].
            std::string unitAt = at + ".units[" + std::to_string(u) + "]";
            Talgrove::EpochUnitUI record;
            record.Type = reader.Enum<UnitType>(units[u], "type", unitAt);
            record.Name = reader.Text(units[u], "name", unitAt);
            record.Icon = reader.Text(units[u], "icon", unitAt);
            record.HidedIcon = reader.Text(units[u], "hiddenIcon", unitAt);
            catalogue->EpochUnitUI.push_back(std::move(record));
        }
        for (UnitType type : AllValues<UnitType>())
            if (!catalogue->GetEpochUnitUI(type))
                reader.Fail(at + ".units", "no entry for unit type " + std::string(ToString(type)));
        // The enum value is the index, so Epoch values must run from 0 to EnumCount - 1. An epoch
        // listed twice passes, and both catalogues stay in the result.
        seen[static_cast<std::size_t>(catalogue->Epoch)] = true;
        catalogues.push_back(std::move(catalogue));
    }
    for (Epoch epoch : AllValues<Epoch>())
        if (!seen[static_cast<std::size_t>(epoch)])
            reader.Fail("epochs", "no catalogue for epoch " + std::string(ToString(epoch)));
    return catalogues;
}

}  // namespace Talgrove
