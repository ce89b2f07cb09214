/*
 * Turns queued paths into a sorted file list, decodes the files on up to four worker threads and
 * builds the finished assets on the thread that runs the frame handler. Each worker claims the
 * next index and puts its result into that index's slot; pump(), called in the runtime's input
 * phase, empties the slots strictly in order. finishFile() stores what is complete by itself,
 * while atlas and font descriptions wait for finishPending(), when every picture is there. The
 * slots are shared under mutex_, and the asset maps are touched by no worker. No worker runs while
 * loading_ is false, which is what lets loadQueue() rebuild the slots.
 */
#include "engine/assets/AssetManager.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/app/Engine.h"
#include "engine/core/Runtime.h"
#include "engine/files/PngDecoder.h"
#include "engine/render/RootTexture.h"
#include "engine/render/TextureAtlas.h"
#include "engine/text/BitmapFont.h"
#include "engine/text/FontRegistry.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
enum class Kind { Picture, Xml, Sound, Bytes };

// The extension alone decides, in any letter case: "Hero.PNG" is a picture, and an unknown or
// absent extension gives raw bytes. The lambda takes an unsigned char because std::tolower is
// undefined for negative values, which a plain char can hold for non-ASCII letters.
Kind kindOf(const fs::path& path) {
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  if (ext == ".png") return Kind::Picture;
  if (ext == ".xml" || ext == ".fnt" || ext == ".pex") return Kind::Xml;
  if (ext == ".ogg" || ext == ".wav" || ext == ".mp3") return Kind::Sound;
  return Kind::Bytes;
}

std::vector<std::uint8_t> readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open file");
  std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("read error");
  return data;
}
}  // namespace

// One file's result on its way from a worker through its slot to finishFile(). `kind` tells which
// of the pointers is set; an XML file fills both xml and xmlText, since atlases and fonts are
// later built from the text.
struct AssetManager::Decoded {
  fs::path path;
  std::string name;
  Kind kind;
  std::shared_ptr<Bitmap> picture;
  std::shared_ptr<pugi::xml_document> xml;
  std::string xmlText;
  std::shared_ptr<SoundBuffer> sound;
  std::shared_ptr<std::vector<std::uint8_t>> bytes;
};

AssetManager::AssetManager(std::string group, double scaleFactor, bool keepAtlasXml)
    : group_(std::move(group)), scaleFactor_(scaleFactor), keepAtlasXml_(keepAtlasXml) {}

AssetManager::~AssetManager() {
  // The workers and the frame handler both use `this`, so they have to be gone before any member
  // is destroyed.
  joinWorkers();
  removePump();
  if (contextListener_ && Engine::current() == engine_)
    engine_->removeEventListener(EventType::CONTEXT3D_CREATE, contextListener_);
  unregisterFonts();
}

// Nothing is looked up on disk yet. A path added during a load stays queued until loadQueue() is
// called again after that load has ended.
void AssetManager::enqueue(const fs::path& fileOrFolder) {
  queue_.push_back(fileOrFolder);
  sources_.push_back(fileOrFolder);
}

std::string AssetManager::describeMissing(const std::string& name,
                                          std::initializer_list<const char*> extensions) const {
  std::string files;
  for (const char* ext : extensions) files += (files.empty() ? "'" : " or '") + name + ext + "'";
  std::string where;
  for (const fs::path& source : sources_) where += (where.empty() ? "'" : ", '") + source.string() + "'";
  return "no file " + files + " in asset group '" + group_ + "'" + (where.empty() ? "" : " (" + where + ")");
}

void AssetManager::fail(const std::string& message) {
  // Only the first failure of a load is reported; loadQueue() clears error_ and so arms this
  // again.
  if (!error_.empty()) return;
  error_ = message;
  loading_ = false;
  // No worker outlives a failed load: what they would decode is never used.
  joinWorkers();
  removePump();
  dispatchEventWith(EventType::IO_ERROR, false, error_);
}

void AssetManager::removePump() {
  // runtime_ is a raw pointer to the runtime of the last loadQueue(). It is used only while that
  // runtime is still the current one; otherwise the handler id is simply forgotten.
  if (frameHandler_ && Runtime::current() == runtime_) runtime_->removeFrameHandler(frameHandler_);
  frameHandler_ = 0;
}

