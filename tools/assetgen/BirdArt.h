#pragma once
#include "tools/assetgen/Canvas.h"

namespace assetgen {

// One bird sheet frame is 108 x 125 pixels and a sheet is one row of four: two resting frames, then two
// wing beats. The bird is seen from the side with its beak pointing up (its heading at angle 0) and its
// belly to the right, where the legs hang; the pink side's birds are mirrored by the game.
constexpr int kBirdFrameWidth = 108;
constexpr int kBirdFrameHeight = 125;
constexpr int kBirdFrames = 4;
// Legs are drawn from their left edge outwards, the attachment point being the middle of that edge.
constexpr int kLegWidth = 84;
constexpr int kLegHeight = 18;

enum class Beak { Pointed, Hooked, Short, Bill };
enum class Accessory { None, Shades, Headband, Crown, Scarf, Bowtie };
// Each bird type has a build and markings of its own, so two types never share a silhouette: the
// classic bird of the people, the computer birds' visored one, the slim gull with dark wing tips and a
// forked tail, the round big-headed canary with rosy cheeks, and the broad duck with its white collar.
enum class Species { Classic, Computer, Gull, Canary, Duck };

struct BirdLook {
    bool yellow = true;
    Species species = Species::Classic;
    int crest = 0; // 0 none, 1 tuft, 2 spikes, 3 plume
    int eye = 0;   // 0 round, 1 brow, 2 mask, 3 lashes
    int belly = 0; // 0 plain, 1 stripes, 2 dots, 3 chevrons
    Beak beak = Beak::Pointed;
    Accessory accessory = Accessory::None;
    double plump = 1.0; // body width factor
};

// Frame `pose` (0..3) of a bird at (ox, oy).
void drawBird(Canvas& canvas, double ox, double oy, const BirdLook& look, int pose);
Canvas birdSheet(const BirdLook& look);
// A leg whose ankle band shows the side.
Canvas birdLeg(bool yellow);
// The boost trail: the bird's silhouette in its side's colour, frame-sized so it lines up with the bird.
Canvas birdTrail(const BirdLook& look);
// The faint trail always behind a bird: a soft blob at the body's middle.
Canvas birdSmallTrail(const BirdLook& look);

} // namespace assetgen
