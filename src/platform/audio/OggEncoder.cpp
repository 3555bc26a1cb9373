/*
 * Turns interleaved float samples into a complete Ogg Vorbis stream held in memory. Samples enter
 * the analysis state in chunks, Drain moves the finished blocks as packets into the Ogg stream,
 * and AppendPage copies out the pages. The three header packets must go in before any audio, and
 * the zero-length write must come before the last drain and flush.
 */
#include "platform/audio/OggEncoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace Engine::Audio {
namespace {

// Frames handed to the encoder per call.
constexpr int CHUNK_FRAMES = 4096;

void AppendPage(std::vector<uint8_t>& out, const ogg_page& page)
{
    // The page only points into memory the stream owns and reuses, so both parts are copied at
    // once.
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// Moves every finished block into the stream and every full page into `out`.
void Drain(vorbis_dsp_state& dsp, vorbis_block& block, ogg_stream_state& stream, std::vector<uint8_t>& out)
{
    ogg_packet packet;
    ogg_page page;
    // The encoder buffers its input, so one chunk may yield no block or several.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
            ogg_stream_packetin(&stream, &packet);
            while (ogg_stream_pageout(&stream, &page) != 0) AppendPage(out, page);
        }
    }
}

} // namespace

std::vector<uint8_t> EncodeOggVorbis(std::span<const float> samples, int channels, int sampleRate, float quality,
                                     std::string& error, const std::string& title)
{
    vorbis_info info;
    vorbis_info_init(&info);
    if (channels < 1 || channels > 2 ||
        vorbis_encode_init_vbr(&info, channels, sampleRate, std::clamp(quality, -0.1f, 1.0f)) != 0) {
        // Only `info` has been set up by now, so it alone needs clearing.
        vorbis_info_clear(&info);
        error = "the encoder does not take this channel count or rate";
        return {};
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    if (!title.empty()) vorbis_comment_add_tag(&comment, "TITLE", title.c_str());
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);

    std::vector<uint8_t> out;
    ogg_packet identification, comments, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &identification, &comments, &codebooks);
    ogg_stream_packetin(&stream, &identification);
    ogg_stream_packetin(&stream, &comments);
    ogg_stream_packetin(&stream, &codebooks);
    // The headers end on a page of their own, as decoders expect.
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);

    // Division drops an incomplete last frame: 9 stereo samples give 4 frames.
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    for (size_t at = 0; at < frames; at += CHUNK_FRAMES) {
        // 10000 frames go in as 4096, 4096 and 1808. The count is never 0 here, which would end
        // the stream early.
        const int count = static_cast<int>(std::min<size_t>(CHUNK_FRAMES, frames - at));
        float** buffer = vorbis_analysis_buffer(&dsp, count);
        for (int i = 0; i < count; ++i)
            for (int c = 0; c < channels; ++c) buffer[c][i] = samples[(at + i) * channels + c];
        vorbis_analysis_wrote(&dsp, count);
        Drain(dsp, block, stream, out);
    }
    vorbis_analysis_wrote(&dsp, 0); // end of stream: the last page carries the exact length
    Drain(dsp, block, stream, out);
    while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);

    // The block and analysis state refer to `info`, so it is cleared last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

} // namespace Engine::Audio
