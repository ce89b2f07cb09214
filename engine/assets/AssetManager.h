#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <pugixml.hpp>

#include "engine/audio/Audio.h"
#include "engine/core/EventDispatcher.h"
#include "engine/render/RenderBackend.h"

namespace engine {

class Texture;
class Runtime;
class Engine;
class TextureAtlas;
class BitmapFont;

// Loads one group of asset files: folders (with their subfolders) and single files.
// Files are read and decoded on a worker thread; textures are made, atlases and fonts
// put together, and "progress" (data: double 0..1) reported on the main thread between
// frames, never inside loadQueue(). Progress 1 means complete; "complete" follows it.
// A file that cannot be read or decoded ends the load with "ioError" (data: the
// message, naming the file and the group); nothing loaded so far is dropped.
// Assets are named by their file name without extension; an atlas also names each
// of its sub-textures; bitmap fonts are registered under their face names.
// Files are handed over to the main thread in name order, up to FRAME_BYTES of them
// per frame (at least one file), so that a load takes the same frames on every run, in
// the app as on a test's manual clock: a group of a few megabytes finishes frames later.
class AssetManager : public EventDispatcher {
public:
  // File bytes handed over per frame: enough for a screen's atlas, small enough to keep
  // the uploads of a large group from landing in one frame.
  static constexpr std::uintmax_t FRAME_BYTES = 1u << 20;

  AssetManager(std::string group, double scaleFactor, bool keepAtlasXml = false);
  ~AssetManager() override;

  const std::string& group() const { return group_; }
  double scaleFactor() const { return scaleFactor_; }

  void enqueue(const std::filesystem::path& fileOrFolder);
  void loadQueue();
  bool isLoading() const { return loading_; }
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

  std::shared_ptr<Texture> getTexture(const std::string& name) const;
  // Textures whose names start with `prefix`, in name order (atlas frames).
  std::vector<std::shared_ptr<Texture>> getTextures(const std::string& prefix) const;
  std::vector<std::string> getTextureNames(const std::string& prefix = {}) const;
  std::shared_ptr<TextureAtlas> getTextureAtlas(const std::string& name) const;
  std::shared_ptr<SoundBuffer> getSound(const std::string& name) const;
  std::shared_ptr<pugi::xml_document> getXml(const std::string& name) const;
  std::shared_ptr<const std::vector<std::uint8_t>> getByteArray(const std::string& name) const;
  std::vector<std::string> getFontNames() const;

  // For an error about an asset the game asked for and this group lacks: the file that would hold it
  // and where the group looked, e.g. "no file 'Click.ogg' or 'Click.wav' in asset group 'common'
  // ('Assets/Common')".
  std::string describeMissing(const std::string& name, std::initializer_list<const char*> extensions) const;

  // Drops a single texture (and its source pixels); the manager forgets it.
  void removeTexture(const std::string& name);
  // Frees everything and unregisters its fonts.
  void purge();

  // Called when the graphics device was lost and every texture is uploaded again:
  // reports "texturesRestored" between frames.
  void notifyTexturesRestored();

private:
  struct Decoded;
  struct PendingXml {
    std::string name;
    std::string source;
    std::string text;
    std::shared_ptr<pugi::xml_document> doc;
    bool isFont;
  };
  void pump();
  void ensurePump();
  void removePump();
  void finishFile(Decoded& file);
  void finishPending();
  void unregisterFonts();
  void fail(const std::string& message);
  void worker(const std::vector<std::filesystem::path>& files, std::atomic<std::size_t>& next,
              const std::shared_ptr<AudioBackend>& audio);
  void joinWorkers();

  std::string group_;
  double scaleFactor_;
  bool keepAtlasXml_;
  std::vector<std::filesystem::path> queue_;
  std::vector<std::filesystem::path> sources_;  // everything ever queued, for error messages

  std::vector<std::thread> threads_;
  Runtime* runtime_ = nullptr;
  Engine* engine_ = nullptr;
  ListenerId contextListener_ = 0;
  std::string pendingError_;
  double lastReported_ = -1;
  std::atomic<bool> cancel_{false};
  std::mutex mutex_;
  std::condition_variable workerDone_;
  struct Slot {
    bool finished = false;
    std::unique_ptr<Decoded> decoded;
    std::string error;
  };
  std::vector<Slot> slots_;  // guarded by mutex_: one per file, in name order
  std::vector<std::uintmax_t> sizes_;
  std::size_t total_ = 0;
  std::size_t done_ = 0;
  bool loading_ = false;
  bool restoredPending_ = false;
  std::string error_;
  ListenerId frameHandler_ = 0;

  std::map<std::string, std::shared_ptr<Texture>> textures_;
  std::map<std::string, std::shared_ptr<TextureAtlas>> atlases_;
  std::map<std::string, std::shared_ptr<SoundBuffer>> sounds_;
  std::map<std::string, std::shared_ptr<pugi::xml_document>> xmls_;
  std::map<std::string, std::shared_ptr<const std::vector<std::uint8_t>>> bytes_;
  std::vector<std::shared_ptr<BitmapFont>> fonts_;
  // Atlas and font descriptions wait for their pictures until the end of the load.
  std::vector<PendingXml> pendingXml_;
};

}  // namespace engine
