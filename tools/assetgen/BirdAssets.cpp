#include "tools/assetgen/AssetFamilies.h"
#include "tools/assetgen/BirdArt.h"

#include <string>

namespace assetgen {

namespace {

struct BirdType {
    const char* name;
    Species species;
    Beak beak;
    double plump;
    // Flight values: the first type keeps the bird's own defaults, the others trade a little of one
    // strength for another so that each special move has a bird that suits it.
    double carrySpeed, flySpeed, thrustPower, angularSpeed, maxTackleSpeed;
    int attack, defense;
    const char* special;
    double maxTurnSpeedWhileFlapping, maxTurnSpeed;
};

// "10player" is the type every player slot names; the other three are the registry's list of types.
const BirdType kBirdTypes[] = {
    {"10player", Species::Classic, Beak::Pointed, 1.0, 400, 650, 6000, 4750, 1750, 5, 5, "boost", 250, 800},
    {"seagull", Species::Gull, Beak::Hooked, 1.0, 380, 700, 6200, 4500, 1700, 6, 4, "shout", 240, 780},
    {"canary", Species::Canary, Beak::Short, 1.0, 420, 620, 5800, 5200, 1600, 4, 5, "teleport", 280, 840},
    {"duck", Species::Duck, Beak::Bill, 1.0, 400, 640, 6000, 4600, 1650, 5, 6, "duckBoost", 250, 800},
};

const char* const kSides[] = {"yellow", "pink"};

BirdLook variantLook(bool yellow, Species species, int variant, Beak beak, double plump) {
    // Each picture variant changes crest, eye and belly at once, so teammates tell themselves apart.
    BirdLook look;
    look.yellow = yellow;
    look.species = species;
    look.crest = variant;
    look.eye = variant;
    look.belly = variant;
    look.beak = beak;
    look.plump = plump;
    return look;
}

nlohmann::ordered_json description(const BirdType& type) {
    return {{"carrySpeed", type.carrySpeed},
            {"flySpeed", type.flySpeed},
            {"thrustPower", type.thrustPower},
            {"angularSpeed", type.angularSpeed},
            {"maxTackleSpeed", type.maxTackleSpeed},
            {"attack", type.attack},
            {"defense", type.defense},
            {"special", type.special},
            {"maxTurnSpeedWhileFlapping", type.maxTurnSpeedWhileFlapping},
            {"maxTurnSpeed", type.maxTurnSpeed}};
}

} // namespace

void writeBirds(const OutputFolder& out, ManifestWriter& manifest) {
    for (const BirdType& type : kBirdTypes) {
        const std::string folder = std::string("assets/birds/") + type.name + "/";
        for (int side = 0; side < 2; ++side) {
            const bool yellow = side == 0;
            for (int variant = 0; variant < 4; ++variant)
                writeImageAsset(out, manifest,
                                folder + "bird" + kSides[side] + std::to_string(variant) + ".png",
                                birdSheet(variantLook(yellow, type.species, variant, type.beak, type.plump)));
            writeImageAsset(out, manifest, folder + "leg" + kSides[side] + ".png", birdLeg(yellow));
        }
        writeJsonAsset(out, manifest, folder + "data.json", description(type));
    }
    // The shared pictures: computer birds (and the team selection rows) take the bird, leg and trails by
    // side and number; human birds take their trails from here too, which follow the classic build.
    for (int side = 0; side < 2; ++side) {
        const bool yellow = side == 0;
        for (int variant = 0; variant < 4; ++variant) {
            const BirdLook look = variantLook(yellow, Species::Computer, variant, Beak::Pointed, 1.0);
            const std::string suffix = std::string(kSides[side]) + std::to_string(variant) + ".png";
            writeImageAsset(out, manifest, "assets/images/bird" + suffix, birdSheet(look));
            writeImageAsset(out, manifest, "assets/images/leg" + suffix, birdLeg(yellow));
            writeImageAsset(out, manifest, "assets/images/trail_" + suffix, birdTrail(look));
            writeImageAsset(out, manifest, "assets/images/trail_small_" + suffix, birdSmallTrail(look));
        }
    }
}

} // namespace assetgen
