#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qvtest {

// Ogg pages made by hand, for streams that no encoder writes: a page's checksum is always right, so only
// what the pages say gives them away.
namespace ogg {

constexpr std::uint8_t CONTINUED = 0x01;
constexpr std::uint8_t BEGINNING = 0x02;

// One page of `serial`, its segments' lengths given, its body the segments one after another.
std::vector<std::uint8_t> page(std::uint32_t serial, std::uint32_t sequence, std::uint8_t flags,
                               std::int64_t granule, const std::vector<std::uint8_t>& lacing,
                               const std::vector<std::uint8_t>& body);

// `count` pages that each begin a stream of another codec than Vorbis, serials from `firstSerial` on:
// what a decoder looking for a Vorbis stream searches through.
std::vector<std::uint8_t> beginningsOfAnotherCodec(std::size_t count, std::uint32_t firstSerial);

// Those pages as the whole of a file at `path`, as a player's broken sound file would hold them; whether
// it was written.
bool writeBeginningsOfAnotherCodec(const std::string& path, std::size_t count, std::uint32_t firstSerial);

// `count` copies of an encoded stream one after another, as a chained file holds its links: the pages of
// the copy i have the serial `firstSerial` + i.
std::vector<std::uint8_t> chained(const std::vector<std::uint8_t>& stream, std::size_t count,
                                  std::uint32_t firstSerial);

// The first page of an encoded stream: its identification header.
std::vector<std::uint8_t> firstPage(const std::vector<std::uint8_t>& stream);

// The three header packets of an encoded stream's first link, fewer where it ends before them.
std::vector<std::vector<std::uint8_t>> headers(const std::vector<std::uint8_t>& stream);

// A page of 255 full segments of a comment packet that goes on past it; the first of them (`sequence`
// 1) begins the packet.
std::vector<std::uint8_t> commentGoingOn(std::uint32_t serial, std::uint32_t sequence);

} // namespace ogg
} // namespace qvtest
