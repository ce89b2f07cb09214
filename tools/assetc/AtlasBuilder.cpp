/*
 * Arranges sprites on texture pages and writes each page as a PNG, an XML description and a
 * contact sheet. build() drives the work: pack() picks page sizes and positions, then compose()
 * paints the pixels and describe() lists the regions, both from the same Page, so picture and
 * description agree. Pages hold plain pointers to the caller's sprites, which must outlive them.
 * An empty list of sprites gives no pages and writes nothing.
 */
#include "AtlasBuilder.h"

#include <algorithm>
#include <sstream>

#include "BuildContext.h"
#include "BuildError.h"
#include "ContactSheet.h"
#include "PngWriter.h"
#include "RectPacker.h"
#include "XmlText.h"

namespace assetc {

namespace {

// One extruded pixel plus one transparent pixel on each side, so a 10 x 6 sprite takes a 14 x 10
// cell.
constexpr int kCellMargin = AtlasBuilder::kExtrude + AtlasBuilder::kPadding;

int cellWidth(const Sprite* s) { return s->image.width() + 2 * kCellMargin; }
int cellHeight(const Sprite* s) { return s->image.height() + 2 * kCellMargin; }

// Candidate page sizes, smallest area first; square before 2:1.
std::vector<std::pair<int, int>> pageSizes() {
  std::vector<std::pair<int, int>> sizes;
  for (int w = 32; w <= AtlasBuilder::kMaxPage; w *= 2) {
    sizes.push_back({w, w});
    // Only the wide 2:1 form is offered, from 64 x 32 up; a tall page is not tried.
    if (w > 32) sizes.push_back({w, w / 2});
  }
  // The loop adds 64 x 64 (area 4096) before 64 x 32 (area 2048), so the list must be sorted
  // before pack() can take the first size that works as the smallest.
  std::stable_sort(sizes.begin(), sizes.end(),
                   [](auto a, auto b) { return a.first * a.second < b.first * b.second; });
  return sizes;
}

// Packs as many of `items` as fit into one page of the given size (all of them when
// `all` is set, else gives up at the first miss).
bool tryPage(const std::vector<const Sprite*>& items, int w, int h, bool all, AtlasBuilder::Page& page,
             std::vector<const Sprite*>& rest) {
  RectPacker packer(w, h);
  // pack() reuses page and rest from one attempt to the next, so what a failed attempt left in
  // them must go first.
  page = {w, h, {}};
  rest.clear();
  for (const Sprite* s : items) {
    PixelRect cell;
    if (packer.insert(cellWidth(s), cellHeight(s), cell)) {
      // The packer hands out whole cells, but a region covers the sprite's pixels alone: a cell at
      // (0, 0) gives a region at (2, 2).
      page.placed.push_back(
          {s, {cell.x + kCellMargin, cell.y + kCellMargin, s->image.width(), s->image.height()}});
    } else {
      // The page is only partly filled here, so the caller must not use it after false.
      if (all) return false;
      rest.push_back(s);
    }
  }
  return true;
}

}  // namespace

std::vector<AtlasBuilder::Page> AtlasBuilder::pack(const std::vector<const Sprite*>& sprites, bool onePage,
                                                   const std::string& atlasName) {
  std::vector<const Sprite*> items = sprites;
  // The test is on the cell, not the picture, so the widest picture that passes is 2044 px. It
  // also keeps the packing loop below finite: a sprite too large for the biggest page would come
  // back in rest every round.
  for (const Sprite* s : items)
    if (cellWidth(s) > kMaxPage || cellHeight(s) > kMaxPage)
      throw BuildError(s->origin, "picture '" + s->name + "' is " + std::to_string(s->image.width()) + " x " +
                                      std::to_string(s->image.height()) + " px, larger than an atlas page");
  // Tallest first, then widest. The name settles ties, so the layout does not depend on the order
  // in which the caller listed sprites of different names.
  std::sort(items.begin(), items.end(), [](const Sprite* a, const Sprite* b) {
    if (cellHeight(a) != cellHeight(b)) return cellHeight(a) > cellHeight(b);
    if (cellWidth(a) != cellWidth(b)) return cellWidth(a) > cellWidth(b);
    return a->name < b->name;
  });

  std::vector<Page> pages;
  const auto sizes = pageSizes();
  while (!items.empty()) {
    // The summed cell area and the largest cell sides are lower bounds for a page; they rule out
    // hopeless sizes before the costlier packing attempt.
    long long area = 0;
    int maxW = 0, maxH = 0;
    for (const Sprite* s : items) {
      area += static_cast<long long>(cellWidth(s)) * cellHeight(s);
      maxW = std::max(maxW, cellWidth(s));
      maxH = std::max(maxH, cellHeight(s));
    }
    Page page;
    std::vector<const Sprite*> rest;
    bool done = false;
    for (auto [w, h] : sizes) {
      if (static_cast<long long>(w) * h < area || w < maxW || h < maxH) continue;
      if (tryPage(items, w, h, true, page, rest)) {
        done = true;
        break;
      }
    }
    // No size holds everything that is left. With several pages allowed, the largest page takes
    // what it can and the remainder goes round the loop again.
    if (!done) {
      if (onePage)
        throw BuildError(atlasName, "the pictures of atlas '" + atlasName + "' do not fit one " +
                                        std::to_string(kMaxPage) + " px page");
      tryPage(items, kMaxPage, kMaxPage, false, page, rest);
    }
    pages.push_back(std::move(page));
    // After a complete fit rest is empty, which ends the loop.
    items = std::move(rest);
  }
  for (auto& p : pages) {
    // Positions are already fixed; this order only decides how the description and the contact
    // sheet list the sprites.
    std::sort(p.placed.begin(), p.placed.end(),
              [](const Placed& a, const Placed& b) { return a.sprite->name < b.sprite->name; });
    // A page ends where its cells do: the empty rest of its power-of-two size would cost memory,
    // decoding and upload time at every load, and no renderer of the game needs the power of two.
    int usedW = 0, usedH = 0;
    for (const Placed& placed : p.placed) {
      usedW = std::max(usedW, placed.region.x + placed.region.width + kCellMargin);
      usedH = std::max(usedH, placed.region.y + placed.region.height + kCellMargin);
    }
    // Rounds up to a multiple of four: 37 becomes 40, and 40 stays 40.
    auto roundUp = [](int n) { return (n + 3) / 4 * 4; };
    p.width = std::min(p.width, roundUp(usedW));
    p.height = std::min(p.height, roundUp(usedH));
  }
  return pages;
}

std::string AtlasBuilder::describe(const Page& page, const std::string& imageFile) {
  std::ostringstream xml;
  xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  xml << "<TextureAtlas imagePath=\"" << xmlAttr(imageFile) << "\">\n";
  for (const Placed& p : page.placed) {
    const Sprite& s = *p.sprite;
    xml << "  <SubTexture name=\"" << xmlAttr(s.name) << "\" x=\"" << p.region.x << "\" y=\"" << p.region.y
        << "\" width=\"" << p.region.width << "\" height=\"" << p.region.height << "\"";
    // The frame is the picture before trimming, placed relative to the region, hence the minus
    // sign: 5 px cut from the left gives frameX -5.
    if (s.trimmed())
      xml << " frameX=\"" << -s.trimLeft << "\" frameY=\"" << -s.trimTop << "\" frameWidth=\"" << s.frameWidth
          << "\" frameHeight=\"" << s.frameHeight << "\"";
    xml << "/>\n";
  }
  xml << "</TextureAtlas>\n";
  return xml.str();
}

Bitmap AtlasBuilder::compose(const Page& page) {
  Bitmap bmp(page.width, page.height);
  for (const Placed& p : page.placed) p.sprite->image.blitExtruded(bmp, p.region.x, p.region.y, kExtrude);
  return bmp;
}

std::vector<std::string> AtlasBuilder::build(BuildContext& ctx, const std::vector<const Sprite*>& sprites,
                                             const std::string& folder, const std::string& baseName,
                                             bool onePage, const std::string& sheetFolder) {
  const auto pages = pack(sprites, onePage, folder + "/" + baseName);
  std::vector<std::string> names;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    // The first page keeps the plain name; later ones become baseName_2, baseName_3 and so on.
    const std::string name = i == 0 ? baseName : baseName + "_" + std::to_string(i + 1);
    const Bitmap bmp = compose(pages[i]);
    const std::string origin = "atlas " + folder + "/" + name;
    ctx.assets().write(folder + "/" + name + ".png", PngWriter::encode(bmp), origin);
    ctx.assets().write(folder + "/" + name + ".xml", describe(pages[i], name + ".png"), origin);

    std::vector<ContactSheet::Entry> entries;
    for (const Placed& p : pages[i].placed) {
      const Sprite& s = *p.sprite;
      entries.push_back({s.name, p.region, -s.trimLeft, -s.trimTop, s.frameWidth, s.frameHeight});
    }
    ctx.sheets().write(sheetFolder + "/" + name + ".png",
                       ContactSheet::draw(folder + "/" + name, bmp, entries), origin);
    names.push_back(name);
  }
  return names;
}

}  // namespace assetc
