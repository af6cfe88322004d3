#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// Where a large picture drawn unchanged frame after frame holds nothing but clear pixels, in blocks of a
// row: a blended copy leaves the target alone under every clear pixel, so it may pass those blocks by. A
// picture is looked over once it comes back unchanged in a later frame (a picture changed every frame
// never is), and forgotten once a frame goes by without it.
class ClearBlocks {
public:
    // Pixels of a row to a block.
    static constexpr int kBlock = 64;
    // Smaller pictures cost less to copy whole than to look over.
    static constexpr int64_t kLeastPixels = int64_t{1} << 18;

    // Bit b of a row's words (low bits first) is set when the row's pixels [kBlock b, kBlock (b + 1))
    // hold a pixel that is not clear.
    struct Map {
        uint64_t serial = 0, version = 0;
        uint64_t firstSeen = 0, lastUsed = 0;
        bool looked = false;
        int words = 0; // to a row
        std::vector<uint64_t> bits;
        bool any(int row, int block) const {
            return (bits[static_cast<size_t>(row) * words + static_cast<size_t>(block >> 6)] >>
                    (block & 63)) &
                   1;
        }
    };

    // Maps forgotten keep their room for the pictures that come after them, so that a picture coming back
    // (an aim line shown again) costs no allocation once as many have been drawn at once as ever.
    void beginFrame(uint64_t frame);
    // The map of the picture `serial` at `version` (ARGB8888 pixels, `width` to a row), when it is known;
    // none for a picture not (yet) looked over. Serial 0: a picture of no known identity. The map stays
    // where it is until the next frame begins.
    const Map* find(uint64_t serial, uint64_t version, const uint32_t* pixels, int width, int height);
    // Room for the map of the picture `serial` at `version`, `width` by `height`, which its maker marks as
    // it makes the picture (SmoothStretch::Job::seen), so that it is known from the frame the picture is
    // made in; none for a picture too small to be worth one. Its bits are all clear until marked.
    Map* made(uint64_t serial, uint64_t version, int width, int height);
    void release() {
        _maps.clear();
        _spare.clear();
    }

private:
    static void lookOver(Map& map, const uint32_t* pixels, int width, int height);
    // The map kept for `serial`, if any.
    Map* mapOf(uint64_t serial);
    // `map` (none: room from the spare, or new) as a picture's not yet looked over.
    Map& startOver(Map* map, uint64_t serial, uint64_t version);

    std::vector<std::unique_ptr<Map>> _maps;
    std::vector<std::unique_ptr<Map>> _spare;
    uint64_t _frame = 0;
};

} // namespace platform
