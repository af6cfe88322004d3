#include "platform/sound/VorbisSetupWatch.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace platform {

namespace {

constexpr long kCodebookSync = 0x564342;

bool isHeader(const ogg_packet& packet, unsigned char type) {
    return packet.bytes >= 7 && packet.packet[0] == type && std::memcmp(packet.packet + 1, "vorbis", 6) == 0;
}

// The bits that hold `value`, as libvorbis counts them.
int bitsOf(unsigned long value) {
    int bits = 0;
    for (; value != 0; value >>= 1)
        ++bits;
    return bits;
}

// The values a codebook of map type 1 keeps: the largest count whose `dimensions`th power is at most
// `entries`, as libvorbis finds it.
long latticeValues(long entries, long dimensions) {
    if (entries < 1) return 0;
    // Whether `values` to the power of `dimensions` is at most `entries`.
    auto fits = [&](long values) {
        long power = 1;
        for (long d = 0; d < dimensions; ++d) {
            if (power > entries / values) return false;
            power *= values;
        }
        return true;
    };
    long values = std::max(1L, static_cast<long>(std::floor(std::pow(
                                   static_cast<double>(entries), 1.0 / static_cast<double>(dimensions)))));
    while (!fits(values))
        --values;
    while (fits(values + 1))
        ++values;
    return values;
}

// One codebook read as libvorbis reads it (vorbis_staticbook_unpack): its used entries, or -1 where
// libvorbis refuses it, and with it the whole header.
long readCodebook(oggpack_buffer& bits) {
    constexpr long refused = -1;
    if (oggpack_read(&bits, 24) != kCodebookSync) return refused;
    const long dimensions = oggpack_read(&bits, 16);
    const long entries = oggpack_read(&bits, 24);
    if (entries == -1) return refused;
    if (bitsOf(static_cast<unsigned long>(dimensions)) + bitsOf(static_cast<unsigned long>(entries)) > 24)
        return refused;
    long used = 0;
    switch (oggpack_read(&bits, 1)) {
    case 0: {
        // A failed read counts as set, as it does there.
        const long sparse = oggpack_read(&bits, 1);
        if ((entries * (sparse != 0 ? 1 : 5) + 7) >> 3 > bits.storage - oggpack_bytes(&bits)) return refused;
        for (long i = 0; i < entries; ++i) {
            if (sparse != 0 && oggpack_read(&bits, 1) == 0) continue;
            if (oggpack_read(&bits, 5) == -1) return refused;
            ++used;
        }
        break;
    }
    case 1: {
        long length = oggpack_read(&bits, 5) + 1;
        if (length == 0) return refused;
        for (long i = 0; i < entries; ++length) {
            const long count = oggpack_read(&bits, bitsOf(static_cast<unsigned long>(entries - i)));
            if (count == -1) return refused;
            if (length > 32 || count > entries - i || (count > 0 && ((count - 1) >> (length - 1)) > 1))
                return refused;
            i += count;
        }
        used = entries;
        break;
    }
    default:
        return refused;
    }
    const long mapType = oggpack_read(&bits, 4);
    long values = 0;
    if (mapType == 1 || mapType == 2) {
        oggpack_read(&bits, 32);
        oggpack_read(&bits, 32);
        const long quantBits = oggpack_read(&bits, 4) + 1;
        if (oggpack_read(&bits, 1) == -1) return refused;
        values = mapType == 2      ? entries * dimensions
                 : dimensions == 0 ? 0
                                   : latticeValues(entries, dimensions);
        if ((values * quantBits + 7) >> 3 > bits.storage - oggpack_bytes(&bits)) return refused;
        // The values are there, as just made sure: passed over whole, in steps a call takes.
        for (long left = values * quantBits; left > 0; left -= 1L << 30)
            oggpack_adv(&bits, static_cast<int>(std::min(left, 1L << 30)));
    } else if (mapType != 0) {
        return refused;
    }
    return used;
}

} // namespace

// The streams whose headers are being gathered, each from its first page, as libvorbis gathers them.
struct VorbisSetupWatch::Begun {
    ogg_stream_state stream;
    int packets = 0;
    bool ended = false;
};

struct VorbisSetupWatch::Pages {
    ogg_sync_state sync;
    std::vector<std::unique_ptr<Begun>> begun;