void AssetManager::loadQueue() {
  if (loading_) return;
  loading_ = true;
  error_.clear();
  runtime_ = Runtime::current();
  engine_ = Engine::current();
  // Registered once per manager and kept across loads, so a device recreated long after loading is
  // still noticed. The callback only sets a flag and leaves the report to pump().
  if (engine_ && !contextListener_) {
    contextListener_ = engine_->addEventListener(EventType::CONTEXT3D_CREATE, [this](Event&) {
      restoredPending_ = true;
      ensurePump();
    });
  }

  // Resolve folders into files now; problems are reported from the next frame on.
  std::vector<fs::path> files;
  for (const fs::path& entry : queue_) {
    std::error_code ec;
    if (fs::is_directory(entry, ec)) {
      for (auto it = fs::recursive_directory_iterator(entry, ec);
           !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file()) files.push_back(it->path());
    } else if (fs::is_regular_file(entry, ec)) {
      files.push_back(entry);
    } else {
      // With several missing entries the last one is the one named, as each overwrites the
      // message.
      pendingError_ = "asset group '" + group_ + "': cannot find '" + entry.string() + "'";
    }
  }
  queue_.clear();
  // Directory iteration has no fixed order; sorting by path makes the hand-over repeatable. It
  // also settles duplicates: of a/hero.png and b/hero.png, both named "hero", the later one
  // replaces the earlier in the map.
  std::sort(files.begin(), files.end());
  total_ = files.size();
  done_ = 0;
  lastReported_ = -1;
  sizes_.clear();
  for (const fs::path& file : files) {
    std::error_code ec;
    std::uintmax_t size = fs::file_size(file, ec);
    // A size that cannot be read counts as 0 and takes nothing from the frame's budget; the
    // worker's own attempt to open the file decides whether the load fails.
    sizes_.push_back(ec ? 0 : size);
  }
  {
    std::lock_guard lock(mutex_);
    slots_.clear();
    slots_.resize(total_);
  }
  ensurePump();
  // With an entry missing no worker is started: the pump installed just above finds pendingError_
  // first and fails the load before it would wait for a slot.
  if (!pendingError_.empty()) return;

  // The path list and the counter are shared by all threads and outlive this call, so each
  // thread's lambda holds its own shared_ptr to them.
  auto list = std::make_shared<std::vector<fs::path>>(std::move(files));
  auto next = std::make_shared<std::atomic<std::size_t>>(0);
  // The workers keep the audio back end they decode with alive, whatever the app swaps in meanwhile.
  std::shared_ptr<AudioBackend> audio = AudioBackend::currentShared();
  // Half the hardware threads, between 1 and 4: 6 gives 3, 16 gives 4, and 0 (count unknown) gives
  // 1. The next line lowers this to the number of files; an empty list still starts one worker,
  // which ends at once.
  unsigned workers = std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u);
  workers = std::min<unsigned>(workers, std::max<std::size_t>(1, list->size()));
  for (unsigned i = 0; i < workers; ++i)
    threads_.emplace_back([this, list, next, audio] { worker(*list, *next, audio); });
}

void AssetManager::joinWorkers() {
  // Workers see the flag before starting another file, so the wait lasts at most for the files in
  // hand. It is reset only after the joins; left set, it would stop the next load's workers at
  // their first file.
  cancel_ = true;
  for (auto& t : threads_)
    if (t.joinable()) t.join();
  threads_.clear();
  cancel_ = false;
}

void AssetManager::worker(const std::vector<fs::path>& files, std::atomic<std::size_t>& next,
                          const std::shared_ptr<AudioBackend>& audio) {
  // The atomic increment gives each index to exactly one worker, in rising order. Hence, when a
  // worker stops at a bad file, all files before it have already been claimed and will be
  // finished.
  for (std::size_t i = next++; i < files.size() && !cancel_; i = next++) {
    auto d = std::make_unique<Decoded>();
    d->path = files[i];
    d->name = files[i].stem().string();
    d->kind = kindOf(files[i]);
    std::string error;
    try {
      std::vector<std::uint8_t> data = readFile(files[i]);
      switch (d->kind) {
        case Kind::Picture:
          d->picture = std::make_shared<Bitmap>(PngDecoder::decode(data, files[i].string()));
          break;
        case Kind::Xml: {
          d->xmlText.assign(data.begin(), data.end());
          d->xml = std::make_shared<pugi::xml_document>();
          pugi::xml_parse_result r = d->xml->load_buffer(d->xmlText.data(), d->xmlText.size());
          if (!r) throw std::runtime_error(std::string("malformed XML: ") + r.description());
          break;
        }
        case Kind::Sound:
          d->sound = audio->decode(data, files[i].string());
          break;
        case Kind::Bytes:
          d->bytes = std::make_shared<std::vector<std::uint8_t>>(std::move(data));
          break;
      }
    } catch (const std::exception& e) {
      // An exception leaving a thread function would terminate the process, so it becomes text in
      // the slot, and pump() raises it as the load's failure.
      error = "asset group '" + group_ + "': cannot load '" + files[i].string() + "': " + e.what();
    }
    std::lock_guard lock(mutex_);
    Slot& slot = slots_[i];
    slot.finished = true;
    if (error.empty())
      slot.decoded = std::move(d);
    else
      slot.error = std::move(error);
    workerDone_.notify_all();
    // The load ends at this file; nothing after it will be handed over.
    if (!slot.error.empty()) return;
  }
}

