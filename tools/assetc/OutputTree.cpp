/*
 * Writes a run's files below one root and afterwards clears away what the run did not write. Each
 * write first claims its path in written_, then leaves a file with equal bytes alone or replaces
 * it. prune compares the disk with those claims, so it must come after the last write.
 */
#include "OutputTree.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "BuildError.h"

namespace fs = std::filesystem;

namespace assetc {

namespace {

// A missing file or a different size settles it without reading the content.
bool sameContent(const fs::path& path, std::string_view bytes) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) != bytes.size()) return false;
  std::ifstream in(path, std::ios::binary);
  std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return old == bytes;
}

}  // namespace

OutputTree::OutputTree(fs::path root) : root_(std::move(root)) {}

void OutputTree::write(const std::string& relPath, std::string_view bytes, const std::string& source) {
  {
    // The path is claimed before the disk is touched, so a second source is refused even if its
    // bytes are equal. The lock ends with this block, so file work can run in parallel.
    std::lock_guard lock(mutex_);
    if (!written_.insert(relPath).second)
      throw BuildError(source, "output '" + relPath + "' is also produced by another source");
  }
  const fs::path target = root_ / relPath;
  if (sameContent(target, bytes)) return;
  std::error_code ec;
  // A failure here surfaces when the temporary file cannot be opened.
  fs::create_directories(target.parent_path(), ec);
  // Write beside the target and rename, so a reader never sees half a file.
  const fs::path temp = target.string() + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw BuildError(source, "cannot write '" + temp.string() + "'");
  }
  fs::rename(temp, target, ec);
  if (ec) throw BuildError(source, "cannot write '" + target.string() + "': " + ec.message());
  std::lock_guard lock(mutex_);
  ++changed_;
}

void OutputTree::write(const std::string& relPath, const std::vector<std::uint8_t>& bytes,
                       const std::string& source) {
  write(relPath, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), source);
}

void OutputTree::prune() {
  std::error_code ec;
  if (!fs::exists(root_, ec)) return;
  // Files are removed after the walk, so the iterator does not step through folders that are
  // changing under it.
  std::vector<fs::path> stale;
  std::vector<fs::path> dirs;
  for (auto it = fs::recursive_directory_iterator(root_, ec); it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (ec) break;
    if (it->is_directory(ec)) {
      dirs.push_back(it->path());
      continue;
    }
    // generic_string gives '/' on every platform, matching the relPath form kept in written_.
    const std::string rel = fs::relative(it->path(), root_, ec).generic_string();
    if (!written_.count(rel)) stale.push_back(it->path());
  }
  for (const auto& p : stale) {
    fs::remove(p, ec);
    ++changed_;
  }
  // Deepest first, so emptied parents go too.
  for (auto it = dirs.rbegin(); it != dirs.rend(); ++it)
    if (fs::is_empty(*it, ec)) fs::remove(*it, ec);
}

std::size_t OutputTree::changedCount() const {
  std::lock_guard lock(mutex_);
  return changed_;
}

// Counts claimed paths, so files left unchanged are included.
std::size_t OutputTree::fileCount() const {
  std::lock_guard lock(mutex_);
  return written_.size();
}

}  // namespace assetc
