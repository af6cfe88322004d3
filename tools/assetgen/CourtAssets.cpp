/*
 * Writes the built-in courts as level1.png onwards, numbered by their position in builtinCourts(),
 * so reordering that list renames the files; the blank court is saved separately.
 */
#include "tools/assetgen/AssetFamilies.h"
#include "tools/assetgen/CourtDesigns.h"

#include <string>

namespace assetgen {

void writeCourts(const OutputFolder& out, ManifestWriter& manifest) {
    const std::vector<CourtDesign> courts = builtinCourts();
    for (std::size_t i = 0; i < courts.size(); ++i)
        writeImageAsset(out, manifest, "assets/levels/level" + std::to_string(i + 1) + ".png",
                        courts[i].image.toCanvas());
    writeImageAsset(out, manifest, "assets/images/levelBlank.png", blankCourt().toCanvas());
}

} // namespace assetgen
