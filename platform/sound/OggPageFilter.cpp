#include "platform/sound/OggPageFilter.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

constexpr std::size_t kHeaderBytes = 27;
constexpr std::uint8_t kContinued = 0x01;
constexpr std::uint8_t kBeginning = 0x02;
constexpr std::uint8_t kEnd = 0x04;
constexpr std::size_t kPullBytes = std::size_t{4} << 10;
constexpr std::size_t kScanBytes = std::size_t{64} << 10;

// A comment packet with no vendor and no comments: its type, "vorbis", the vendor's length, the count
// of comments and the framing bit.
constexpr std::uint8_t kEmptyComment[] = {3, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 0, 0, 0, 0, 1};

std::uint32_t le32(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

// Sets the page's checksum; true when it was right already.
bool seal(std::vector<std::uint8_t>& page) {
    const std::size_t headerLength = kHeaderBytes + page[26];
    std::uint8_t was[4];
    std::memcpy(was, &page[22], 4);
    ogg_page view{page.data(), static_cast<long>(headerLength), page.data() + headerLength,
                  static_cast<long>(page.size() - headerLength)};
    ogg_page_checksum_set(&view);
    return std::memcmp(was, &page[22], 4) == 0;
}

// Whether the page begins a stream with a Vorbis identification header.
bool beginsVorbis(const std::vector<std::uint8_t>& page) {
    const std::uint8_t* body = page.data() + kHeaderBytes + page[26];
    const std::size_t bodyLength = page.size() - kHeaderBytes - page[26];
    return (page[5] & kBeginning) && bodyLength >= 7 && body[0] == 1 &&
           std::memcmp(body + 1, "vorbis", 6) == 0;
}

} // namespace

void OggPageFilter::count(std::size_t bytes) {
    _bytes += bytes;
    if (!_passed.empty()) return;
    if (_pages > MOST_PAGES_WITHOUT_SOUND)
        _passed = std::to_string(MOST_PAGES_WITHOUT_SOUND) + " pages came without sound";
    else if (_bytes > MOST_BYTES_WITHOUT_SOUND)
        _passed = std::to_string(MOST_BYTES_WITHOUT_SOUND >> 20) + " MB came without sound";
}

void OggPageFilter::sampleCame() {
    _pages = 0;
    _bytes = 0;
}

void OggPageFilter::sought() {
    _stage = Stage::SYNC;
    _page.clear();
    _need = 4;
    _pages = 0;
    _bytes = 0;
}

void OggPageFilter::watch(const std::uint8_t* bytes, std::size_t count) {
    feed(bytes, count);
    this->count(count);
}

void OggPageFilter::countChains(const Pull& pull) {
    // Every place in the source where a page that begins a Vorbis stream could be read: its capture, any
    // header after it, and an identification header where its segment table says its body begins, whether
    // its checksum holds or not and whether it lies inside another page or not. The decoder looks for
    // pages again from the byte after a damaged one, and searches the file by jumps as it opens it, so
    // every stream it can find begins at one of these; each byte is looked at once, whatever the pages
    // claim their lengths to be.
    static constexpr std::uint8_t kCapture[4] = {'O', 'g', 'g', 'S'};
    static constexpr std::uint8_t kIdentification[7] = {1, 'v', 'o', 'r', 'b', 'i', 's'};
    static constexpr std::size_t kLongestLook = kHeaderBytes + 255 + sizeof kIdentification;
    std::vector<std::uint8_t> bytes;
    std::size_t chains = 0;
    bool ended = false;
    while (chains <= MOST_CHAINED_STREAMS && !ended) {
        const std::size_t kept = bytes.size();
        bytes.resize(kept + kScanBytes);
        const std::size_t got = pull(bytes.data() + kept, kScanBytes);
        bytes.resize(kept + got);
        ended = got == 0;
        // Places with all the bytes a look may need after them; at the end, every place.
        const std::size_t judged = ended ? bytes.size() : bytes.size() - std::min(bytes.size(), kLongestLook);
        std::size_t at = 0;
        for (; at < judged && chains <= MOST_CHAINED_STREAMS; ++at) {
            const auto* found = static_cast<const std::uint8_t*>(std::memchr(&bytes[at], 'O', judged - at));
            if (found == nullptr) {
                at = judged;
                break;
            }
            at = static_cast<std::size_t>(found - bytes.data());
            if (bytes.size() - at < kHeaderBytes || std::memcmp(&bytes[at], kCapture, 4) != 0) continue;
            if (!(bytes[at + 5] & kBeginning)) continue;
            const std::size_t body = at + kHeaderBytes + bytes[at + 26];
            if (body + sizeof kIdentification <= bytes.size() &&
                std::memcmp(&bytes[body], kIdentification, sizeof kIdentification) == 0)
                ++chains;
        }
        bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(at, bytes.size())));
    }
    if (chains > MOST_CHAINED_STREAMS && _passed.empty())
        _passed = "it chains more than " + std::to_string(MOST_CHAINED_STREAMS) + " Vorbis streams";
}

