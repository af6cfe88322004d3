/*
 * Builds Ogg pages as raw bytes and reads pages and packets back out of encoded streams. The
 * methods that make new pages go through page, while chained edits copies of existing ones; both
 * have libogg write the checksum after the last change. The offsets used by hand rest on one
 * layout: 27 fixed bytes, the last of them the number of segments, then one length byte for each
 * segment, then the body.
 */
#include "tests/support/OggPages.h"

#include <ogg/ogg.h>

#include "platform/files/FileSystem.h"

#include <algorithm>
#include <cstring>

namespace qvtest::ogg {

std::vector<std::uint8_t> page(std::uint32_t serial, std::uint32_t sequence, std::uint8_t flags,
                               std::int64_t granule, const std::vector<std::uint8_t>& lacing,
                               const std::vector<std::uint8_t>& body) {
    // Made at its whole size at once: the optimiser reads inserts onto the 27 bytes of the header as
    // reaching past them, and warns.
    const std::size_t headerLength = 27 + lacing.size();
    std::vector<std::uint8_t> out(headerLength + body.size(), 0);
    std::memcpy(out.data(), "OggS", 4);
    out[5] = flags;
    // The numbers are copied in the machine's own byte order, which matches Ogg's only on a
    // little-endian machine.
    std::memcpy(&out[6], &granule, 8);
    std::memcpy(&out[14], &serial, 4);
    std::memcpy(&out[18], &sequence, 4);
    // The count is a single byte, so `lacing` may hold at most 255 entries, and they must add up
    // to the size of `body`.
    out[26] = static_cast<std::uint8_t>(lacing.size());
    std::copy(lacing.begin(), lacing.end(), out.begin() + 27);
    std::copy(body.begin(), body.end(), out.begin() + static_cast<std::ptrdiff_t>(headerLength));
    ogg_page view{out.data(), static_cast<long>(headerLength), out.data() + headerLength,
                  static_cast<long>(body.size())};
    ogg_page_checksum_set(&view);
    return out;
}

std::vector<std::uint8_t> beginningsOfAnotherCodec(std::size_t count, std::uint32_t firstSerial) {
    // The start of a Theora identification header, as another codec's first packet would read.
    std::vector<std::uint8_t> body{0x80, 't', 'h', 'e', 'o', 'r', 'a', 3, 2, 1};
    body.resize(30, 0);
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < count; ++i) {
        // One segment of 30 bytes, being shorter than 255, also ends the packet. Each page is 27 +
        // 1 + 30 = 58 bytes long.
        const auto made = page(firstSerial + static_cast<std::uint32_t>(i), 0, BEGINNING, 0,
                               {static_cast<std::uint8_t>(body.size())}, body);
        out.insert(out.end(), made.begin(), made.end());
    }
    return out;
}

bool writeBeginningsOfAnotherCodec(const std::string& path, std::size_t count, std::uint32_t firstSerial) {
    const std::vector<std::uint8_t> pages = beginningsOfAnotherCodec(count, firstSerial);
    return platform::FileSystem::writeFile(path, std::string(pages.begin(), pages.end()));
}

std::vector<std::uint8_t> chained(const std::vector<std::uint8_t>& stream, std::size_t count,
                                  std::uint32_t firstSerial) {
    std::vector<std::uint8_t> out;
    out.reserve(stream.size() * count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t start = out.size();
        out.insert(out.end(), stream.begin(), stream.end());
        const auto serial = static_cast<std::uint32_t>(firstSerial + i);
        // Walks the copy page by page, so `stream` must be made of whole pages from its first
        // byte. Segments of 255 and 10 give a body of 265, and the next page starts 27 + 2 + 265 =
        // 294 bytes on. The checksum covers the serial, so it is set again for each page.
        for (std::size_t at = start; at + 27 <= out.size();) {
            std::uint8_t* header = &out[at];
            const std::size_t segments = header[26];
            std::size_t body = 0;
            for (std::size_t s = 0; s < segments; ++s)
                body += header[27 + s];
            std::memcpy(header + 14, &serial, 4);
            ogg_page view{header, static_cast<long>(27 + segments), header + 27 + segments,
                          static_cast<long>(body)};
            ogg_page_checksum_set(&view);
            at += 27 + segments + body;
        }
    }
    return out;
}

std::vector<std::uint8_t> firstPage(const std::vector<std::uint8_t>& stream) {
    if (stream.size() < 27) return {};
    std::size_t length = 27 + stream[26];
    for (std::size_t i = 0; i < stream[26]; ++i)
        length += stream[27 + i];
    return std::vector<std::uint8_t>(stream.begin(), stream.begin() + static_cast<long>(length));
}

std::vector<std::vector<std::uint8_t>> headers(const std::vector<std::uint8_t>& stream) {
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* into = ogg_sync_buffer(&sync, static_cast<long>(stream.size()));
    std::copy(stream.begin(), stream.end(), into);
    ogg_sync_wrote(&sync, static_cast<long>(stream.size()));
    ogg_stream_state pages;
    ogg_page page;
    ogg_packet packet;
    std::vector<std::vector<std::uint8_t>> found;
    bool begun = false;
    while (found.size() < 3 && ogg_sync_pageout(&sync, &page) == 1) {
        // The stream state needs a serial, known only once the first page is out. Pages with
        // another serial are then refused by ogg_stream_pagein, which keeps later links out.
        if (!begun) ogg_stream_init(&pages, ogg_page_serialno(&page));
        begun = true;
        ogg_stream_pagein(&pages, &page);
        // A page may finish several packets or none. Their bytes are copied, as libogg keeps the
        // packet's memory for itself.
        while (found.size() < 3 && ogg_stream_packetout(&pages, &packet) == 1)
            found.emplace_back(packet.packet, packet.packet + packet.bytes);
    }
    if (begun) ogg_stream_clear(&pages);
    ogg_sync_clear(&sync);
    return found;
}

std::vector<std::uint8_t> commentGoingOn(std::uint32_t serial, std::uint32_t sequence) {
    // 255 segments of 255 bytes make 65025. A packet ends only at a segment shorter than 255, so
    // none ends on this page, which is what the granule of -1 says.
    std::vector<std::uint8_t> body(255 * 255, 'x');
    if (sequence == 1) {
        // The comment header's type and "vorbis", then a vendor length far larger than any page.
        const std::uint8_t start[] = {3, 'v', 'o', 'r', 'b', 'i', 's', 0xff, 0xff, 0xff, 0x7f};
        std::memcpy(body.data(), start, sizeof(start));
    }
    return page(serial, sequence, sequence == 1 ? 0 : CONTINUED, -1, std::vector<std::uint8_t>(255, 255),
                body);
}

} // namespace qvtest::ogg
