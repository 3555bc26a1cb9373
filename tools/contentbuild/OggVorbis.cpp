#include "OggVorbis.h"

#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace ZP::Tools {

namespace {

void Append(std::vector<uint8_t>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

struct MemoryFile {
    const std::vector<uint8_t>* Bytes;
    size_t At = 0;
};

size_t Read(void* target, size_t size, size_t count, void* source)
{
    auto* file = static_cast<MemoryFile*>(source);
    const size_t wanted = size * count;
    const size_t left = file->Bytes->size() - file->At;
    const size_t n = std::min(wanted, left);
    std::memcpy(target, file->Bytes->data() + file->At, n);
    file->At += n;
    return size ? n / size : 0;
}

int Seek(void* source, ogg_int64_t offset, int whence)
{
    auto* file = static_cast<MemoryFile*>(source);
    long long base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<long long>(file->At) : static_cast<long long>(file->Bytes->size());
    const long long target = base + offset;
    if (target < 0 || target > static_cast<long long>(file->Bytes->size())) return -1;
    file->At = static_cast<size_t>(target);
    return 0;
}

long Tell(void* source) { return static_cast<long>(static_cast<MemoryFile*>(source)->At); }

} // namespace

std::vector<uint8_t> EncodeOggVorbis(const StereoBuffer& buffer, float quality, const std::string& title)
{
    vorbis_info info;
    vorbis_info_init(&info);
    std::vector<uint8_t> out;
    if (vorbis_encode_init_vbr(&info, 2, SAMPLE_RATE, quality) != 0) {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "TITLE", title.c_str());
    vorbis_comment_add_tag(&comment, "ENCODER", "zapatilo content build");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // The stream serial comes from the title, so a render is byte-for-byte repeatable.
    uint32_t serial = 2166136261u;
    for (char c : title) serial = (serial ^ static_cast<uint8_t>(c)) * 16777619u;
    ogg_stream_init(&stream, static_cast<int>(serial & 0x7fffffff));

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) Append(out, page);

    const size_t chunk = 4096;
    size_t at = 0;
    bool done = false;
    while (!done) {
        const size_t n = std::min(chunk, buffer.Frames() - at);
        if (n == 0) vorbis_analysis_wrote(&dsp, 0);
        else {
            float** channels = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            std::copy(buffer.Left.begin() + static_cast<long>(at), buffer.Left.begin() + static_cast<long>(at + n), channels[0]);
            std::copy(buffer.Right.begin() + static_cast<long>(at), buffer.Right.begin() + static_cast<long>(at + n), channels[1]);
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            at += n;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    Append(out, page);
                    if (ogg_page_eos(&page)) done = true;
                }
            }
        }
        if (n == 0) done = true;
    }
    while (ogg_stream_flush(&stream, &page) != 0) Append(out, page);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::optional<StereoBuffer> DecodeOggVorbis(const std::vector<uint8_t>& bytes, std::string& error)
{
    MemoryFile file{&bytes, 0};
    OggVorbis_File vf;
    ov_callbacks callbacks{Read, Seek, nullptr, Tell};
    if (ov_open_callbacks(&file, &vf, nullptr, 0, callbacks) != 0) {
        error = "not an Ogg Vorbis stream";
        return std::nullopt;
    }
    const vorbis_info* info = ov_info(&vf, -1);
    if (!info || info->channels != 2 || info->rate != SAMPLE_RATE) {
        error = "not stereo at 48 kHz";
        ov_clear(&vf);
        return std::nullopt;
    }
    StereoBuffer out;
    const ogg_int64_t total = ov_pcm_total(&vf, -1);
    if (total > 0) {
        out.Left.reserve(static_cast<size_t>(total));
        out.Right.reserve(static_cast<size_t>(total));
    }
    int section = 0;
    while (true) {
        float** pcm = nullptr;
        const long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n < 0) {
            error = "corrupt Vorbis data";
            ov_clear(&vf);
            return std::nullopt;
        }
        if (n == 0) break;
        out.Left.insert(out.Left.end(), pcm[0], pcm[0] + n);
        out.Right.insert(out.Right.end(), pcm[1], pcm[1] + n);
    }
    ov_clear(&vf);
    return out;
}

} // namespace ZP::Tools
