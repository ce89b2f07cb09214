/*
 * Checks the fort layouts, the block list and the ids file as XML, and writes each one to the
 * assets only once its check has passed. run handles the block list first, on its own thread,
 * because the fort tasks share the resulting set of types and only read it. The forts and the ids
 * file then go through a TaskGroup. Each file takes the same path of readFile, parseRoot, check,
 * write and recordBuilt, so a BuildError on the way leaves it unrecorded.
 */
#include "DataStage.h"

#include <zlib.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <set>

#include "BuildContext.h"
#include "BuildError.h"
#include "Diagnostics.h"
#include "TaskGroup.h"

namespace fs = std::filesystem;

namespace assetc {

namespace {

// Binary mode keeps the bytes as they are on disk, which matters because this same text is later
// copied or compressed into the assets.
std::string readFile(const fs::path& p, const std::string& origin) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw BuildError(origin, "cannot read");
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The returned node is only a handle into doc, so doc must outlive it. The text is copied by
// load_buffer and need not. A file without a root element counts as malformed.
pugi::xml_node parseRoot(pugi::xml_document& doc, const std::string& text, const std::string& origin) {
  const auto result = doc.load_buffer(text.data(), text.size());
  if (!result)
    throw BuildError(origin, std::string("malformed XML: ") + result.description() + " at byte " +
                                 std::to_string(result.offset));
  return doc.document_element();
}

// compressBound gives the worst case size, so the buffer is large enough for any text. compress2
// then replaces size with the real length, and the resize cuts off the unused rest.
std::vector<std::uint8_t> zlibCompress(const std::string& text, const std::string& origin) {
  uLongf size = compressBound(static_cast<uLong>(text.size()));
  std::vector<std::uint8_t> out(size);
  if (compress2(out.data(), &size, reinterpret_cast<const Bytef*>(text.data()),
                static_cast<uLong>(text.size()), 9) != Z_OK)
    throw BuildError(origin, "zlib compression failed");
  out.resize(size);
  return out;
}

// The block types the game knows, used for the forts while BlocksList.xml is not written.
const std::set<std::string> kBlockTypes = {
    "STONE",          "STONE_LONG",    "STONE_LONG_SLIM", "STONE_TRIANGLE", "WOOD", "WOOD_LONG",
    "WOOD_LONG_SLIM", "WOOD_TRIANGLE", "CRATE",           "GUNPOWDER",      "UNIT"};

// Returns the set of types that forts may use, and stops at the first problem. Of the required
// fields only the presence is checked, not the value.
std::set<std::string> checkBlocksList(const pugi::xml_node& root, const std::string& origin) {
  if (std::strcmp(root.name(), "blocks") != 0) throw BuildError(origin, "the root element must be <blocks>");
  std::set<std::string> types;
  for (const auto& block : root.children("block")) {
    for (const char* field : {"name", "type", "density", "restitution", "friction"})
      if (!block.child(field)) throw BuildError(origin, std::string("a <block> has no <") + field + ">");
    const std::string type = block.child_value("type");
    if (!types.insert(type).second) throw BuildError(origin, "block type " + type + " is listed twice");
  }
  if (types.empty()) throw BuildError(origin, "no <block> elements");
  return types;
}

// Objects are numbered from 1 in document order in the messages. A missing, empty or zero size all
// read as 0 through strtod and bring a warning only, while the other problems throw. Several tasks
// may run this at once with the same blockTypes, which is why it must stay read-only.
void checkFort(const pugi::xml_node& root, const std::set<std::string>& blockTypes, const std::string& origin,
               Diagnostics& diagnostics) {
  int objects = 0;
  for (const auto& object : root.children("object")) {
    ++objects;
    const std::string type = object.child_value("type");
    if (!blockTypes.count(type))
      throw BuildError(origin, "object " + std::to_string(objects) + " has the unknown type '" + type + "'");
    // A block without a size takes its picture's size, which changes with the screen.
    if (type != "UNIT" && (std::strtod(object.child_value("width"), nullptr) == 0 ||
                           std::strtod(object.child_value("height"), nullptr) == 0))
      diagnostics.warning(origin + ": block " + std::to_string(objects) +
                          " has no width or height, so its size would follow the screen");
    // x and y are required. The other three may be absent, but must be numbers when given.
    for (const char* field : {"x", "y", "width", "height", "rotation"}) {
      const auto node = object.child(field);
      if (!node) {
        if (std::strcmp(field, "x") == 0 || std::strcmp(field, "y") == 0)
          throw BuildError(origin, "object " + std::to_string(objects) + " has no <" + field + ">");
        continue;
      }
      const std::string value = node.child_value();
      char* end = nullptr;
      std::strtod(value.c_str(), &end);
      // strtod leaves end at the first character it could not use, so "12px" stops at the p and is
      // refused. An empty value would leave end at the terminator and pass, hence its own test.
      if (value.empty() || *end != '\0')
        throw BuildError(origin, "object " + std::to_string(objects) + ": <" + field + "> '" + value +
                                     "' is not a number");
    }
  }
  if (objects == 0) throw BuildError(origin, "no <object> elements");
}

void checkGamesIds(const pugi::xml_node& root, const std::string& origin) {
  if (std::strcmp(root.name(), "resources") != 0)
    throw BuildError(origin, "the root element must be <resources>");
  // Only the first entry of a name is ever read, so a second one is a mistake.
  std::set<std::string> names;
  // A <string> without a name attribute counts as having the empty name, so two of them clash as
  // well.
  for (const auto& s : root.children("string"))
    if (!names.insert(s.attribute("name").value()).second)
      throw BuildError(origin, std::string("the id '") + s.attribute("name").value() + "' is given twice");
  if (!names.count("leaderboard_ranks")) throw BuildError(origin, "no <string name=\"leaderboard_ranks\">");
}

}  // namespace

void DataStage::run(BuildContext& ctx) {
  TaskGroup tasks(ctx.pool(), ctx.diagnostics());
  const fs::path forts = ctx.sources() / "forts";
  if (fs::is_directory(forts)) {
    // The forts are checked against the shipped block types, so BlocksList is read first.
    auto blockTypes = std::make_shared<std::set<std::string>>(kBlockTypes);
    const fs::path blocks = forts / "BlocksList.xml";
    if (fs::exists(blocks)) {
      const std::string origin = ctx.describe(blocks);
      // This part runs outside the task group, so its errors are caught here and the forts still
      // get checked. The set is assigned only after checkBlocksList returns, so a list that fails
      // its check leaves the built-in types in place.
      try {
        const std::string text = readFile(blocks, origin);
        pugi::xml_document doc;
        *blockTypes = checkBlocksList(parseRoot(doc, text, origin), origin);
        ctx.assets().write("Game/Forts/BlocksList.xml", text, origin);
        ctx.recordBuilt("data:Game/Forts/BlocksList");
      } catch (const BuildError& e) {
        ctx.diagnostics().error(e.what());
      }
    }
    // The whole file name has to match, with numbers from 1 to 20 and no leading zero: "Woods
    // Fort20.xml" is taken, "Woods Fort05.xml" and "Woods Fort21.xml" are not.
    static const std::regex fortName("(GrassLand|Woods) Fort([1-9]|1[0-9]|20)\\.xml");
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(forts))
      if (e.is_regular_file() && e.path().extension() == ".xml") files.push_back(e.path());
    // Directory iteration has no fixed order; sorting queues the forts in the same order on each
    // run.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
      const std::string fname = file.filename().string();
      const std::string origin = ctx.describe(file);
      // Already handled above, and without this skip it would be reported as an ignored file.
      if (fname == "BlocksList.xml") continue;
      if (std::regex_match(fname, fortName)) {
        // The path, origin and set pointer are captured by value because the loop moves on before
        // the task has to run.
        tasks.run([&ctx, file, origin, blockTypes] {
          const std::string text = readFile(file, origin);
          pugi::xml_document doc;
          checkFort(parseRoot(doc, text, origin), *blockTypes, origin, ctx.diagnostics());
          const std::string stem = file.stem().string();
          ctx.assets().write("Game/Forts/" + stem + ".bin", zlibCompress(text, origin), origin);
          ctx.recordBuilt("data:Game/Forts/" + stem);
        });
      } else {
        ctx.diagnostics().warning(origin + ": not a fort layout name (\"<Area> Fort<n>.xml\"), ignored");
      }
    }
  }

  const fs::path ids = ctx.sources() / "data" / "games-ids.xml";
  if (fs::exists(ids)) {
    tasks.run([&ctx, ids] {
      const std::string origin = ctx.describe(ids);
      const std::string text = readFile(ids, origin);
      pugi::xml_document doc;
      checkGamesIds(parseRoot(doc, text, origin), origin);
      ctx.assets().write("Common/games-ids.xml", text, origin);
      ctx.recordBuilt("data:Common/games-ids");
    });
  }
  // The tasks hold a reference to ctx, so they must finish before run returns.
  tasks.wait();
}

}  // namespace assetc
