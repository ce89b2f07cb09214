#pragma once

#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// One Ogg Vorbis file in memory, opened with libvorbisfile. Each stream has its own decoder state, so
// streams may be decoded on several threads at once. The bytes must outlive the stream.
class VorbisStream {
public:
  // Checks the pages first (checkOggPages); throws std::runtime_error naming `source`.
  VorbisStream(const std::vector<std::uint8_t>& bytes, std::string source);
  ~VorbisStream();
  VorbisStream(const VorbisStream&) = delete;
  VorbisStream& operator=(const VorbisStream&) = delete;

  int rate() const { return rate_; }
  int channels() const { return channels_; }
  double lengthMs();
  // Every sample, 16-bit signed in the machine's byte order, channels interleaved.
  std::vector<std::int16_t> decodeAll();

  // Where libvorbisfile's reads have got to.
  struct Memory {
    const std::vector<std::uint8_t>* bytes;
    std::size_t at = 0;
  };

private:
  [[noreturn]] void refuse(const std::string& what) const;

  Memory memory_;
  std::string source_;
  OggVorbis_File file_{};
  int rate_ = 0;
  int channels_ = 0;
};

}  // namespace engine
