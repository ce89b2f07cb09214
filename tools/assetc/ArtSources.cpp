/*
 * Collects the SVG pictures under assets/art and decides where each one goes: into a group,
 * perhaps with an atlas of its own, or out as a single PNG. A folder is walked recursively; a
 * plain SVG gives one picture, and a tab-separated table gives one per row by filling a template.
 * Problems with one source are thrown as BuildError and turned into diagnostics at that source, so
 * a single run can report many. The collected list is then sorted and stripped of duplicate names
 * before it is returned.
 */
#include "ArtSources.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <tuple>

#include "BuildError.h"

namespace fs = std::filesystem;

namespace assetc {

namespace {

// Reads in binary mode, so Windows line ends stay in the text and the code that splits lines has
// to drop the '\r' itself.
std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw BuildError(p.string(), "cannot read");
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool endsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string trim(const std::string& s) {
  const auto start = s.find_first_not_of(" \t");
  if (start == std::string::npos) return {};
  return s.substr(start, s.find_last_not_of(" \t") + 1 - start);
}

const std::string kTemplateLine = "#template:";

// Text without a line break is taken whole, since substr accepts npos as a length.
std::string firstLine(const std::string& text) {
  std::string line = text.substr(0, text.find('\n'));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// Empty cells are kept, so a line with n tabs gives n + 1 cells: "a", tab, tab, "b" becomes "a",
// "" and "b". The cell count of a row can therefore be compared with the header's. The result is
// never empty.
std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const auto tab = line.find('\t', start);
    out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return out;
}

// Where a picture goes, from its folder under assets/art/.
struct Placement {
  // The group and atlas count only for pictures that are not single, and singleDir only for those
  // that are.
  std::string group, atlas, singleDir;
  bool single = false;
};

// Shared by both public scans. It keeps references to the root path and the diagnostics, so it
// must not outlive them. Pictures are added as they are found, which means the rows of a table
// before a broken one stay in the list.
struct Collector {
  const fs::path& sourcesRoot;
  Diagnostics& diagnostics;
  std::vector<PictureSource> pictures;

  std::string describe(const fs::path& p) const {
    return "assets/" + fs::relative(p, sourcesRoot).generic_string();
  }
  fs::path art() const { return sourcesRoot / "art"; }

  void addPicture(const Placement& where, std::string name, std::string origin, const fs::path& file,
                  std::string svg) {
    PictureSource pic;
    pic.name = std::move(name);
    pic.origin = std::move(origin);
    pic.file = file;
    pic.svg = std::move(svg);
    // A single picture named "tile" with the folder "Ground/Desert" gets "Ground/Desert/tile.png",
    // and just "tile.png" when the folder is empty. Its group and atlas stay empty, which scan
    // uses later to tell the two kinds apart.
    if (where.single) {
      pic.single = where.singleDir.empty() ? pic.name + ".png" : where.singleDir + "/" + pic.name + ".png";
    } else {
      pic.group = where.group;
      pic.atlas = where.atlas;
    }
    pictures.push_back(std::move(pic));
  }

  // The template a table fills: the one its first line names ("#template: <path>", a path
  // inside assets/art/, so that groups can share one design), else the one beside it.
  fs::path templateOf(const fs::path& table, const std::string& tableText) const {
    const std::string first = firstLine(tableText);
    if (!first.starts_with(kTemplateLine)) {
      // For "icons.tsv" this looks for "icons.tmpl.svg" in the same folder.
      const std::string base = table.stem().string();
      const fs::path beside = table.parent_path() / (base + ".tmpl.svg");
      if (!fs::exists(beside))
        throw BuildError(describe(table), "table without its template '" + base +
                                              ".tmpl.svg' (or a first line '" + kTemplateLine +
                                              " <path in assets/art>')");
      return beside;
    }
    const std::string named = trim(first.substr(kTemplateLine.size()));
    // This only builds the error; each caller has to throw it.
    const auto fail = [&](const std::string& why) {
      return BuildError(describe(table), "the template '" + named + "' " + why);
    };
    // Normalizing first brings any way out to the front: "Common/../../x.tmpl.svg" becomes
    // "../x.tmpl.svg" and is refused, while "Common/../Main/x.tmpl.svg" becomes "Main/x.tmpl.svg"
    // and is allowed.
    const fs::path rel = fs::path(named).lexically_normal();
    if (named.empty() || rel.is_absolute() || rel.begin() == rel.end() || *rel.begin() == "..")
      throw fail("is not a path inside assets/art");
    if (!endsWith(rel.filename().string(), ".tmpl.svg")) throw fail("is not a .tmpl.svg file");
    const fs::path file = art() / rel;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) throw fail("does not exist in assets/art");
    // A link may still lead out of the folder.
    const fs::path real = fs::canonical(file, ec);
    // If either path cannot be resolved, the error code stays set and inside ends up empty, so the
    // failure is refused below just like a link that leads out.
    const fs::path root = ec ? fs::path() : fs::canonical(art(), ec);
    const fs::path inside = ec ? fs::path() : real.lexically_relative(root);
    if (inside.empty() || *inside.begin() == "..") throw fail("leads out of assets/art");
    return file;
  }

