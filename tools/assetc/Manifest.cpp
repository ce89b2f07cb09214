/*
 * Compares the resources a manifest file lists with the keys of what was built. Each entry becomes
 * a string key on construction, and missing looks these up among the built keys, after folding
 * numbered frames into frame sets and indexing textures by name.
 */
#include "Manifest.h"

#include <map>
#include <regex>

namespace assetc {

namespace {

std::string keyOf(const ManifestFile::Entry& e) {
  switch (e.kind) {
    case ManifestFile::Kind::Texture: return "texture:" + e.group + ":" + e.name;
    case ManifestFile::Kind::Frames: return "frames:" + e.group + ":" + e.atlas + ":" + e.name;
    case ManifestFile::Kind::Single: return "single:" + e.name;
    case ManifestFile::Kind::Font: return "font:" + e.name;
    case ManifestFile::Kind::Sound: return "sound:" + e.name;
    case ManifestFile::Kind::Data: return "data:" + e.name;
  }
  return {};
}

}  // namespace

Manifest::Manifest(ManifestFile file) : file_(std::move(file)) {
  // keys_ runs parallel to the file's entries; missing uses one index for both.
  for (const auto& e : file_.entries()) keys_.push_back(keyOf(e));
}

Manifest Manifest::read(const std::filesystem::path& file, const std::string& shownAs) {
  return Manifest(ManifestFile::read(file, shownAs));
}

std::vector<std::string> Manifest::missing(const std::set<std::string>& built,
                                           std::vector<std::string>& misplaced) const {
  // Frame sets are built as "framed:<Group>:<atlas>:<frame name>"; a set exists once one
  // frame has the prefix and four digits.
  std::set<std::string> frameSets;
  std::map<std::string, std::string> textureGroup;
  static const std::regex framed("framed:([^:]+):([^:]+):(.*)[0-9]{4}");
  static const std::regex texture("texture:([^:]+):(.*)");
  std::smatch m;
  for (const auto& key : built) {
    // "framed:Battle:units:walk_0001" yields "frames:Battle:units:walk_", the form keyOf gives a
    // frame set.
    if (std::regex_match(key, m, framed))
      frameSets.insert("frames:" + m[1].str() + ":" + m[2].str() + ":" + m[3].str());
    // emplace keeps the first group for a name, and built is sorted, so that is the alphabetically
    // first.
    if (std::regex_match(key, m, texture)) textureGroup.emplace(m[2].str(), m[1].str());
  }
  std::vector<std::string> out;
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    const std::string& key = keys_[i];
    if (built.count(key) || frameSets.count(key)) continue;
    out.push_back(key);
    const ManifestFile::Entry& e = file_.entries()[i];
    if (e.kind != ManifestFile::Kind::Texture) continue;
    // A misplaced texture is also in the returned list; this only adds a message saying where it
    // was found.
    if (auto it = textureGroup.find(e.name); it != textureGroup.end())
      misplaced.push_back("'" + e.name + "' is built in group " + it->second + ", the game looks for it in " +
                          e.group);
  }
  return out;
}

}  // namespace assetc
