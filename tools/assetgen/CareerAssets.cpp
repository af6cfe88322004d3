/*
 * Builds the career mode's images and JSON from one hard-coded roster. Each roster entry holds a
 * bird's look, its one or two bots and its spoken lines. writeCareer walks the roster and pairs
 * each opponent by index with a court, then writes the court image, a portrait drawn here, a data
 * file and a bird sheet. The same index, plus one, forms the folder name and the sheet's file
 * name, so roster order, court order and the names inside the JSON must stay in step. The shared
 * leg and the player's portrait follow after the loop.
 */
#include "tools/assetgen/AssetFamilies.h"
#include "tools/assetgen/BirdArt.h"
#include "tools/assetgen/CourtDesigns.h"
#include "tools/assetgen/Palette.h"
#include "tools/assetgen/Shapes.h"

#include <string>
#include <vector>

namespace assetgen {

namespace {

// One computer player's tuning, filled by position from the roster's braces. Many neighbours share
// a type, so reordering fields would still compile while silently moving numbers to the wrong
// setting; botEntry copies each field out by name.
struct Bot {
    // In the roster the first two stay between 0 and 1, while aggression runs from 1.5 to 9.
    double accuracy, chanceToShoot, aggression;
    double carrySpeed, flySpeed, thrustPower, angularSpeed, maxTackleSpeed;
    int attack, defense;
    const char* special;
};

// One career step. Its place in the roster, not any field here, decides its number and its court.
struct Opponent {
    const char* name;
    BirdLook look;
    // One entry for a single opponent, two for a pair. Both bots of a pair share the one look
    // above, and so the one sheet.
    std::vector<Bot> bots;
    std::vector<const char*> dialogue;
};

// Fills in what the opponents have in common: the leading false is the yellow flag, which makes
// teamShades and the portrait's background choose pink. Plump defaults to 1.0, the normal body
// width.
BirdLook pinkLook(int crest, int eye, int belly, Beak beak, Accessory accessory, double plump = 1.0) {
    return {false, Species::Classic, crest, eye, belly, beak, accessory, plump};
}

// The career climbs from a gentle first match to a final pair that aims almost perfectly, shoots at
// every chance and tackles hard; the computer bird's own defaults (1, 0.8, 10) are the top of the scale.
const std::vector<Opponent>& opponents() {
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid. Inserting or moving an entry renumbers the ones after it and shifts which court
    // they get.
    static const std::vector<Opponent> list = {
        {"Pip Featherby",
         pinkLook(0, 0, 0, Beak::Short, Accessory::Bowtie),
         {{0.35, 0.25, 1.5, 380, 600, 5600, 4300, 1500, 3, 3, "boost"}},
         {"Not bad for a first flight!", "Keep your wings up and your eyes on the ball.",
          "Word is Gulliver rules the docks. Good luck!"}},
        {"Gulliver Gull",
         pinkLook(2, 1, 0, Beak::Hooked, Accessory::None, 0.95),
         {{0.45, 0.35, 2.5, 380, 680, 6000, 4400, 1650, 5, 4, "shout"}},
         {"Squawk! You out-shouted a gull.", "Nobody beats me at my own docks... except you, now.",
          "The twins Dot and Dash are waiting by the park."}},
        {"Dot & Dash",
         pinkLook(1, 0, 2, Beak::Pointed, Accessory::Headband),
         {{0.45, 0.35, 3.0, 390, 620, 5800, 4600, 1550, 4, 4, "boost"},
          {0.5, 0.3, 3.0, 390, 620, 5800, 4600, 1550, 4, 4, "teleport"}},
         {"Two of us and we still lost?", "You pass like a whole flock.",
          "Madame Plume never misses. Watch out for her tricks."}},
        {"Madame Plume",
         pinkLook(3, 3, 3, Beak::Pointed, Accessory::None, 1.02),
         {{0.65, 0.45, 4.0, 400, 660, 6000, 5000, 1650, 5, 5, "teleport"}},
         {"Magnifique! Such style, such speed.", "I vanish, you score. How rude.",
          "The Brickbeaks down at the yard break everything they touch."}},
        {"The Brickbeaks",
         pinkLook(2, 2, 1, Beak::Short, Accessory::Scarf, 1.1),
         {{0.6, 0.5, 5.0, 410, 640, 6100, 4700, 1750, 6, 6, "burst"},
          {0.6, 0.5, 5.0, 410, 640, 6100, 4700, 1750, 6, 6, "boost"}},
         {"You knocked down our best wall!", "Fine. We'll build a bigger one.",
          "Captain Quack has never lost on his lake. Until now?"}},
        {"Captain Quack",
         pinkLook(0, 1, 3, Beak::Bill, Accessory::None, 1.08),
         {{0.75, 0.55, 6.0, 400, 660, 6200, 4700, 1700, 6, 7, "duckBoost"}},
         {"Quack! A fine day for a loss, I suppose.", "You flew rings around my fleet.",
          "Beware Shadow Wing. Nobody sees it coming."}},
        {"Shadow Wing",
         pinkLook(2, 2, 2, Beak::Hooked, Accessory::Shades, 0.98),
         {{0.8, 0.65, 7.5, 410, 700, 6300, 5000, 1800, 7, 6, "burst"},
          {0.8, 0.6, 7.5, 410, 700, 6300, 5000, 1800, 7, 6, "shout"}},
         {"...", "You saw us coming. Nobody sees us coming.", "Only the King remains. His hall, his rules."}},
        {"King Kestrel",
         pinkLook(3, 1, 1, Beak::Hooked, Accessory::Crown, 1.04),
         {{0.95, 0.8, 9.0, 420, 720, 6400, 5100, 1850, 8, 8, "boost"},
          {0.9, 0.75, 9.0, 420, 720, 6400, 5100, 1850, 8, 8, "duckBoost"}},
         {"The king is dead... long live the champion!", "Every bird in the city saw that goal.",
          "The crown is yours. Fly it proudly!"}},
    };
    return list;
}

// A head-and-shoulders picture of the opponent's bird, front on, under a spotlight.
Canvas portrait(const BirdLook& look) {
    // The coordinates below are plain pixel numbers laid out for this 345-pixel square, so
    // changing the size alone would not scale the drawing.
    constexpr int size = 345;
    const TeamShades team = teamShades(look.yellow);
    const Rgba ink = rgb(palette::kInk), white = rgb(palette::kWhite);
    Canvas canvas(size, size);
    // Painted first because it covers the whole canvas; everything after it is layered back to
    // front.
    canvas.roundedRect(0, 0, size, size, 0,
                       verticalGradient(0, rgb(look.yellow ? palette::kYellowDark : palette::kPinkDark), size,
                                        rgb(palette::kBackground)));
    canvas.ellipse(size / 2.0, 150, 150, 150, 0, solid(rgb(palette::kWhite, 0.08)));
    const double cx = size / 2.0;
    // Shoulders and body.
    outlinedEllipse(canvas, cx, 360, 130 * look.plump, 110, 0, 6, team.dark, team.base);
    // Centred below the bottom edge, like the body, so just the upper part shows and reads as a
    // chest.
    canvas.ellipse(cx, 370, 70, 80, 0, solid(team.light));
    // Crest behind the head.
    if (look.crest == 1)
        for (int i = -1; i <= 1; ++i)
            outlinedEllipse(canvas, cx + i * 26, 58, 16, 34, i * 20, 5, team.dark, team.base);
    // Three spikes whose tips spread wider than their bases: the outer tips sit 40 from the
    // centre, the outer bases 34. Crest 0 matches none of these tests and leaves the head bare.
    if (look.crest == 2)
        for (int i = -1; i <= 1; ++i)
            outlinedPolygon(canvas, {{cx + i * 34 - 18, 90}, {cx + i * 40, 28}, {cx + i * 34 + 18, 90}}, 5,
                            team.dark, team.light);
    if (look.crest == 3) {
        // The wide dark stroke goes down first and the narrower orange one on top, which leaves a
        // dark rim of (16 - 8) / 2 = 4 pixels on each side.
        canvas.line(cx, 80, cx + 40, 30, 16, solid(team.dark));
        canvas.line(cx, 80, cx + 40, 30, 8, solid(rgb(palette::kOrange)));
        outlinedEllipse(canvas, cx + 44, 26, 12, 12, 0, 5, team.dark, rgb(palette::kOrange));
    }
    // Head.
    outlinedEllipse(canvas, cx, 175, 100, 92, 0, 6, team.dark, team.base);
    canvas.ellipse(cx - 50, 120, 18, 26, 30, solid(faded(team.light, 0.7)));
    // Eyes.
    if (look.eye == 2) canvas.roundedRect(cx - 92, 145, 184, 38, 18, solid(team.dark));
    // Side is -1 for the left eye and +1 for the right, so terms multiplied by it are mirrored
    // about the centre.
    for (double side : {-1.0, 1.0}) {
        const double ex = cx + side * 40, ey = 165, r = look.eye == 3 ? 27 : 23;
        outlinedEllipse(canvas, ex, ey, r, r + 2, 0, 4, ink, white);
        canvas.ellipse(ex + side * 4, ey + 3, r * 0.5, r * 0.58, 0, solid(ink));
        // The shift of -6 is not multiplied by side, so both glints sit to the upper left, as if
        // lit by one lamp.
        canvas.ellipse(ex + side * 4 - 6, ey - 6, 5, 5, 0, solid(white));
        // Brows that slope down towards the beak. For the left eye the outer end is at 165 - 36 -
        // 6 = 123 and the inner end at 135; the right eye mirrors this.
        if (look.eye == 1)
            canvas.line(ex - 26, ey - 36 + side * 6, ex + 26, ey - 36 - side * 6, 9, solid(team.dark));
        // Three lashes that fan out as they rise, from 14 to 20 pixels apart. With this style's
        // larger radius of 27 they run from y = 140 up to 124.
        if (look.eye == 3)
            for (int l = -1; l <= 1; ++l)
                canvas.line(ex + l * 14, ey - r + 2, ex + l * 20, ey - r - 14, 4, solid(ink));
    }
    // Beak, seen from the front.
    const Rgba beak = rgb(palette::kOrange), beakEdge = rgb(palette::kOrangeDark);
    if (look.beak == Beak::Bill) {
        outlinedEllipse(canvas, cx, 230, 46, 22, 0, 5, beakEdge, beak);
        canvas.line(cx - 36, 230, cx + 36, 230, 3, solid(beakEdge));
    } else {
        // Beak length below y = 206: the tip lands at 244 for Short, 268 for Hooked and 258 for
        // the remaining shape, Pointed.
        const double depth = look.beak == Beak::Short ? 38 : look.beak == Beak::Hooked ? 62 : 52;
        outlinedPolygon(canvas, {{cx - 28, 206}, {cx + 28, 206}, {cx, 206 + depth}}, 5, beakEdge, beak);
        if (look.beak == Beak::Hooked)
            canvas.ellipse(cx, 206 + depth - 10, 5, 5, 0, solid(rgb(palette::kRed)));
    }
    // Accessories.
    switch (look.accessory) {
    case Accessory::Shades:
        canvas.roundedRect(cx - 80, 140, 70, 44, 14, solid(ink));
        canvas.roundedRect(cx + 10, 140, 70, 44, 14, solid(ink));
        canvas.line(cx - 12, 152, cx + 12, 152, 8, solid(ink));
        // Each blue glint starts 16 pixels in from its lens's left edge, so the two match instead
        // of mirroring.
        canvas.line(cx - 64, 152, cx - 40, 152, 5, solid(rgb(palette::kBlue)));
        canvas.line(cx + 26, 152, cx + 50, 152, 5, solid(rgb(palette::kBlue)));
        break;
    case Accessory::Headband:
        canvas.roundedRect(cx - 98, 108, 196, 24, 12, solid(rgb(palette::kBlue)));
        break;
    case Accessory::Crown:
        // The base at y = 96 reaches below the top of the head at 83, so the crown looks worn
        // rather than floating. It borrows the beak's two oranges.
        outlinedPolygon(canvas,
                        {{cx - 70, 96},
                         {cx - 80, 30},
                         {cx - 38, 66},
                         {cx, 18},
                         {cx + 38, 66},
                         {cx + 80, 30},
                         {cx + 70, 96}},
                        5, beakEdge, beak);
        canvas.ellipse(cx, 70, 10, 10, 0, solid(rgb(palette::kRed)));
        break;
    case Accessory::Scarf:
        canvas.roundedRect(cx - 120, 268, 240, 34, 17, solid(rgb(palette::kBlue)));
        break;
    case Accessory::Bowtie:
        // Two mirrored triangles that meet at the knot, (cx, 292).
        outlinedPolygon(canvas, {{cx, 292}, {cx - 50, 266}, {cx - 50, 318}}, 4, ink, rgb(palette::kRed));
        outlinedPolygon(canvas, {{cx, 292}, {cx + 50, 266}, {cx + 50, 318}}, 4, ink, rgb(palette::kRed));
        break;
    case Accessory::None:
        break;
    }
    return canvas;
}

// Turns one bot into its JSON object, keeping the keys in the order written. Opponent counts from
// zero, so 0 gives "bot1.png", the name under which writeCareer saves that opponent's sheet; both
// numberings must change together.
nlohmann::ordered_json botEntry(const Bot& bot, int opponent) {
    return {{"birdGraphic", "bot" + std::to_string(opponent + 1) + ".png"},
            {"legGraphic", "botLeg.png"},
            {"accuracy", bot.accuracy},
            {"chanceToShoot", bot.chanceToShoot},
            {"aggression", bot.aggression},
            {"carrySpeed", bot.carrySpeed},
            {"flySpeed", bot.flySpeed},
            {"thrustPower", bot.thrustPower},
            {"angularSpeed", bot.angularSpeed},
            {"maxTackleSpeed", bot.maxTackleSpeed},
            {"attack", bot.attack},
            {"defense", bot.defense},
            {"special", bot.special}};
}

} // namespace

void writeCareer(const OutputFolder& out, ManifestWriter& manifest) {
    const std::vector<CourtDesign> courts = careerCourts();
    const auto& list = opponents();
    // Folder names are the career numbers; single digits list in the same order however they are sorted.
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Opponent& opponent = list[i];
        const std::string folder = "assets/campaign/" + std::to_string(i + 1) + "/";
        // The checked at() throws std::out_of_range if the roster ever outgrows the court list,
        // instead of reading past its end. Index 2, for example, puts Brick Works and Dot & Dash
        // in folder 3.
        writeImageAsset(out, manifest, folder + "level.png", courts.at(i).image.toCanvas());
        writeImageAsset(out, manifest, folder + "portrait.png", portrait(opponent.look));
        // Starting from an explicit array keeps the value a JSON list even when nothing is added;
        // a default-constructed value would be written as null.
        nlohmann::ordered_json bots = nlohmann::ordered_json::array();
        for (const Bot& bot : opponent.bots)
            bots.push_back(botEntry(bot, static_cast<int>(i)));
        nlohmann::ordered_json dialogue = nlohmann::ordered_json::array();
        for (const char* line : opponent.dialogue)
            dialogue.push_back(line);
        writeJsonAsset(out, manifest, folder + "data.json",
                       {{"name", opponent.name}, {"trainingDialogue", dialogue}, {"bots", bots}});
        writeImageAsset(out, manifest, "assets/campaignImages/bot" + std::to_string(i + 1) + ".png",
                        birdSheet(opponent.look));
    }
    // Written once, outside the loop, because every bot entry names this same leg file.
    writeImageAsset(out, manifest, "assets/campaignImages/botLeg.png", birdLeg(false));
    // The players' side in the versus intro: a yellow bird with a headband, ready for the fight.
    writeImageAsset(out, manifest, "assets/images/playerPortrait.png",
                    portrait({true, Species::Classic, 1, 1, 0, Beak::Pointed, Accessory::Headband, 1.0}));
}

} // namespace assetgen