  void addTable(const Placement& where, const fs::path& table) {
    const std::string tableText = readText(table);
    const fs::path templ = templateOf(table, tableText);
    const std::string text = readText(templ);
    std::istringstream rows(tableText);
    std::string line;
    std::vector<std::string> columns;
    // Counts blank and comment lines too, so the number in an origin matches the line in the table
    // file.
    int lineNo = 0;
    while (std::getline(rows, line)) {
      ++lineNo;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // Must come before the comment test below, which would otherwise skip a misplaced template
      // line without a word.
      if (lineNo > 1 && line.starts_with(kTemplateLine))
        throw BuildError(describe(table) + ":" + std::to_string(lineNo),
                         "'" + kTemplateLine + "' must be the table's first line");
      if (line.empty() || line[0] == '#') continue;
      auto cells = splitTabs(line);
      // The first line that is neither blank nor a comment is the header. Empty columns mean that
      // it has not been seen yet.
      if (columns.empty()) {
        if (cells[0] != "name")
          throw BuildError(describe(table), "the first column must be 'name', found '" + cells[0] + "'");
        columns = std::move(cells);
        continue;
      }
      const std::string origin = describe(table) + ":" + std::to_string(lineNo);
      // fillTemplate reads one value for each column by index, so this check also keeps it within
      // the row.
      if (cells.size() != columns.size())
        throw BuildError(origin, "row has " + std::to_string(cells.size()) + " cells, the header " +
                                     std::to_string(columns.size()));
      if (cells[0].empty()) throw BuildError(origin, "empty name");
      std::string svg = ArtSources::fillTemplate(text, columns, cells, origin + " (" + describe(templ) + ")");
      // The picture's file is the template, while its origin names the table row, which is where
      // an error in its data has to be corrected.
      addPicture(where, cells[0], origin, templ, std::move(svg));
    }
    if (columns.empty()) throw BuildError(describe(table), "table has no header line");
  }

  // A template is filled by the table beside it, unless that table names another one.
  void checkTemplateHasTable(const fs::path& templ) const {
    const std::string fname = templ.filename().string();
    // The 9 is the length of ".tmpl.svg", so "icons.tmpl.svg" gives "icons". The caller has
    // already checked that ending; a shorter name would make the length wrap around.
    const std::string base = fname.substr(0, fname.size() - 9);
    const fs::path table = templ.parent_path() / (base + ".tsv");
    if (!fs::exists(table))
      throw BuildError(describe(templ), "template without its table '" + base + ".tsv'");
    const std::string first = firstLine(readText(table));
    if (first.starts_with(kTemplateLine))
      throw BuildError(describe(templ), "template unused: its table '" + base + ".tsv' names " +
                                            trim(first.substr(kTemplateLine.size())));
  }

