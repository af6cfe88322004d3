/*
 * Encodes stereo samples into a complete Ogg Vorbis stream held in memory. The three header
 * packets go out first, then the samples are fed to libvorbis in chunks, and after each chunk a
 * drain step moves finished blocks through analysis and bitrate management into Ogg packets and
 * pages. One Encoder object holds the library state that these steps share and releases it on
 * return or throw. A zero-length write ends the input, after which the last blocks and pages are
 * collected.
 */
#include "tools/assetgen/VorbisWriter.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <stdexcept>

namespace assetgen {

namespace {

// libvorbis keeps its state in C structs that must be cleared in reverse order whatever happens.
struct Encoder {
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};
    // Each flag records that its init call has run, so a throw part way through setup clears only
    // what exists. The info and comment structs need no flag because the constructor sets them up.
    bool dspReady = false, blockReady = false, streamReady = false;

    Encoder() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~Encoder() {
        if (streamReady) ogg_stream_clear(&stream);
        if (blockReady) vorbis_block_clear(&block);
        if (dspReady) vorbis_dsp_clear(&dsp);
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    // A copy would hold the same library pointers, and both destructors would release them.
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
};

void appendPage(Bytes& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

} // namespace

Bytes encodeVorbis(const StereoBuffer& samples, double quality, std::uint32_t serialNumber, int channels) {
    if (channels != 1 && channels != 2)
        throw std::invalid_argument("assetgen: Vorbis takes one or two channels");
    Encoder e;
    if (vorbis_encode_init_vbr(&e.info, channels, kSampleRate, static_cast<float>(quality)) != 0)
        throw std::runtime_error("assetgen: Vorbis encoder refused its settings");
    vorbis_comment_add_tag(&e.comment, "ENCODER", "assetgen");
    if (vorbis_analysis_init(&e.dsp, &e.info) != 0)
        throw std::runtime_error("assetgen: Vorbis analysis failed");
    e.dspReady = true;
    vorbis_block_init(&e.dsp, &e.block);
    e.blockReady = true;
    ogg_stream_init(&e.stream, static_cast<int>(serialNumber));
    e.streamReady = true;

    Bytes out;
    ogg_packet identification, comments, codebooks;
    vorbis_analysis_headerout(&e.dsp, &e.comment, &identification, &comments, &codebooks);
    ogg_stream_packetin(&e.stream, &identification);
    ogg_stream_packetin(&e.stream, &comments);
    ogg_stream_packetin(&e.stream, &codebooks);
    ogg_page page;
    // The headers get pages of their own, so audio starts on a fresh page as decoders expect.
    while (ogg_stream_flush(&e.stream, &page) != 0)
        appendPage(out, page);

    // Runs until libvorbis needs more input. One chunk may yield no block or several, and pageout
    // hands over a page only once enough data has gathered, so leftovers wait in the stream for a
    // later call.
    auto drain = [&] {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
            // The packet argument is null because packets come from the bitrate management calls
            // below.
            vorbis_analysis(&e.block, nullptr);
            vorbis_bitrate_addblock(&e.block);
            while (vorbis_bitrate_flushpacket(&e.dsp, &packet) == 1) {
                ogg_stream_packetin(&e.stream, &packet);
                while (ogg_stream_pageout(&e.stream, &page) != 0)
                    appendPage(out, page);
            }
        }
    };

    constexpr std::size_t kChunk = 4096;
    const std::vector<float>& left = samples.left();
    const std::vector<float>& right = samples.right();
    for (std::size_t done = 0; done < samples.frames(); done += kChunk) {
        // The last chunk may be shorter: 10000 frames are sent as 4096, 4096 and 1808.
        const std::size_t count = std::min(kChunk, samples.frames() - done);
        float** buffer = vorbis_analysis_buffer(&e.dsp, static_cast<int>(count));
        if (channels == 2) {
            std::copy_n(left.begin() + static_cast<std::ptrdiff_t>(done), count, buffer[0]);
            std::copy_n(right.begin() + static_cast<std::ptrdiff_t>(done), count, buffer[1]);
        } else {
            // Halving the sum keeps the mix within the range of its inputs: 1.0 and 0.5 give 0.75.
            for (std::size_t i = 0; i < count; ++i)
                buffer[0][i] = 0.5f * (left[done + i] + right[done + i]);
        }
        vorbis_analysis_wrote(&e.dsp, static_cast<int>(count));
        drain();
    }
    vorbis_analysis_wrote(&e.dsp, 0); // end of stream
    drain();
    // Unlike pageout, flush also emits a page that is only partly filled, so no packet stays
    // behind.
    while (ogg_stream_flush(&e.stream, &page) != 0)
        appendPage(out, page);
    return out;
}

} // namespace assetgen
