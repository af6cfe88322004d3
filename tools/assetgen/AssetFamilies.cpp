#include "tools/assetgen/AssetFamilies.h"

namespace assetgen {

std::string builtinPath(const std::string& assetId) {
    return "builtin/" + assetId;
}

void writeAllAssets(const OutputFolder& out) {
    ManifestWriter manifest;
    writeBuiltinFonts(out);
    writeEngineImages(out);
    writeEngineSounds(out);
    writeMenuMusic(out, manifest);
    const std::string text = manifest.serialize();
    out.write("manifest", Bytes(text.begin(), text.end()));
}

} // namespace assetgen