  void scanFolder(const fs::path& dir, const Placement& where, bool allowSubfolders) {
    std::vector<fs::path> entries;
    for (const auto& e : fs::directory_iterator(dir)) entries.push_back(e.path());
    // The order of a directory listing is unspecified; sorting makes the pictures and messages
    // come out in the same order on each run.
    std::sort(entries.begin(), entries.end());
    for (const auto& p : entries) {
      const std::string fname = p.filename().string();
      // Names with a leading underscore are left out of the scan but can still be named by a
      // table. A template meant only for sharing can thus live in such a file or folder without
      // needing a table beside it.
      if (fname.starts_with(".") || fname.starts_with("_")) continue;
      if (fs::is_directory(p)) {
        if (!allowSubfolders) {
          diagnostics.warning(describe(p) + ": subfolder ignored here");
          continue;
        }
        // Subfolders inherit their parent's placement. Only LoadingCircle directly inside Common
        // and Flags directly inside Main switch to their own atlas, and folders below them keep
        // it; other subfolders merely sort the sources.
        Placement inner = where;
        if (!where.single && where.atlas.empty()) {
          if (where.group == "Common" && fname == "LoadingCircle" && p.parent_path().filename() == "Common")
            inner.atlas = "LoadingCircle";
          if (where.group == "Main" && fname == "Flags" && p.parent_path().filename() == "Main")
            inner.atlas = "Flags";
        }
        scanFolder(p, inner, allowSubfolders);
        continue;
      }
      // The try sits inside the loop so that a broken source is reported and the remaining ones
      // are still read.
      try {
        // Has to be tested before ".svg", which a template's name also ends with; otherwise the
        // unfilled template would be added as a picture.
        if (endsWith(fname, ".tmpl.svg")) {
          checkTemplateHasTable(p);
        } else if (endsWith(fname, ".svg")) {
          addPicture(where, p.stem().string(), describe(p), p, readText(p));
        } else if (endsWith(fname, ".tsv")) {
          addTable(where, p);
        } else if (!endsWith(fname, ".md") && !endsWith(fname, ".txt")) {
          diagnostics.warning(describe(p) + ": not an SVG source, ignored");
        }
      } catch (const BuildError& e) {
        diagnostics.error(e.what());
      }
    }
  }
};

}  // namespace

const std::vector<std::string>& ArtSources::bucketedGroups() {
  static const std::vector<std::string> groups = {"Common",    "Main",  "Welcome", "Area", "Hero",
                                                  "Abilities", "Units", "Buy",     "More", "Game"};
  return groups;
}

// Replaces each {{column}} with the row's cell, so with a column "color" holding "red",
// fill="{{color}}" becomes fill="red". There must be at least as many values as columns. Columns
// are handled in order, so a cell containing the placeholder of a later column is filled in turn.
std::string ArtSources::fillTemplate(const std::string& text, const std::vector<std::string>& columns,
                                     const std::vector<std::string>& values, const std::string& origin) {
  std::string out = text;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    const std::string key = "{{" + columns[c] + "}}";
    // The search goes on behind the inserted value, so a cell that contains its own placeholder
    // cannot loop forever.
    for (std::size_t pos = out.find(key); pos != std::string::npos;
         pos = out.find(key, pos + values[c].size()))
      out.replace(pos, key.size(), values[c]);
  }
  // Whatever still opens with two braces had no matching column. The message quotes it up to the
  // closing braces, or at most 20 characters if they are absent.
  const auto left = out.find("{{");
  if (left != std::string::npos) {
    const auto end = out.find("}}", left);
    const std::string what =
        end == std::string::npos ? out.substr(left, 20) : out.substr(left, end + 2 - left);
    throw BuildError(origin, "template placeholder " + what + " has no column");
  }
  return out;
}

std::vector<PictureSource> ArtSources::scanFolder(const fs::path& sourcesRoot, const fs::path& dir,
                                                 const std::string& group, const std::string& atlas,
                                                 Diagnostics& diagnostics) {
  Collector c{sourcesRoot, diagnostics, {}};
  // A folder that does not exist gives no pictures and no message.
  if (!fs::is_directory(dir)) return {};
  c.scanFolder(dir, Placement{group, atlas, "", false}, true);
  auto& pics = c.pictures;
  std::sort(pics.begin(), pics.end(),
            [](const PictureSource& a, const PictureSource& b) { return a.name < b.name; });
  std::vector<PictureSource> unique;
  for (auto& pic : pics) {
    // Sorting has put equal names next to each other, so comparing with the last one kept finds
    // every duplicate.
    if (!unique.empty() && unique.back().name == pic.name) {
      diagnostics.error(pic.origin + ": picture '" + pic.name + "' is also defined by " + unique.back().origin);
      continue;
    }
    unique.push_back(std::move(pic));
  }
  return unique;
}

