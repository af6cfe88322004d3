/*
 * Keeps, for each large picture, one bit per block of each row telling whether the block holds a
 * pixel that is not clear. The bits come either from find, which scans the pixels itself, or from
 * the caller of made, which marks them. Both stamp entries with the frame set by beginFrame, which
 * therefore has to run first in each frame: it ages entries by that stamp and moves idle ones to
 * the spare list that startOver draws from.
 */
#include "platform/drawing/accelerators/ClearBlocks.h"
#include <algorithm>

namespace platform {

void ClearBlocks::beginFrame(uint64_t frame) {
    _frame = frame;
    size_t kept = 0;
    for (auto& map : _maps) {
        // A map last used in frame 7 survives the start of frame 8 and goes to the spare list at
        // the start of frame 9.
        if (map->lastUsed + 1 < frame)
            _spare.push_back(std::move(map));
        else
            _maps[kept++] = std::move(map);
    }
    _maps.resize(kept);
}

const ClearBlocks::Map* ClearBlocks::find(uint64_t serial, uint64_t version, const uint32_t* pixels,
                                          int width, int height) {
    if (serial == 0 || pixels == nullptr || width <= 0 || height <= 0 ||
        int64_t{width} * height < kLeastPixels)
        return nullptr;
    Map* known = mapOf(serial);
    if (!known || known->version != version) {
        startOver(known, serial, version);
        return nullptr;
    }
    Map& map = *known;
    map.lastUsed = _frame;
    if (!map.looked) {
        // A picture first seen in frame 5 gets no map however often it is drawn in that frame; its
        // first draw in frame 6 pays for the scan. Size is not part of the key, so one version
        // must mean one width and height.
        if (map.firstSeen == _frame) return nullptr;
        lookOver(map, pixels, width, height);
    }
    return &map;
}

ClearBlocks::Map* ClearBlocks::mapOf(uint64_t serial) {
    auto it = std::find_if(_maps.begin(), _maps.end(),
                           [serial](const std::unique_ptr<Map>& m) { return m->serial == serial; });
    return it == _maps.end() ? nullptr : it->get();
}

ClearBlocks::Map& ClearBlocks::startOver(Map* map, uint64_t serial, uint64_t version) {
    if (!map) {
        if (_spare.empty()) {
            _maps.push_back(std::make_unique<Map>());
        } else {
            _maps.push_back(std::move(_spare.back()));
            _spare.pop_back();
        }
        map = _maps.back().get();
    }
    map->serial = serial;
    map->version = version;
    map->firstSeen = map->lastUsed = _frame;
    // The words and bits of an earlier picture may still be in the map; this flag keeps find from
    // handing them out before they are rebuilt.
    map->looked = false;
    return *map;
}

ClearBlocks::Map* ClearBlocks::made(uint64_t serial, uint64_t version, int width, int height) {
    if (serial == 0 || width <= 0 || height <= 0 || int64_t{width} * height < kLeastPixels) return nullptr;
    Map& map = startOver(mapOf(serial), serial, version);
    map.words = ((width + kBlock - 1) / kBlock + 63) / 64;
    map.bits.assign(static_cast<size_t>(map.words) * static_cast<size_t>(height), 0);
    // Marked as looked over at once, so find returns it in this same frame without scanning. A
    // block the caller leaves unmarked will be taken as clear.
    map.looked = true;
    return &map;
}

void ClearBlocks::lookOver(Map& map, const uint32_t* pixels, int width, int height) {
    const int blocks = (width + kBlock - 1) / kBlock;
    map.words = (blocks + 63) / 64;
    map.bits.assign(static_cast<size_t>(map.words) * static_cast<size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
        uint64_t* bits = map.bits.data() + static_cast<size_t>(y) * static_cast<size_t>(map.words);
        for (int b = 0; b < blocks; ++b) {
            const int from = b * kBlock, to = std::min(width, from + kBlock);
            uint32_t seen = 0;
            for (int x = from; x < to; ++x)
                seen |= row[x];
            // Only alpha, the top byte, decides. Block 70 sets bit 6 of the row's second word.
            if (seen >> 24) bits[b >> 6] |= uint64_t{1} << (b & 63);
        }
    }
    map.looked = true;
}

} // namespace platform
