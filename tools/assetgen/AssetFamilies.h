#pragma once
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/ManifestWriter.h"
#include "tools/assetgen/OutputFolder.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace assetgen {

// One function per family of assets. Built-in assets go to builtin/<asset id>; manifest assets go to
// their path and are listed in the manifest.
void writeBuiltinFonts(const OutputFolder& out);
void writeEngineSounds(const OutputFolder& out);
void writeEngineImages(const OutputFolder& out);
// The debugger's built-in pictures, under their resource names.
void writeDebuggerIcons(const OutputFolder& out);
void writeMenuMusic(const OutputFolder& out, ManifestWriter& manifest);
// The match: pictures of the court, items, crowd and editor; birds; courts; career; sounds and music.
void writeMatchPictures(const OutputFolder& out, ManifestWriter& manifest);
void writeBirds(const OutputFolder& out, ManifestWriter& manifest);
void writeCourts(const OutputFolder& out, ManifestWriter& manifest);
void writeCareer(const OutputFolder& out, ManifestWriter& manifest);
void writeMatchSounds(const OutputFolder& out, ManifestWriter& manifest);
void writeVictoryMusic(const OutputFolder& out, ManifestWriter& manifest);
// The screens: splash, title, title menu pictures, credits and the how-to-play pages.
void writeScreenPictures(const OutputFolder& out, ManifestWriter& manifest);
void writeHowToPlayPictures(const OutputFolder& out, ManifestWriter& manifest);
// The career's screens: the story montage's scene, the end picture and the opponent lock.
void writeStoryPictures(const OutputFolder& out, ManifestWriter& manifest);
void writeTrainingMusic(const OutputFolder& out, ManifestWriter& manifest);
// Team and court selection: device pictures, computer birds and the new-court pencil.
void writeSelectionPictures(const OutputFolder& out, ManifestWriter& manifest);

// Game pictures and text files are listed under their own path, which is the id the game asks for.
void writeImageAsset(const OutputFolder& out, ManifestWriter& manifest, const std::string& path,
                     const Canvas& canvas);
void writeJsonAsset(const OutputFolder& out, ManifestWriter& manifest, const std::string& path,
                    const nlohmann::ordered_json& value);

// Every family, then the manifest.
void writeAllAssets(const OutputFolder& out);

// The files from outside that the generator reads (the system's fonts), so the build can remake the
// assets when one of them changes.
std::vector<std::string> inputFiles();

// Where built-in assets lie inside the output folder.
std::string builtinPath(const std::string& assetId);

} // namespace assetgen
