/*
 * Turns PCM samples into an Ogg Vorbis file held in memory, and decodes such a file again to
 * measure its peak. Encoding is a chain: chunks of samples become analysis blocks, blocks become
 * packets, packets fill pages, and the pages are appended to the result.
 */
#include "OggEncoder.h"

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <stdexcept>

namespace assetc {

namespace {

// The page points into storage owned by the ogg stream, which later calls may reuse, so its bytes
// are copied at once.
void appendPage(std::vector<std::uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

struct MemoryStream {
  const std::vector<std::uint8_t>* data;
  std::size_t pos = 0;
};

// Follows fread for libvorbisfile: pos never passes the end, so the subtraction cannot wrap, and a
// return of 0 marks the end of the stream.
std::size_t readMemory(void* ptr, std::size_t size, std::size_t count, void* source) {
  auto* m = static_cast<MemoryStream*>(source);
  const std::size_t n = std::min(size * count, m->data->size() - m->pos);
  std::memcpy(ptr, m->data->data() + m->pos, n);
  m->pos += n;
  return size ? n / size : 0;
}

}  // namespace

double OggEncoder::decodedPeak(const std::vector<std::uint8_t>& ogg) {
  MemoryStream stream{&ogg};
  OggVorbis_File vf;
  // With no seek callback the stream is read once from front to back; with no close callback the
  // bytes stay the caller's.
  ov_callbacks callbacks{readMemory, nullptr, nullptr, nullptr};
  if (ov_open_callbacks(&stream, &vf, nullptr, 0, callbacks) != 0)
    throw std::runtime_error("libvorbisfile cannot read back an encoded stream");
  double peak = 0;
  float** pcm = nullptr;
  int section = 0;
  for (;;) {
    const long n = ov_read_float(&vf, &pcm, 4096, &section);
    if (n <= 0) break;
    for (int c = 0; c < ov_info(&vf, -1)->channels; ++c)
      for (long i = 0; i < n; ++i) peak = std::max(peak, static_cast<double>(std::abs(pcm[c][i])));
  }
  ov_clear(&vf);
  return peak;
}

std::vector<std::uint8_t> OggEncoder::encode(const Pcm& pcm, float quality, std::uint32_t serial,
                                             const std::string& title) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, pcm.channels, Pcm::kRate, quality) != 0) {
    vorbis_info_clear(&vi);
    throw std::runtime_error("libvorbisenc refuses the encoder settings");
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "TITLE", title.c_str());
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  // The mask keeps the serial non-negative as an int: 0x80000001 becomes 1.
  ogg_stream_init(&os, static_cast<int>(serial & 0x7fffffff));

  std::vector<std::uint8_t> out;
  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  ogg_page page;
  // The headers stand on pages of their own, as players expect.
  while (ogg_stream_flush(&os, &page) != 0) appendPage(out, page);

  const std::size_t frames = pcm.frames();
  constexpr std::size_t kChunk = 4096;
  std::size_t done = 0;
  bool ended = false;
  // 10000 frames go in as 4096, 4096 and 1808, then a pass with count 0 tells the encoder that the
  // input has ended.
  while (!ended) {
    const std::size_t count = std::min(kChunk, frames - done);
    if (count == 0) {
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(count));
      // Interleaved samples are spread over one array per channel: in stereo, frame 5 comes from
      // samples[10] and samples[11].
      for (std::size_t i = 0; i < count; ++i)
        for (int c = 0; c < pcm.channels; ++c) buffer[c][i] = pcm.samples[(done + i) * pcm.channels + c];
      vorbis_analysis_wrote(&vd, static_cast<int>(count));
      done += count;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet) == 1) {
        ogg_stream_packetin(&os, &packet);
        while (ogg_stream_pageout(&os, &page) != 0) {
          appendPage(out, page);
          if (ogg_page_eos(&page)) ended = true;
        }
      }
    }
    // Full pages leave in the loop above; this flush sends a remainder that did not end the stream
    // there, and stops the loop.
    if (count == 0 && !ended) {
      while (ogg_stream_flush(&os, &page) != 0) appendPage(out, page);
      ended = true;
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

}  // namespace assetc