void AssetManager::ensurePump() {
  // At most one handler is installed. Before the first loadQueue() there is no runtime to attach
  // to; a pending restore notice then waits for the pump of that load.
  if (frameHandler_ || !runtime_) return;
  frameHandler_ = runtime_->addFrameHandler(Runtime::Phase::Input, [this](double) { pump(); });
}

void AssetManager::pump() {
  // Comes before the loading_ check because the pump may have been installed for this notice
  // alone; it then removes itself just below.
  if (restoredPending_) {
    restoredPending_ = false;
    dispatchEventWith(EventType::TEXTURES_RESTORED);
  }
  if (!loading_) {
    removePump();
    return;
  }
  if (!pendingError_.empty()) {
    std::string message = std::move(pendingError_);
    // A moved-from string has no guaranteed content, and loadQueue() tests this one for emptiness
    // before starting workers.
    pendingError_.clear();
    fail(message);
    return;
  }

  // Files are handed over in name order, as many per frame as fit in the frame's share of bytes (at
  // least one), each waited for if its worker is not done yet. The workers run ahead in parallel, so
  // the wait is short; in exchange a load takes the same frames on every run and every machine.
  // A failure is reported after the try: an "ioError" listener may throw, and that must leave pump().
  std::string failure;
  try {
    std::uintmax_t budget = FRAME_BYTES;
    bool first = true;
    // With the budget of 1 MiB (1048576 bytes) and files of 700, 300 and 100 KiB, the first leaves
    // 331776 bytes, the second (307200) fits and leaves 24576, and the third (102400) waits for
    // the next frame. A 3 MiB file is taken when it comes first and brings the budget to 0.
    while (done_ < total_ && (first || sizes_[done_] <= budget)) {
      std::unique_ptr<Decoded> decoded;
      std::string error;
      {
        std::unique_lock lock(mutex_);
        // This cannot wait forever: indices are claimed in order, so a slot left unclaimed after a
        // failure lies behind the failed one, where the loop breaks off.
        workerDone_.wait(lock, [this] { return slots_[done_].finished; });
        // The result is moved out under the lock, but the asset is built after its release, so
        // workers can deliver meanwhile.
        decoded = std::move(slots_[done_].decoded);
        error = slots_[done_].error;
      }
      if (!error.empty()) {
        failure = std::move(error);
        break;
      }
      finishFile(*decoded);
      budget -= std::min(budget, sizes_[done_]);
      first = false;
      ++done_;
    }
    // Inside the try, so that an atlas or font without its picture ends in "ioError" and progress
    // 1 is never sent.
    if (failure.empty() && done_ == total_) finishPending();
  } catch (const std::exception& e) {
    failure = "asset group '" + group_ + "': " + e.what();
  }
  if (!failure.empty()) {
    fail(failure);
    return;
  }

  // Progress 1 is reported once everything, atlases and fonts included, is ready.
  double progress = total_ == 0 ? 1.0 : static_cast<double>(done_) / static_cast<double>(total_);
  if (progress == lastReported_) return;
  lastReported_ = progress;
  bool complete = progress >= 1.0;
  if (complete) {
    // The load is closed before the events go out, so a listener may call loadQueue() for the next
    // one.
    loading_ = false;
    joinWorkers();
    removePump();
  }
  // Listeners may drop this manager: keep it until the dispatches return.
  auto keep = weak_from_this().lock();
  dispatchEventWith(EventType::PROGRESS, false, progress);
  if (complete) dispatchEventWith(EventType::COMPLETE);
}

void AssetManager::finishFile(Decoded& d) {
  switch (d.kind) {
    case Kind::Picture:
      // Once uploaded, the pixels are read again from the file only after a lost device.
      textures_[d.name] = std::make_shared<RootTexture>(std::move(d.picture), scaleFactor_, RenderBackend::current(),
                                                        RootTexture::fromFile(d.path.string()));
      break;
    case Kind::Xml: {
      // The root element decides, not the extension. Other documents are available from getXml()
      // at once.
      std::string root = d.xml->document_element().name();
      if (root == "TextureAtlas" || root == "font")
        pendingXml_.push_back({d.name, d.path.string(), std::move(d.xmlText), d.xml, root == "font"});
      else
        xmls_[d.name] = d.xml;
      break;
    }
    case Kind::Sound:
      sounds_[d.name] = std::move(d.sound);
      break;
    case Kind::Bytes:
      bytes_[d.name] = std::move(d.bytes);
      break;
  }
}

