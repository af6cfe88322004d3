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
    // Its own pages and counts: the bounds of what may come without sound are the decoder's, not this
    // reading's.
    OggPageFilter scan(Mode::WATCH);
    scan._countingChains = true;
    // The bytes to look through next: a chunk of the source, or what follows the capture of a damaged page
    // and the rest of the chunk after it (a page and a chunk at most).
    std::vector<std::uint8_t> next;
    while (scan._chains <= MOST_CHAINED_STREAMS) {
        if (next.empty()) {
            next.resize(kScanBytes);
            next.resize(pull(next.data(), next.size()));
            if (next.empty()) break;
        }
        const std::size_t taken = scan.feed(next.data(), next.size());
        if (taken == next.size()) {
            next.clear();
            continue;
        }
        // The decoder looks for a page again from the byte after a damaged page's capture, so it may find
        // pages inside what that page seemed to hold.
        std::vector<std::uint8_t> again(scan._page.begin() + 1, scan._page.end());
        again.insert(again.end(), next.begin() + static_cast<std::ptrdiff_t>(taken), next.end());
        next = std::move(again);
        scan.sought();
    }
    if (scan._chains > MOST_CHAINED_STREAMS && _passed.empty())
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

std::size_t OggPageFilter::feed(const std::uint8_t* bytes, std::size_t count) {
    static constexpr std::uint8_t kCapture[4] = {'O', 'g', 'g', 'S'};
    const std::size_t given = count;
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
            // countChains() looks through a damaged page again itself.
            if (_countingChains && !countBeginning()) return given - count;
            _page.clear();
            _stage = Stage::SYNC;
            _need = 4;
        }
    }
    return given;
}

bool OggPageFilter::countBeginning() {
    if (!seal(_page)) return false;
    if (beginsVorbis(_page)) ++_chains;
    return true;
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
