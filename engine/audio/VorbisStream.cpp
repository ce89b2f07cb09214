/*
 * Lets libvorbisfile read an Ogg Vorbis file straight from memory, through callbacks that move a
 * cursor over the caller's bytes. The pages are checked before the library sees them, and the rate
 * and channel count found at opening are what each decoded block must match. Decoding appends
 * block by block to one vector, up to a fixed number of samples.
 */
#include "engine/audio/VorbisStream.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

#include "engine/audio/OggPages.h"

namespace engine {

namespace {
// A sound the asset build could ship is a few minutes at most; a header may claim anything.
constexpr std::size_t MAX_SAMPLES = std::size_t{48000} * 2 * 600;

using MemoryFile = VorbisStream::Memory;

// Follows fread: returns whole items, and 0 at the end. The subtraction cannot wrap, because
// seekMem keeps `at` within the size.
size_t readMem(void* out, size_t size, size_t count, void* src) {
  auto* f = static_cast<MemoryFile*>(src);
  size_t want = size * count;
  size_t n = std::min(want, f->bytes->size() - f->at);
  if (n > 0) std::memcpy(out, f->bytes->data() + f->at, n);
  f->at += n;
  return size ? n / size : 0;
}

// A target equal to the size is allowed, as the library seeks to the end to learn the length. A
// refused seek leaves the cursor where it was.
int seekMem(void* src, ogg_int64_t offset, int whence) {
  auto* f = static_cast<MemoryFile*>(src);
  ogg_int64_t base = whence == SEEK_SET   ? 0
                     : whence == SEEK_CUR ? static_cast<ogg_int64_t>(f->at)
                                          : static_cast<ogg_int64_t>(f->bytes->size());
  ogg_int64_t to = base + offset;
  if (to < 0 || to > static_cast<ogg_int64_t>(f->bytes->size())) return -1;
  f->at = static_cast<std::size_t>(to);
  return 0;
}

long tellMem(void* src) { return static_cast<long>(static_cast<MemoryFile*>(src)->at); }
}  // namespace

VorbisStream::VorbisStream(const std::vector<std::uint8_t>& bytes, std::string source)
    : memory_{&bytes}, source_(std::move(source)) {
  checkOggPages(bytes, source_);
  // There is no close callback, since the bytes belong to the caller. The library keeps the
  // address of memory_, so this object must stay in place.
  ov_callbacks callbacks{readMem, seekMem, nullptr, tellMem};
  if (ov_open_callbacks(&memory_, &file_, nullptr, 0, callbacks) != 0) {
    file_ = {};
    memory_.bytes = nullptr;
    refuse("not an OGG Vorbis file");
  }
  const vorbis_info* info = ov_info(&file_, -1);
  if (!info || info->channels < 1 || info->channels > 8 || info->rate < 1000 || info->rate > 192000) {
    // A constructor that throws gets no destructor call, so the opened decoder is freed here.
    ov_clear(&file_);
    memory_.bytes = nullptr;
    refuse("unplayable channels or rate");
  }
  rate_ = static_cast<int>(info->rate);
  channels_ = info->channels;
}

VorbisStream::~VorbisStream() {
  if (memory_.bytes) ov_clear(&file_);
}

void VorbisStream::refuse(const std::string& what) const {
  throw std::runtime_error("cannot decode sound '" + source_ + "': " + what);
}

double VorbisStream::lengthMs() {
  double seconds = ov_time_total(&file_, -1);
  if (seconds < 0) refuse("unreadable length");
  return seconds * 1000.0;
}

std::vector<std::int16_t> VorbisStream::decodeAll() {
  std::vector<std::int16_t> samples;
  ogg_int64_t frames = ov_pcm_total(&file_, -1);
  // The claimed length only sizes the reservation; one above the limit reserves nothing and leaves
  // the decision to the check in the loop.
  if (frames > 0 && static_cast<std::uint64_t>(frames) * static_cast<std::uint64_t>(channels_) <= MAX_SAMPLES)
    samples.reserve(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels_));
  const int bigEndian = std::endian::native == std::endian::big ? 1 : 0;
  char buffer[16384];
  int section = 0;
  for (;;) {
    long got = ov_read(&file_, buffer, sizeof buffer, bigEndian, 2, 1, &section);
    if (got == 0) break;
    if (got == OV_HOLE) continue;  // a gap in the data: vorbisfile goes on after it
    if (got < 0) refuse("damaged audio data");
    // A change of layout between chained streams would mix two formats in one buffer.
    const vorbis_info* info = ov_info(&file_, -1);
    if (!info || info->channels != channels_ || info->rate != rate_) refuse("the stream changes its format");
    // Tested before the vector grows. The 57,600,000 samples allowed are ten minutes of stereo at
    // 48000 Hz, but only 2.5 minutes of eight channels.
    if (samples.size() + static_cast<std::size_t>(got) / 2 > MAX_SAMPLES)
      refuse("longer than any sound we play");
    const std::size_t at = samples.size();
    samples.resize(at + static_cast<std::size_t>(got) / 2);
    std::memcpy(samples.data() + at, buffer, static_cast<std::size_t>(got) / 2 * 2);
  }
  return samples;
}

}  // namespace engine
