#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "Diagnostics.h"

namespace assetc {

// One picture to render: a plain SVG file or one row of a template table.
struct PictureSource {
  std::string name;            // output name: the file stem or the row's `name`
  std::string group;           // bucketed group ("Common" ... "Game"); empty for a single picture
  std::string atlas;           // named atlas ("LoadingCircle", "Flags"); empty for the group's own atlases
  std::string single;          // single pictures: the PNG's path in the Assets tree
  std::string origin;          // for messages: the source file (and template row)
  std::filesystem::path file;  // the file relative references resolve against
  std::string svg;             // the SVG text, templates already filled in
};

// Reads assets/art/ by the art source convention. Problems with one file are reported
// and that file is skipped; the caller fails the build once everything is read.
class ArtSources {
public:
  static const std::vector<std::string>& bucketedGroups();

  // Every picture, sorted by group, atlas and name.
  static std::vector<PictureSource> scan(const std::filesystem::path& sourcesRoot, Diagnostics& diagnostics);

  // Pictures of one folder outside assets/art/ (the characters' art), with the same
  // conventions, all of them bucketed into the named atlas of `group`; sorted by name.
  static std::vector<PictureSource> scanFolder(const std::filesystem::path& sourcesRoot,
                                               const std::filesystem::path& dir, const std::string& group,
                                               const std::string& atlas, Diagnostics& diagnostics);

  // Fills a template with one row; throws BuildError when a {{...}} stays unfilled.
  static std::string fillTemplate(const std::string& text, const std::vector<std::string>& columns,
                                  const std::vector<std::string>& values, const std::string& origin);
};

}  // namespace assetc