    Pages() { ogg_sync_init(&sync); }
    ~Pages() {
        drop();
        ogg_sync_clear(&sync);
    }
    void drop() {
        for (auto& one : begun)
            ogg_stream_clear(&one->stream);
        begun.clear();
    }
    void sweep() {
        for (auto& one : begun)
            if (one->ended) ogg_stream_clear(&one->stream);
        begun.erase(std::remove_if(begun.begin(), begun.end(), [](const auto& one) { return one->ended; }),
                    begun.end());
    }
};

std::size_t VorbisSetupWatch::stackFor(std::size_t usedEntries) {
    // An array of pointers and one of indices, each rounded up to 16 bytes, and a little for the sort's
    // frames.
    return usedEntries == 0 ? 0 : 12 * usedEntries + 256;
}

VorbisSetupWatch::Codebooks VorbisSetupWatch::codebooksOf(const std::uint8_t* packet, std::size_t bytes) {
    Codebooks found;
    if (bytes < 7 || packet[0] != 5 || std::memcmp(packet + 1, "vorbis", 6) != 0) return found;
    // Never so large: what may come without sound is far less. Taken for the worst, as it cannot be read.
    if (bytes > static_cast<std::size_t>(INT_MAX / 8)) return {SIZE_MAX};
    oggpack_buffer bits;
    oggpack_readinit(&bits, const_cast<unsigned char*>(packet), static_cast<int>(bytes));
    for (int i = 0; i < 7; ++i)
        oggpack_read(&bits, 8);
    const long books = oggpack_read(&bits, 8) + 1;
    for (long at = 0; at < books; ++at) {
        const long used = readCodebook(bits);
        if (used < 0) break;
        found.largest = std::max(found.largest, static_cast<std::size_t>(used));
    }
    return found;
}

VorbisSetupWatch::VorbisSetupWatch() : _pages(std::make_unique<Pages>()) {}

VorbisSetupWatch::~VorbisSetupWatch() = default;

void VorbisSetupWatch::sought() {
    _pages->drop();
    ogg_sync_reset(&_pages->sync);
}

void VorbisSetupWatch::takePackets(Begun& begun) {
    // The comment, then the setup header; a gap in the pages ends the headers there, as there.
    ogg_packet packet;
    int out = 0;
    while ((out = ogg_stream_packetout(&begun.stream, &packet)) != 0) {
        if (out < 0) {
            begun.ended = true;
            return;
        }
        if (++begun.packets == 3) {
            if (isHeader(packet, 5)) {
                const Codebooks books = codebooksOf(packet.packet, static_cast<std::size_t>(packet.bytes));
                _largest = std::max(_largest, books.largest);
            }
            ++_setupsRead;
            begun.ended = true;
            return;
        }
    }
}

void VorbisSetupWatch::watch(const std::uint8_t* bytes, std::size_t count) {
    if (count == 0 || _overflowed || _lacking) return;
    Pages& pages = *_pages;
    char* into = ogg_sync_buffer(&pages.sync, static_cast<long>(count));
    // Bytes not looked at would reach libvorbis unread: the source goes no further.
    if (!into) {
        _lacking = true;
        return;
    }
    std::memcpy(into, bytes, count);
    ogg_sync_wrote(&pages.sync, static_cast<long>(count));
    ogg_page page;
    int found = 0;
    while ((found = ogg_sync_pageout(&pages.sync, &page)) != 0) {
        if (found < 0) continue;
        const long serial = ogg_page_serialno(&page);
        // A stream whose headers are being gathered takes its pages, a first page among them, as libvorbis
        // takes them while it gathers them.
        for (auto& begun : pages.begun)
            if (begun->stream.serialno == serial && ogg_stream_pagein(&begun->stream, &page) == 0)
                takePackets(*begun);
        // A first page may also begin a stream afresh, where libvorbis was gathering no headers of it.
        if (ogg_page_bos(&page)) {
            pages.sweep();
            if (static_cast<int>(pages.begun.size()) >= MOST_STREAMS_BEGUN) {
                _overflowed = true;
                pages.drop();
                return;
            }
            auto begun = std::make_unique<Begun>();
            if (ogg_stream_init(&begun->stream, static_cast<int>(serial)) != 0) {
                _lacking = true;
                return;
            }
            ogg_stream_pagein(&begun->stream, &page);
            ogg_packet first;
            if (ogg_stream_packetout(&begun->stream, &first) > 0 && isHeader(first, 1)) {
                begun->packets = 1;
                takePackets(*begun);
                pages.begun.push_back(std::move(begun));
            } else {
                ogg_stream_clear(&begun->stream);
            }
        }
        pages.sweep();
    }
}

} // namespace platform
