#pragma once
#include "tools/assetgen/ManifestWriter.h"
#include "tools/assetgen/OutputFolder.h"

namespace assetgen {

// One function per family of assets. Built-in assets go to builtin/<asset id>; manifest assets go to
// their path and are listed in the manifest.
void writeBuiltinFonts(const OutputFolder& out);
void writeEngineSounds(const OutputFolder& out);
void writeEngineImages(const OutputFolder& out);
void writeMenuMusic(const OutputFolder& out, ManifestWriter& manifest);

// Every family, then the manifest.
void writeAllAssets(const OutputFolder& out);

// Where built-in assets lie inside the output folder.
std::string builtinPath(const std::string& assetId);

} // namespace assetgen
