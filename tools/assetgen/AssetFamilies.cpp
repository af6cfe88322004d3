/*
 * Runs the asset generators one after another into one output folder, then writes the manifest
 * they filled. The image and JSON helpers write a file and list it in the same step, so the two
 * cannot drift apart. Built-in assets only get a path prefix here.
 */
#include "tools/assetgen/AssetFamilies.h"

#include "tools/assetgen/PngWriter.h"

namespace assetgen {

std::string builtinPath(const std::string& assetId) {
    return "builtin/" + assetId;
}

void writeImageAsset(const OutputFolder& out, ManifestWriter& manifest, const std::string& path,
                     const Canvas& canvas) {
    out.write(path, encodePng(canvas));
    manifest.add(path, path, "IMAGE");
}

void writeJsonAsset(const OutputFolder& out, ManifestWriter& manifest, const std::string& path,
                    const nlohmann::ordered_json& value) {
    const std::string text = value.dump(2) + "\n";
    out.write(path, Bytes(text.begin(), text.end()));
    manifest.add(path, path, "TEXT");
}

void writeAllAssets(const OutputFolder& out) {
    ManifestWriter manifest;
    writeBuiltinFonts(out);
    writeEngineImages(out);
    writeDebuggerIcons(out);
    writeEngineSounds(out);
    writeMenuMusic(out, manifest);
    writeMatchPictures(out, manifest);
    writeBirds(out, manifest);
    writeCourts(out, manifest);
    writeCareer(out, manifest);
    writeMatchSounds(out, manifest);
    writeVictoryMusic(out, manifest);
    writeScreenPictures(out, manifest);
    writeHowToPlayPictures(out, manifest);
    writeStoryPictures(out, manifest);
    writeTrainingMusic(out, manifest);
    writeSelectionPictures(out, manifest);
    // Serialized after the last family, since an entry added later would be missing from the file.
    // The first four writers get no manifest, so their output is not listed.
    const std::string text = manifest.serialize();
    out.write("manifest", Bytes(text.begin(), text.end()));
}

} // namespace assetgen