std::vector<PictureSource> ArtSources::scan(const fs::path& sourcesRoot, Diagnostics& diagnostics) {
  Collector c{sourcesRoot, diagnostics, {}};
  const fs::path art = sourcesRoot / "art";
  if (!fs::is_directory(art)) return {};
  std::vector<fs::path> top;
  for (const auto& e : fs::directory_iterator(art)) top.push_back(e.path());
  std::sort(top.begin(), top.end());
  const auto& groups = bucketedGroups();
  for (const auto& p : top) {
    const std::string fname = p.filename().string();
    if (fname.starts_with(".") || fname.starts_with("_")) continue;
    if (!fs::is_directory(p)) {
      if (!endsWith(fname, ".md")) diagnostics.warning(c.describe(p) + ": loose file in assets/art ignored");
      continue;
    }
    if (std::find(groups.begin(), groups.end(), fname) != groups.end()) {
      // Only the groups may have subfolders. In Loader, Single and the area folders of Ground a
      // subfolder is skipped with a warning, because the output path is built from the fixed
      // folder and the picture's name alone.
      c.scanFolder(p, Placement{fname, "", "", false}, true);
    } else if (fname == "Loader") {
      c.scanFolder(p, Placement{"", "", "Loader", true}, false);
    } else if (fname == "Single") {
      c.scanFolder(p, Placement{"", "", "", true}, false);
    } else if (fname == "Ground") {
      for (const auto& area : fs::directory_iterator(p)) {
        if (!area.is_directory()) {
          diagnostics.warning(c.describe(area.path()) + ": ground art belongs in a folder per area");
          continue;
        }
        // A file "tile.svg" in Ground/Desert goes out as "Ground/Desert/tile.png".
        c.scanFolder(area.path(), Placement{"", "", "Ground/" + area.path().filename().string(), true},
                     false);
      }
    } else {
      diagnostics.warning(c.describe(p) + ": not an art group folder, ignored");
    }
  }

  auto& pics = c.pictures;
  std::sort(pics.begin(), pics.end(), [](const PictureSource& a, const PictureSource& b) {
    // Grouped pictures come before single ones, as false sorts before true. The origin comes last
    // to settle equal names, so the same one of two duplicates is kept on each run.
    return std::tie(a.single, a.group, a.name, a.origin) < std::tie(b.single, b.group, b.name, b.origin);
  });
  // A name must be unique within its group (textures of one group are looked up by name
  // alone) and a single picture's path unique in the tree.
  std::vector<PictureSource> unique;
  std::map<std::string, std::string> seen;
  for (auto& pic : pics) {
    // The prefix keeps the paths of single pictures apart from the group keys, such as "Main/flag"
    // and "single:flag.png".
    const std::string key = pic.single.empty() ? pic.group + "/" + pic.name : "single:" + pic.single;
    // emplace leaves an existing entry alone, so the message names the source that was kept.
    auto [it, fresh] = seen.emplace(key, pic.origin);
    if (!fresh) {
      diagnostics.error(pic.origin + ": picture '" + pic.name + "' is also defined by " + it->second);
      continue;
    }
    unique.push_back(std::move(pic));
  }
  // The game searches the common group first, so a common picture hides any other
  // group's picture of the same name.
  std::map<std::string, const PictureSource*> common;
  // The map points into unique, which must not grow or be reordered from here on.
  for (const auto& pic : unique)
    if (pic.group == "Common") common.emplace(pic.name, &pic);
  for (const auto& pic : unique) {
    // Single pictures have an empty group and take no part in this check. A hidden picture only
    // causes a warning and stays in the result.
    if (pic.group.empty() || pic.group == "Common") continue;
    if (auto it = common.find(pic.name); it != common.end())
      diagnostics.warning(pic.origin + ": '" + pic.name +
                          "' is hidden by the common picture of the same name (" + it->second->origin + ")");
  }
  return unique;
}

}  // namespace assetc
