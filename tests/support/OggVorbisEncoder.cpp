#include "tests/support/OggVorbisEncoder.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace qvtest {

std::vector<std::uint8_t> encodeOggVorbis(int frames, const OggVorbisSettings& settings,
                                          const VorbisBlockFill& fill) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, settings.channels, settings.rate, settings.quality) != 0) {
        vorbis_info_clear(&info);
        throw std::invalid_argument("qvtest: the Vorbis encoder refused its settings");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, settings.serialNumber);
    std::vector<std::uint8_t> out;
    ogg_page page;
    auto append = [&] {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet id, comments, books;
    vorbis_analysis_headerout(&dsp, &comment, &id, &comments, &books);
    // libvorbis packs a comment into a buffer grown a few hundred bytes at a time, which takes minutes for
    // megabytes: a large tag's packet is written here instead.
    std::vector<unsigned char> tagged;
    if (settings.tagBytes > 0) {
        auto appendU32 = [&](std::size_t value) {
            for (int i = 0; i < 4; ++i)
                tagged.push_back(static_cast<unsigned char>(value >> (8 * i)));
        };
        const std::string vendor = "qvtest";
        std::string tag = "COVERART=";
        tag.resize(std::max(settings.tagBytes, tag.size()), 'x');
        tagged = {3, 'v', 'o', 'r', 'b', 'i', 's'};
        appendU32(vendor.size());
        tagged.insert(tagged.end(), vendor.begin(), vendor.end());
        appendU32(1);
        appendU32(tag.size());
        tagged.insert(tagged.end(), tag.begin(), tag.end());
        tagged.push_back(1); // the framing bit
        comments.packet = tagged.data();
        comments.bytes = static_cast<long>(tagged.size());
    }
    ogg_stream_packetin(&stream, &id);
    ogg_stream_packetin(&stream, &comments);
    ogg_stream_packetin(&stream, &books);
    // The headers end on a page of their own, so the audio starts on a fresh page as decoders expect.
    while (ogg_stream_flush(&stream, &page) != 0)
        append();
    auto drain = [&] {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                if (settings.pagePerPacket) {
                    while (ogg_stream_flush(&stream, &page) != 0)
                        append();
                } else {
                    while (ogg_stream_pageout(&stream, &page) != 0)
                        append();
                }
            }
        }
    };
    for (int done = 0; done < frames; done += 4096) {
        const int count = std::min(4096, frames - done);
        float** buffer = vorbis_analysis_buffer(&dsp, count);
        fill(buffer, done, count);
        vorbis_analysis_wrote(&dsp, count);
        drain();
    }
    // End of stream: the last packets, and the page that declares the stream's length.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page) != 0)
        append();
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

} // namespace qvtest
