/*
 * Writes an artifact record into the texts and images of its tile, and a bonus into a summary
 * line. Widgets that are not assigned are skipped, so a layout may leave some of them out.
 */
#include "game/meta/ArtifactWidgets.h"

#include <sstream>

namespace Talgrove {

void Artifact::Setup(const ArtifactInfo& info, const std::string& icon) {
    if (iconImage) iconImage->sprite = icon;
    _artifactType = info.type;
    UpdateText(info);
    UpdateBar(info);
}

void Artifact::SetName(const std::string& name) {
    if (nameText) nameText->text = name;
}

void Artifact::UpdateText(const ArtifactInfo& info) {
    if (count)
        count->text = std::to_string(info.count) + "/" + std::to_string(info.amountForUpgrade);
    // Levels are stored from 0 and shown from 1.
    if (level) level->text = "Level: " + std::to_string(info.level + 1);
}

void Artifact::UpdateBar(const ArtifactInfo& info) {
    if (bar)
        bar->setFillAmount(static_cast<float>(info.count) /
                           static_cast<float>(info.amountForUpgrade));
}

void Artifact::UpdateVisual(const ArtifactInfo& info) {
    UpdateText(info);
    UpdateBar(info);
}

// Replaces the count and the bar, so it must follow UpdateText and UpdateBar, which would put the
// numbers back.
void Artifact::SetMaxLevel() {
    if (count) count->text = "MAX";
    if (bar) bar->setFillAmount(1);
}

// The default stream format drops trailing zeros: 8.0 gives "8", 12.25 gives "12.25".
std::string FormatPercent(float percent) {
    std::ostringstream out;
    out.precision(7);  // the shortest text a single float reads back from
    out << percent;
    return out.str();
}

void ArtifactInfoText::UpdateText(const std::string& description, float percent) {
    if (descriptionTextMesh) descriptionTextMesh->text = description;
    if (percentTextMesh) percentTextMesh->text = "+" + FormatPercent(percent) + "%";
}

}  // namespace Talgrove
