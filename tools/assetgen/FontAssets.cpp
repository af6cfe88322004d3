#include "tools/assetgen/AssetFamilies.h"
#include "tools/assetgen/EotWriter.h"
#include "tools/assetgen/SfntFont.h"
#include "tools/assetgen/WoffWriter.h"

#include <stdexcept>

namespace assetgen {

namespace {

// Debian's font packages (scripts/setup.sh installs them). The files keep their own internal names;
// the platform registers each under the name the game asks for.
const char* const kLeagueSpartan = "/usr/share/fonts/opentype/league-spartan/";
const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/";

struct DisplayWeight {
    const char* idStem; // asset id without its extension
    const char* sourceFile;
};

// The game's display face in three weights; its heaviest weight stands in for "Ultra".
constexpr DisplayWeight kDisplayWeights[] = {
    {"assets/fonts/Geomanist-Black", "LeagueSpartan-Black.otf"},
    {"assets/fonts/Geomanist-Medium", "LeagueSpartan-Medium.otf"},
    {"assets/fonts/Geomanist-Ultra", "LeagueSpartan-ExtraBold.otf"},
};

struct TextFont {
    const char* id;
    const char* sourceFile;
};

// The engine's small default face wants to be clear and sturdy at small sizes; the debugger's plain.
constexpr TextFont kTextFonts[] = {
    {"feather/fonts/nokiafc22.ttf", "DejaVuSans-Bold.ttf"},
    {"feather/fonts/monsterrat.ttf", "DejaVuSans.ttf"},
};

Bytes readFont(const std::string& folder, const char* file) {
    try {
        return readFile(folder + file);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(std::string(e.what()) + " (install the font packages: scripts/setup.sh)");
    }
}

} // namespace

std::vector<std::string> inputFiles() {
    std::vector<std::string> files;
    for (const DisplayWeight& weight : kDisplayWeights)
        files.push_back(std::string(kLeagueSpartan) + weight.sourceFile);
    for (const TextFont& face : kTextFonts)
        files.push_back(std::string(kDejaVu) + face.sourceFile);
    return files;
}

void writeBuiltinFonts(const OutputFolder& out) {
    for (const DisplayWeight& weight : kDisplayWeights) {
        const SfntFont font(readFont(kLeagueSpartan, weight.sourceFile));
        const std::string stem = weight.idStem;
        out.write(builtinPath(stem + ".otf"), font.data());
        out.write(builtinPath(stem + ".eot"), wrapEot(font));
        out.write(builtinPath(stem + ".woff"), wrapWoff(font));
    }
    for (const TextFont& face : kTextFonts)
        out.write(builtinPath(face.id), readFont(kDejaVu, face.sourceFile));
}

} // namespace assetgen