std::size_t OggPageFilter::read(void* into, std::size_t bytes, const Pull& pull) {
    if (_paused) return 0;
    while (_taken == _out.size() && _passed.empty() && !_ended) {
        _out.clear();
        _taken = 0;
        _raw.resize(kPullBytes);
        const std::size_t got = pull(_raw.data(), _raw.size());
        if (got == 0) {
            _ended = true;
            break;
        }
        feed(_raw.data(), got);
        count(got);
    }
    if (!_passed.empty()) return 0;
    std::size_t end = _out.size();
    if (!_linkStarts.empty()) {
        if (_taken == _linkStarts.front()) {
            _linkStarts.erase(_linkStarts.begin());
            _paused = true;
            return 0;
        }
        end = _linkStarts.front();
    }
    const std::size_t given = std::min(bytes, end - _taken);
    if (given == 0) return 0;
    std::memcpy(into, _out.data() + _taken, given);
    _taken += given;
    return given;
}

void OggPageFilter::feed(const std::uint8_t* bytes, std::size_t count) {
    static constexpr std::uint8_t kCapture[4] = {'O', 'g', 'g', 'S'};
    while (count > 0) {
        if (_stage == Stage::SYNC) {
            // Whatever lies between pages is passed over, as the decoder passes over it.
            const std::uint8_t b = *bytes++;
            --count;
            if (b == kCapture[_page.size()]) {
                _page.push_back(b);
            } else {
                _page.clear();
                if (b == kCapture[0]) _page.push_back(b);
            }
            if (_page.size() == 4) {
                _stage = Stage::HEADER;
                _need = kHeaderBytes;
            }
            continue;
        }
        const std::size_t take = std::min(count, _need - _page.size());
        _page.insert(_page.end(), bytes, bytes + take);
        bytes += take;
        count -= take;
        if (_page.size() < _need) continue;
        if (_stage == Stage::HEADER) {
            if (_page[4] != 0) {
                // No page after all: look for one from the byte after this capture.
                std::vector<std::uint8_t> again(_page.begin() + 1, _page.end());
                _page.clear();
                _stage = Stage::SYNC;
                feed(again.data(), again.size());
                continue;
            }
            _stage = Stage::SEGMENTS;
            _need = kHeaderBytes + _page[26];
        } else if (_stage == Stage::SEGMENTS) {
            std::size_t body = 0;
            for (std::size_t i = 0; i < _page[26]; ++i)
                body += _page[kHeaderBytes + i];
            _stage = Stage::BODY;
            _need = _page.size() + body;
        }
        if (_stage == Stage::BODY && _page.size() == _need) {
            ++_pages;
            if (_mode == Mode::REWRITE) onPage();
            _page.clear();
            _stage = Stage::SYNC;
            _need = 4;
        }
    }
}

void OggPageFilter::onPage() {
    // A damaged page is passed over, as the decoder would pass it over.
    if (!seal(_page)) return;
    const std::uint8_t flags = _page[5];
    const std::uint32_t serial = le32(&_page[14]);
    const bool vorbisBegins = beginsVorbis(_page);
    // The first Vorbis stream of a link plays, as the decoder takes it; another Vorbis stream beginning
    // is the next link.
    if (vorbisBegins && (!_playing || serial != _serial)) {
        if (_links++ > 0) _linkStarts.push_back(_out.size());
        _playing = true;
        _serial = serial;
        _packets = 0;
        _inPacket = false;
    }
    if (!_playing || serial != _serial) return;
    if (_packets < 3)
        rewrite();
    else
        _out.insert(_out.end(), _page.begin(), _page.end());
    if (flags & kEnd) _playing = false;
}

void OggPageFilter::rewrite() {
    // The headers' page, its comment's segments left out, and an empty comment where the comment begins.
    const std::size_t segments = _page[26];
    const std::uint8_t* lacing = _page.data() + kHeaderBytes;
    const std::uint8_t* body = lacing + segments;
    std::vector<std::uint8_t> page(_page.begin(), _page.begin() + kHeaderBytes);
    std::vector<std::uint8_t> newLacing;
    std::vector<std::uint8_t> newBody;
    bool continued = (_page[5] & kContinued) != 0;
    // A page that continues a packet the decoder never saw the start of: the decoder drops that part.
    bool lost = continued && !_inPacket;
    bool first = true;
    for (std::size_t i = 0; i < segments; ++i) {
        const std::uint8_t length = lacing[i];
        const bool comment = !lost && _packets == 1;
        if (comment) {
            if (!_inPacket) {
                newLacing.push_back(sizeof(kEmptyComment));
                newBody.insert(newBody.end(), std::begin(kEmptyComment), std::end(kEmptyComment));
            }
            // The page now begins with whatever follows the comment, itself a new packet.
            if (first) continued = false;
        } else {
            newLacing.push_back(length);
            newBody.insert(newBody.end(), body, body + length);
        }
        body += length;
        first = false;
        if (length < 255) {
            if (lost)
                lost = false;
            else
                ++_packets;
            _inPacket = false;
        } else {
            _inPacket = !lost;
        }
    }
    page[5] = static_cast<std::uint8_t>(continued ? (_page[5] | kContinued) : (_page[5] & ~kContinued));
    page[26] = static_cast<std::uint8_t>(newLacing.size());
    page.insert(page.end(), newLacing.begin(), newLacing.end());
    page.insert(page.end(), newBody.begin(), newBody.end());
    seal(page);
    _out.insert(_out.end(), page.begin(), page.end());
}

} // namespace platform