void AssetManager::finishPending() {
  // Atlases first, so that a font page may be an atlas region.
  std::stable_sort(pendingXml_.begin(), pendingXml_.end(),
                   [](const PendingXml& a, const PendingXml& b) { return !a.isFont && b.isFont; });
  for (PendingXml& p : pendingXml_) {
    if (!p.isFont) {
      const std::string imagePath = TextureAtlas::imagePathOf(p.text, p.source);
      // Only the stem counts: "img/ui.png" is looked up as "ui", among all textures this manager
      // holds.
      std::string image = fs::path(imagePath).stem().string();
      auto texture = textures_.find(image);
      if (texture == textures_.end())
        throw std::runtime_error("atlas '" + p.source + "' names the picture '" + image +
                                 "', but the file '" +
                                 (fs::path(p.source).parent_path() / imagePath).string() + "' is missing");
      auto atlas = std::make_shared<TextureAtlas>(texture->second, p.text, p.source);
      // The atlas picture itself is only reached through its regions.
      textures_.erase(texture);
      atlases_[p.name] = atlas;
      // Must follow the erase: a region bearing the picture's own name would otherwise be removed
      // with it.
      for (const std::string& region : atlas->getNames()) textures_[region] = atlas->getTexture(region);
      if (keepAtlasXml_) xmls_[p.name] = p.doc;
    } else {
      const std::string pageFile = BitmapFont::pageFileOf(p.text, p.source);
      std::string page = fs::path(pageFile).stem().string();
      auto texture = textures_.find(page);
      if (texture == textures_.end())
        throw std::runtime_error("font '" + p.source + "' names the page '" + page + "', but the file '" +
                                 (fs::path(p.source).parent_path() / pageFile).string() + "' is missing");
      // Unlike an atlas picture, the page stays in textures_ under its own name.
      auto font = std::make_shared<BitmapFont>(texture->second, p.text, p.source);
      FontRegistry::registerFont(font, font->name());
      fonts_.push_back(font);
    }
  }
  pendingXml_.clear();
}

void AssetManager::unregisterFonts() {
  // Another font may have been registered under the same name since; that one must stay.
  for (const auto& font : fonts_)
    if (FontRegistry::get(font->name()) == font) FontRegistry::unregisterFont(font->name());
  fonts_.clear();
}

std::vector<std::string> AssetManager::getFontNames() const {
  std::vector<std::string> names;
  for (const auto& f : fonts_) names.push_back(f->name());
  return names;
}

// Null for an unknown name. During a load plain pictures appear as they are handed over, atlas
// regions only at its end.
std::shared_ptr<Texture> AssetManager::getTexture(const std::string& name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<Texture>> AssetManager::getTextures(const std::string& prefix) const {
  std::vector<std::shared_ptr<Texture>> out;
  // The map is sorted, so names with a common prefix are neighbours and the walk ends at the first
  // mismatch. The order is by character: "run_10" comes before "run_2".
  for (auto it = textures_.lower_bound(prefix); it != textures_.end() && it->first.starts_with(prefix); ++it)
    out.push_back(it->second);
  return out;
}

std::vector<std::string> AssetManager::getTextureNames(const std::string& prefix) const {
  std::vector<std::string> out;
  for (auto it = textures_.lower_bound(prefix); it != textures_.end() && it->first.starts_with(prefix); ++it)
    out.push_back(it->first);
  return out;
}

std::shared_ptr<TextureAtlas> AssetManager::getTextureAtlas(const std::string& name) const {
  auto it = atlases_.find(name);
  return it == atlases_.end() ? nullptr : it->second;
}

std::shared_ptr<SoundBuffer> AssetManager::getSound(const std::string& name) const {
  auto it = sounds_.find(name);
  return it == sounds_.end() ? nullptr : it->second;
}

std::shared_ptr<pugi::xml_document> AssetManager::getXml(const std::string& name) const {
  auto it = xmls_.find(name);
  return it == xmls_.end() ? nullptr : it->second;
}

std::shared_ptr<const std::vector<std::uint8_t>> AssetManager::getByteArray(const std::string& name) const {
  auto it = bytes_.find(name);
  return it == bytes_.end() ? nullptr : it->second;
}

// An unknown name is ignored. The texture itself lives on while anyone else holds a shared_ptr to
// it.
void AssetManager::removeTexture(const std::string& name) { textures_.erase(name); }

void AssetManager::purge() {
  // Has to come first: a running worker would still write into the slots cleared below.
  joinWorkers();
  loading_ = false;
  removePump();
  unregisterFonts();
  textures_.clear();
  atlases_.clear();
  sounds_.clear();
  xmls_.clear();
  bytes_.clear();
  pendingXml_.clear();
  std::lock_guard lock(mutex_);
  slots_.clear();
}

void AssetManager::notifyTexturesRestored() {
  restoredPending_ = true;
  ensurePump();
}

}  // namespace engine
