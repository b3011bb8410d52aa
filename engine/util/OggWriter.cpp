/*
 * Feeds float samples to the Vorbis encoder in fixed steps and gathers the finished Ogg pages in a
 * byte vector. encode sets up the encoder, writes the header packets, then alternates between
 * handing over samples and draining packets into pages until a page marked as the end of the
 * stream comes out. encodeInterleaved splits its input into one plane per channel and goes through
 * encode.
 */
#include "util/OggWriter.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include <vorbis/vorbisenc.h>

namespace OggWriter {

std::vector<uint8_t> encode(const std::vector<const std::vector<float>*>& channels, const Options& options)
{
    const int count = int(channels.size());
    if (count < 1 || count > 2) throw std::runtime_error("Ogg writer: 1 or 2 channels, not " + std::to_string(count));
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, count, options.rate, options.quality) != 0) {
        vorbis_info_clear(&vi);
        throw std::runtime_error("Ogg writer: the Vorbis encoder refused its settings");
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    if (!options.encoderTag.empty()) vorbis_comment_add_tag(&vc, "ENCODER", options.encoderTag.c_str());
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // The mask clears the top bit so that the cast to int is never negative: 0x80000001 becomes 1.
    ogg_stream_init(&os, int(options.serial & 0x7fffffff));

    std::vector<uint8_t> out;
    auto put = [&](const ogg_page& og) {
        out.insert(out.end(), og.header, og.header + og.header_len);
        out.insert(out.end(), og.body, og.body + og.body_len);
    };
    ogg_packet header, comm, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comm, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comm);
    ogg_stream_packetin(&os, &code);
    // Flushing pushes the headers out without waiting for a full page, so audio data starts on a
    // page of its own, as Vorbis in Ogg requires.
    ogg_page og;
    while (ogg_stream_flush(&os, &og)) put(og);

    // The first channel sets the length; the stream's bytes depend on the chunking, so it stays
    // fixed for files that must come out the same every run.
    const size_t total = channels[0]->size();
    const size_t chunk = 4096;
    size_t pos = 0;
    bool eos = false;
    while (!eos) {
        // With 10000 samples the steps are 4096, 4096 and 1808, then 0.
        const size_t n = std::min(chunk, total - pos);
        if (n == 0) {
            // Zero samples tells the encoder that the input has ended. It then marks its last
            // packet, which sets the end flag on the final page; the outer loop has no other way
            // out.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            for (int c = 0; c < count; ++c) {
                const std::vector<float>& s = *channels[size_t(c)];
                if (pos + n <= s.size()) {
                    std::memcpy(buf[c], s.data() + pos, n * sizeof(float));
                } else {
                    // Past a channel's own end the samples are zeros: a second channel of 5000
                    // gives 904 samples to the second step and silence after that. One longer than
                    // the first is cut at total.
                    for (size_t i = 0; i < n; ++i) buf[c][i] = pos + i < s.size() ? s[pos + i] : 0.0f;
                }
            }
            vorbis_analysis_wrote(&vd, int(n));
            pos += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            // No packet is taken here, since the block goes through bitrate management and comes
            // out of vorbis_bitrate_flushpacket.
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (!eos) {
                    if (ogg_stream_pageout(&os, &og) == 0) break;
                    put(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    // Cleared last because the encoder state set up from it refers to it.
    vorbis_info_clear(&vi);
    return out;
}

std::vector<uint8_t> encodeInterleaved(const std::vector<float>& samples, int channels, const Options& options)
{
    if (channels < 1 || channels > 2) throw std::runtime_error("Ogg writer: 1 or 2 channels");
    auto planes = std::vector<std::vector<float>>(size_t(channels));
    // The division drops an incomplete last frame: 7 stereo samples make 3 frames.
    const size_t frames = samples.size() / size_t(channels);
    for (auto& p : planes) p.resize(frames);
    for (size_t i = 0; i < frames; ++i)
        for (size_t c = 0; c < size_t(channels); ++c) planes[c][i] = samples[i * size_t(channels) + c];
    std::vector<const std::vector<float>*> refs;
    for (const auto& p : planes) refs.push_back(&p);
    return encode(refs, options);
}

}  // namespace OggWriter
