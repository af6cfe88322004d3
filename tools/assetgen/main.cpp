#include "tools/assetgen/AssetFamilies.h"
#include "tools/assetgen/Depfile.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv) {
    const bool withDepfile = argc == 5 && std::string(argv[2]) == "--depfile";
    if (argc != 2 && !withDepfile) {
        std::fprintf(stderr, "usage: assetgen <output folder> [--depfile <file> <target>]\n");
        return 2;
    }
    try {
        assetgen::writeAllAssets(assetgen::OutputFolder(argv[1]));
        // Written last: a run that failed leaves no list claiming the assets are made.
        if (withDepfile) assetgen::writeDepfile(argv[3], argv[4], assetgen::inputFiles());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
