// The asset compiler run on small source trees written by the test: what it builds from
// the art convention (trimming, templates, shared templates, named atlases, singles), that
// it rebuilds nothing when nothing changed, and that a broken source fails the build naming
// the file. Each tree gets the real manifest, as the compiler needs one.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "AssetFiles.h"
#include "tests/TempFolder.h"

namespace fs = std::filesystem;
using namespace assettest;

namespace {

// A blue square with a transparent border of 2 units on every side.
constexpr const char* kBox =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="12"><rect x="2" y="2" width="16" height="8" fill="#3f7fd6"/></svg>)";
// A template, not a finished picture: {{w}} and {{fill}} are replaced from the table columns of
// those names, so each table used with it has both.
constexpr const char* kPlate =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="{{w}}" height="8"><rect width="{{w}}" height="8" rx="3" fill="{{fill}}"/></svg>)";
// Opaque to its edges, so there is no transparent border to trim.
constexpr const char* kFull =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10" fill="#cc3b32"/></svg>)";

// Gives each test a source tree of its own, runs the real compiler program on it and reads the
// written atlases back from disk. GoogleTest makes a new fixture object for each test, so no tree
// or output carries over from one test to the next. Within a test they stay, which lets a second
// compile() meet the results of the first.
class CompilerRun : public ::testing::Test {
protected:
  void SetUp() override {
    // copy_file creates no folders, so this one has to be there first.
    fs::create_directories(root_ / "assets");
    fs::copy_file(sourcesRoot() / "manifest.txt", root_ / "assets/manifest.txt");
  }

  // Creates the folders on the way and replaces a file that is already there, which is how a test
  // puts its own manifest over the copied one. Binary mode keeps line ends as given, and the
  // stream is a temporary, so the file is closed before compile() can run.
  void write(const std::string& rel, const std::string& text) {
    const fs::path p = root_ / "assets" / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  RunResult compile() {
    return run(quote(assetcBinary()) + " --jobs 2 --sources " + quote(root_ / "assets") + " --out " +
               quote(out()) + " --sheets " + quote(root_ / "sheets"));
  }
  // Differs from the source folder only by its capital letter, so the tests need a file system
  // that tells the two apart.
  fs::path out() const { return root_ / "Assets"; }
  // Loads the folder's atlases again on every call and returns a pointer into atlases_, or null
  // when the atlas or the picture is not there. The next call replaces that list, so finish with
  // one result before asking for another.
  const SubTexture* find(const std::string& folder, const std::string& atlas, const std::string& name) {
    atlases_ = atlasesIn(out() / folder);
    for (const auto& a : atlases_)
      if (a.name == atlas)
        for (const auto& s : a.subTextures)
          if (s.name == name) return &s;
    return nullptr;
  }
  // A picture of the group's own atlas of that bucket.
  const SubTexture* inGroup(const std::string& group, const std::string& bucket, const std::string& name) {
    // For example, Common at 2x is the atlas Common2x in Atlases/Common/2x.
    return find("Atlases/" + group + "/" + bucket, group + bucket, name);
  }

  testkit::TempFolder root_{"assetc-test"};
  // A member rather than a local of find(), so that the returned pointer stays valid after the
  // call.
  std::vector<AtlasFile> atlases_;
};

}  // namespace

// The folders stand for different rules: pictures under Common/Buttons join the group's own atlas,
// those under Common/LoadingCircle get a separate one, Main's flags are divided by colour at 3x,
// and a picture under Single is written alone at the top of the output.
TEST_F(CompilerRun, BuildsAtlasesByTheArtConvention) {
  write("art/Common/Box.svg", kBox);
  write(
      "art/Common/Buttons/Button.tmpl.svg",
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="{{w}}" height="8"><rect width="{{w}}" height="8" fill="{{fill}}"/></svg>)");
  write("art/Common/Buttons/Button.tsv", "name\tw\tfill\nOkIdle\t30\t#6fbf45\nOkPushed\t30\t#4e9a2e\n");
  write("art/Common/LoadingCircle/LoadingCircle0000.svg", kFull);
  write("art/Main/Flags/Blue Flag0000.svg", kFull);
  write("art/Main/Flags/Red Flag0000.svg", kFull);
  write("art/Single/ShareBG.svg", kBox);
  const RunResult r = compile();
  ASSERT_EQ(r.status, 0) << r.output;
  // The real manifest asks for names this small tree does not make. They are reported, but the
  // exit status stays 0.
  EXPECT_NE(r.output.find("manifest names still missing"), std::string::npos) << r.output;

  for (int b = 1; b <= 3; ++b) {
    const std::string bucket = std::to_string(b) + "x";
    SCOPED_TRACE(bucket);
    const SubTexture* box = inGroup("Common", bucket, "Box");
    // Fatal rather than EXPECT, because the pointer is followed right below.
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->trimmed);
    // The 20 x 12 picture less its border of 2 leaves 16 x 8. At 2x the region is thus 32 x 16
    // within a frame of 40 x 24, and the frame offsets are -4 because the frame starts before the
    // region does.
    EXPECT_EQ(box->width, 16 * b);
    EXPECT_EQ(box->height, 8 * b);
    EXPECT_EQ(box->frameX, -2 * b);
    EXPECT_EQ(box->frameY, -2 * b);
    EXPECT_EQ(box->frameWidth, 20 * b);
    EXPECT_EQ(box->frameHeight, 12 * b);
    // This call reloads atlases_, so box must not be used from here on.
    const SubTexture* ok = find("Atlases/Common/" + bucket, "Common" + bucket, "OkPushed");
    ASSERT_TRUE(ok);
    // The button's rectangle covers its whole picture, so the region keeps the full size and needs
    // no frame.
    EXPECT_FALSE(ok->trimmed);
    EXPECT_EQ(ok->width, 30 * b);
    EXPECT_TRUE(find("Atlases/Common/" + bucket, "LoadingCircle" + bucket, "LoadingCircle0000"));
    // A picture with a separate atlas must not be packed into the group's atlas as well.
    EXPECT_FALSE(find("Atlases/Common/" + bucket, "Common" + bucket, "LoadingCircle0000"));
  }
  EXPECT_TRUE(find("Atlases/Main/1x", "Flags1x", "Red Flag0000"));
  EXPECT_TRUE(find("Atlases/Main/3x", "Flags3xBlue", "Blue Flag0000"));
  EXPECT_TRUE(find("Atlases/Main/3x", "Flags3xRed", "Red Flag0000"));
  EXPECT_FALSE(find("Atlases/Main/3x", "Flags3xBlue", "Red Flag0000"));
  // A single picture keeps its pixels untrimmed at scale 1.
  const Png share = readPng(out() / "ShareBG.png");
  EXPECT_EQ(share.width, 20);
  EXPECT_EQ(share.height, 12);
  // The packed pages are also written below the --sheets folder, by group and bucket.
  EXPECT_TRUE(fs::exists(root_ / "sheets/Common/2x/Common2x.png"));
}

// Filtering mixes straight colours: a transparent texel beside visible ones carries their
// colour, in every region of an atlas and in single pictures, so that the game can upload
// pictures as it reads them.
TEST_F(CompilerRun, TransparentTexelsBesideVisibleOnesCarryTheirColour) {
  // The square alone would not do: its trimmed region is opaque throughout. The circle leaves
  // transparent corners inside its region, and the untrimmed single picture keeps its transparent
  // border.
  write("art/Common/Box.svg", kBox);
  write(
      "art/Common/Plate.svg",
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="9" height="9"><circle cx="4.5" cy="4.5" r="3" fill="#e0a030"/></svg>)");
  write("art/Single/ShareBG.svg", kBox);
  const RunResult r = compile();
  ASSERT_EQ(r.status, 0) << r.output;
  struct Picture {
    fs::path png;
    std::vector<SubTexture> regions;  // none: the whole picture
  };
  std::vector<Picture> pictures;
  for (const char* bucket : {"1x", "3x"})
    for (const AtlasFile& a : atlasesIn(out() / "Atlases/Common" / bucket))
      pictures.push_back({a.xml.parent_path() / a.imagePath, a.subTextures});
  const Png share = readPng(out() / "ShareBG.png");
  // A single picture has no atlas description, so one region covering all of it is made by hand.
  pictures.push_back({out() / "ShareBG.png", {SubTexture{"ShareBG", 0, 0, share.width, share.height}}});
  // The single picture counts for one, so at least two atlas pages must have been found as well.
  // Otherwise the loop below could pass having looked at almost nothing.
  ASSERT_GT(pictures.size(), 2u);
  for (const Picture& picture : pictures) {
    SCOPED_TRACE(picture.png.string());
    const Png p = readPng(picture.png);
    int edges = 0;
    for (const SubTexture& s : picture.regions)
      for (int y = s.y; y < s.y + s.height; ++y)
        for (int x = s.x; x < s.x + s.width; ++x) {
          // The fourth channel is alpha, and only fully transparent texels are under test.
          if (p.at(x, y)[3] != 0) continue;
          int sum[3] = {0, 0, 0}, n = 0;
          // Sums the colours of the visible texels in the 3 x 3 block around this one. The centre
          // drops out by itself, since its alpha is zero.
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
              const int nx = x + dx, ny = y + dy;
              // Neighbours count only within the same region: the picture packed next to it must
              // not lend its colour, and the limits also keep the reads inside the page.
              if (nx < s.x || ny < s.y || nx >= s.x + s.width || ny >= s.y + s.height || p.at(nx, ny)[3] == 0)
                continue;
              for (int c = 0; c < 3; ++c) sum[c] += p.at(nx, ny)[c];
              ++n;
            }
          // With no visible neighbour, a texel's colour is left free.
          if (n == 0) continue;
          ++edges;
          // Near the average, not equal to it. Where the neighbours' red averages 224, as in the
          // circle's fill, this texel may go down to 184, while a texel left black fails.
          for (int c = 0; c < 3; ++c)
            ASSERT_NEAR(p.at(x, y)[c], sum[c] / n, 40) << s.name << " texel " << x << "," << y;
        }
    // Guards against passing without a single texel compared.
    EXPECT_GT(edges, 0);
  }
}

TEST_F(CompilerRun, TablesOfSeveralGroupsShareOneTemplate) {
  write("art/_shared/Plate.tmpl.svg", kPlate);
  write("art/Common/Plates.tsv", "#template: _shared/Plate.tmpl.svg\nname\tw\tfill\nOkIdle\t30\t#6fbf45\n");
  // The same template named the awkward way: extra spaces, dot segments that lead back to the same
  // folder, Windows line ends and a comment row before the header. All of it must still resolve to
  // _shared/Plate.tmpl.svg.
  write("art/Main/Plates.tsv",
        "#template:  ./_shared/../_shared/Plate.tmpl.svg \r\n# rows\r\nname\tw\tfill\r\nQuitIdle\t20\t#9aa3ad\r\n");
  // The same design as a copy beside its table draws the same pixels.
  write("art/Area/Plates.tmpl.svg", kPlate);
  write("art/Area/Plates.tsv", "name\tw\tfill\nOkCopy\t30\t#6fbf45\n");
  const RunResult r = compile();
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output.find("warning"), std::string::npos) << r.output;

  for (int b = 1; b <= 3; ++b) {
    const std::string bucket = std::to_string(b) + "x";
    ASSERT_TRUE(inGroup("Common", bucket, "OkIdle")) << bucket;
    EXPECT_EQ(inGroup("Common", bucket, "OkIdle")->width, 30 * b) << bucket;
    ASSERT_TRUE(inGroup("Main", bucket, "QuitIdle")) << bucket;
    EXPECT_EQ(inGroup("Main", bucket, "QuitIdle")->width, 20 * b) << bucket;
    // The files are compared byte for byte, so Common and Area must hold nothing but this one
    // plate each. The names OkIdle and OkCopy may differ, as the comparison covers the page and
    // not its description.
    EXPECT_EQ(readFile(out() / ("Atlases/Common/" + bucket + "/Common" + bucket + ".png")),
              readFile(out() / ("Atlases/Area/" + bucket + "/Area" + bucket + ".png")))
        << bucket;
  }
  // The shared folder is no group: it yields no pictures of its own.
  EXPECT_FALSE(fs::exists(out() / "Atlases/_shared"));
  // The template itself must not turn up as a picture in the group that uses it.
  EXPECT_FALSE(inGroup("Common", "1x", "Plate"));
}

TEST_F(CompilerRun, ASharedTemplateMayNotLeadOutOfTheArtFolderThroughALink) {
  // Outside the art folder but still inside the source tree, so the limit being tested is art and
  // not assets.
  write("outside/Plate.tmpl.svg", kPlate);
  fs::create_directories(root_ / "assets/art/_shared");
  // The path written in the table is in order; only following the link shows where it ends. The
  // error therefore differs from that for a path refused by its text, as in the Escape case
  // further down.
  fs::create_symlink(root_ / "assets/outside/Plate.tmpl.svg", root_ / "assets/art/_shared/Plate.tmpl.svg");
  write("art/Common/Plates.tsv", "#template: _shared/Plate.tmpl.svg\nname\tw\tfill\nOkIdle\t30\t#6fbf45\n");
  const RunResult r = compile();
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("error: assets/art/Common/Plates.tsv: the template '_shared/Plate.tmpl.svg' leads out"),
            std::string::npos)
      << r.output;
}

TEST_F(CompilerRun, AMissingManifestFailsTheBuild) {
  write("art/Common/Box.svg", kBox);
  // Takes away the copy made by SetUp. The picture is valid, so the manifest is the one thing
  // wrong with this tree.
  fs::remove(root_ / "assets/manifest.txt");
  const RunResult r = compile();
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("error: assets/manifest.txt: cannot read"), std::string::npos) << r.output;
}

TEST_F(CompilerRun, UnchangedSourcesRewriteNothingAndDeletedOnesLeaveNothing) {
  write("art/Common/Box.svg", kBox);
  write("art/Area/Full.svg", kFull);
  ASSERT_EQ(compile().status, 0);
  // The write time is checked besides the compiler's own count of changes, so a file written again
  // with equal content would be noticed too.
  const auto time = fs::last_write_time(out() / "Atlases/Common/1x/Common1x.png");
  const RunResult again = compile();
  ASSERT_EQ(again.status, 0) << again.output;
  EXPECT_NE(again.output.find("(0 changed)"), std::string::npos) << again.output;
  EXPECT_EQ(fs::last_write_time(out() / "Atlases/Common/1x/Common1x.png"), time);

  // This was the only picture of Area, so the group's whole folder has to go while Common's page
  // stays.
  fs::remove(root_ / "assets/art/Area/Full.svg");
  ASSERT_EQ(compile().status, 0);
  EXPECT_FALSE(fs::exists(out() / "Atlases/Area"));
  EXPECT_TRUE(fs::exists(out() / "Atlases/Common/1x/Common1x.png"));
}

TEST_F(CompilerRun, CompressesFortsAndChecksTheData) {
  // Unpacking must give back exactly this text, final line end included.
  const std::string fort =
      "<fort><object><type>STONE</type><x>2</x><y>-0.667</y><width>40</width>"
      "<height>40</height><rotation>0</rotation></object></fort>\n";
  // The space in the name has to survive into the name of the compressed file.
  write("forts/GrassLand Fort1.xml", fort);
  write("data/games-ids.xml", "<resources><string name=\"leaderboard_ranks\">ID</string></resources>\n");
  const RunResult r = compile();
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(inflateZlib(readFile(out() / "Game/Forts/GrassLand Fort1.bin")), fort);
  EXPECT_TRUE(fs::exists(out() / "Common/games-ids.xml"));
}

// Each broken source fails the build with a message that names it.
struct BrokenSource {
  // Written in this order, and never empty: the last path also gives the test case its name.
  std::vector<std::pair<const char*, const char*>> files;  // path, text
  // Compared right after "error: ". It may be the path alone, the path with a line number, or the
  // path with the start of the message.
  const char* named;                                       // expected in the error
};

// GoogleTest finds this through the argument's namespace, so it must stay in the same one as
// BrokenSource. Without it, a failing case would show its parameter as raw bytes.
void PrintTo(const BrokenSource& b, std::ostream* os) { *os << b.files.back().first; }

// GoogleTest needs parameter names that are unique and made of plain characters, so all but
// letters and digits are dropped: "Woods Fort3.xml" becomes WoodsFort3 and "games-ids.xml" becomes
// gamesids. Two cases whose last files reduce to the same name would clash.
std::string caseName(const ::testing::TestParamInfo<BrokenSource>& info) {
  std::string name = fs::path(info.param.files.back().first).stem().string();
  std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
  return name;
}

// Adds the parameter to the fixture, so each case gets a fresh tree with the manifest in place.
class BrokenSourceRun : public CompilerRun, public ::testing::WithParamInterface<BrokenSource> {};

TEST_P(BrokenSourceRun, FailsNamingTheFile) {
  write("art/Common/Box.svg", kBox);
  // Written after SetUp and the valid picture, so a case can replace the manifest with its own.
  for (const auto& [file, text] : GetParam().files) write(file, text);
  const RunResult r = compile();
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find(std::string("error: ") + GetParam().named), std::string::npos) << r.output;
}

// Line numbers in the expected errors count from 1 and include the header. Pair.tsv:2 is the row
// One, which has no value for the template's {{h}}; Broken.sfx:3 is the wobble line; Short.music:7
// is the line that opens the track, not its note; Late.tsv:2 is a #template line that comes after
// the header. Where several files are given, the others supply what the compiler needs to reach
// the fault, such as the picture for the rig's one bone. A new case needs a last file whose name
// is not yet taken.
INSTANTIATE_TEST_SUITE_P(
    AssetCompiler, BrokenSourceRun,
    ::testing::Values(
        BrokenSource{{{"art/Common/Bad.svg", "<svg width=\"10\" height=\"10\"><rect></svg>"}},
                     "assets/art/Common/Bad.svg"},
        BrokenSource{{{"art/Common/NoSize.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"50%\"/>"}},
                     "assets/art/Common/NoSize.svg"},
        BrokenSource{{{"art/Game/Pair.tmpl.svg", "<svg width=\"{{w}}\" height=\"{{h}}\"/>"},
                      {"art/Game/Pair.tsv", "name\tw\nOne\t10\n"}},
                     "assets/art/Game/Pair.tsv:2"},
        BrokenSource{{{"art/Game/Lone.tsv", "name\nOne\n"}}, "assets/art/Game/Lone.tsv"},
        BrokenSource{{{"sounds/Common/Broken.sfx", "layer tone\n  freq 440\n  wobble 3\nend\n"}},
                     "assets/sounds/Common/Broken.sfx:3"},
        BrokenSource{{{"sounds/Menu/Short.music",
                       "bars 2\ninstrument a\n layer tone\n  env 0 0 0.1\n end\nend\ntrack a\n C4:4\nend\n"}},
                     "assets/sounds/Menu/Short.music:7"},
        BrokenSource{{{"fonts/Odd.font", "face /nonexistent/font.otf\nsize 20\nglyphs A-Z\n"}},
                     "assets/fonts/Odd.font"},
        BrokenSource{{{"data/games-ids.xml",
                       "<resources><string name=\"leaderboard_ranks\">A</string>"
                       "<string name=\"leaderboard_ranks\">B</string></resources>"}},
                     "assets/data/games-ids.xml"},
        BrokenSource{{{"forts/Woods Fort3.xml", "<fort><object><type>STONE</type><x>1</x></object></fort>"}},
                     "assets/forts/Woods Fort3.xml"},
        BrokenSource{{{"manifest.txt", "texture Common Box\nwidget Common Box\n"}}, "assets/manifest.txt:2"},
        BrokenSource{{{"characters/art/Head.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"9\" height=\"9\"/>"}},
                     "assets/characters/art/Head.svg: the root <svg> needs data-pivot"},
        BrokenSource{{{"characters/art/Torso.svg",
                       "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"9\" height=\"9\" data-pivot=\"4 4\">"
                       "<rect width=\"9\" height=\"9\"/></svg>"},
                      {"characters/rig.xml", "<rig><bone name=\"Torso\" picture=\"Torso\"/><armature name=\"A\"/></rig>"}},
                     "assets/characters/rig.xml: the rig needs a bone 'ArmUpperR'"},
        BrokenSource{{{"particles/dust.pex", "<particleEmitterConfig><maxParticles value=\"9\"/></particleEmitterConfig>"}},
                     "assets/particles/dust.pex: missing <emitterType"},
        BrokenSource{{{"art/Common/Escape.tsv", "#template: _shared/../../Box.tmpl.svg\nname\nOne\n"}},
                     "assets/art/Common/Escape.tsv: the template '_shared/../../Box.tmpl.svg' is not a path"},
        BrokenSource{{{"art/Common/Absolute.tsv", "#template: /tmp/Box.tmpl.svg\nname\nOne\n"}},
                     "assets/art/Common/Absolute.tsv: the template '/tmp/Box.tmpl.svg' is not a path"},
        BrokenSource{{{"art/Common/Nowhere.tsv", "#template: _shared/Nowhere.tmpl.svg\nname\nOne\n"}},
                     "assets/art/Common/Nowhere.tsv: the template '_shared/Nowhere.tmpl.svg' does not exist"},
        BrokenSource{{{"art/Common/Late.tmpl.svg", kPlate},
                      {"art/Common/Late.tsv", "name\tw\tfill\n#template: Common/Late.tmpl.svg\nOne\t3\tred\n"}},
                     "assets/art/Common/Late.tsv:2"},
        BrokenSource{{{"art/_shared/Plate.tmpl.svg", kPlate},
                      {"art/Game/Unused.tmpl.svg", kPlate},
                      {"art/Game/Unused.tsv", "#template: _shared/Plate.tmpl.svg\nname\tw\tfill\nOne\t3\tred\n"}},
                     "assets/art/Game/Unused.tmpl.svg: template unused"}),
    caseName);

// The shop's row buttons: each icon (coin stacks, bags, chests, the like and the video) stands inside the
// row's inner gold frame and left of its divider, in every bucket. The row is drawn from the real template
// once with each icon and once with none; what the icon adds must lie within the frame.
TEST_F(CompilerRun, ShopRowIconsStayInsideTheirFrame) {
  std::string tmpl = readFile(sourcesRoot() / "art/Buy/BuyButton.tmpl.svg");
  const std::size_t defsEnd = tmpl.find("</defs>");
  // Inserting at npos would throw, so a template without this tag has to stop the test here.
  ASSERT_NE(defsEnd, std::string::npos);
  // An empty group that the table can name like any icon. It draws nothing, which gives the row to
  // compare the others with.
  tmpl.insert(defsEnd, R"(<g id="blank"/>)");
  write("art/Buy/BuyButton.tmpl.svg", tmpl);
  const std::vector<std::string> icons = {"like",  "video", "pile1", "pile2", "pile3",
                                          "pile4", "pile5", "pile6", "pile7", "pile8"};
  // All rows share the same dy, lip and shade, so two rows differ by their icon and nothing else.
  std::string table = "name\ticon\tdy\tlip\tshade\nRowBlank\tblank\t0\t1\t0\n";
  for (const auto& icon : icons) table += "Row_" + icon + "\t" + icon + "\t0\t1\t0\n";
  write("art/Buy/BuyButton.tsv", table);
  const RunResult r = compile();
  ASSERT_EQ(r.status, 0) << r.output;

  // The inner edge of the gold frame and the divider after the icon, in the template's units.
  constexpr double kLeft = 6.25, kRight = 85.4, kTop = 5.25, kBottom = 44.75;
  for (int b = 1; b <= 3; ++b) {
    const std::string bucket = std::to_string(b) + "x";
    SCOPED_TRACE(bucket);
    // A picture's region and the page that holds it.
    auto locate = [&](const std::string& name) -> std::pair<SubTexture, Png> {
      for (const AtlasFile& atlas : atlasesIn(out() / "Atlases/Buy" / bucket))
        for (const SubTexture& sub : atlas.subTextures)
          if (sub.name == name) return {sub, readPng(atlas.xml.parent_path() / atlas.imagePath)};
      // The fatal assertions return without a value, which a lambda returning a pair cannot do.
      // The failure is recorded instead, and the empty result's zero width stops the test at the
      // caller's check.
      ADD_FAILURE() << name << " is missing";
      return {};
    };
    const auto [blank, blankPage] = locate("RowBlank");
    ASSERT_GT(blank.width, 0);
    for (const auto& icon : icons) {
      const auto [row, rowPage] = locate("Row_" + icon);
      ASSERT_GT(row.width, 0);
      // Equal frame offsets mean both regions were cut from the same corner of the row, so the
      // same x and y inside each is the same point of the drawing.
      ASSERT_EQ(row.frameX, blank.frameX);
      ASSERT_EQ(row.frameY, blank.frameY);
      // The bounds start inside out, so the first differing texel sets all four. If none differs,
      // left stays greater than right.
      double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
      // Only the area common to both regions is compared, which keeps the reads inside each of
      // them.
      for (int y = 0; y < std::min(row.height, blank.height); ++y)
        for (int x = 0; x < std::min(row.width, blank.width); ++x) {
          const std::uint8_t* with = rowPage.at(row.x + x, row.y + y);
          const std::uint8_t* without = blankPage.at(blank.x + x, blank.y + y);
          int diff = 0;
          // The largest difference over the four channels, alpha included, decides. Up to 24
          // counts as the same; 25 is taken as part of the icon.
          for (int c = 0; c < 4; ++c) diff = std::max(diff, std::abs(with[c] - without[c]));
          if (diff <= 24) continue;
          // Turns a texel into template units: subtracting the negative frame offset adds the
          // trimmed border back, the half takes the texel's centre, and the bucket is divided out.
          // With an offset of -3 at 3x, texel 17 lies at (17 + 3 + 0.5) / 3 = 6.83, just inside
          // the left edge of 6.25.
          const double ux = (x - row.frameX + 0.5) / b, uy = (y - row.frameY + 0.5) / b;
          left = std::min(left, ux);
          right = std::max(right, ux);
          top = std::min(top, uy);
          bottom = std::max(bottom, uy);
        }
      // Without this, an icon that draws nothing would pass the check below, as its inside-out
      // bounds satisfy every comparison.
      ASSERT_LT(left, right) << icon << " draws nothing";
      // Not fatal, so one run reports every icon that crosses the frame, with the extent it
      // covers.
      EXPECT_TRUE(left >= kLeft && right <= kRight && top >= kTop && bottom <= kBottom)
          << icon << " covers x " << left << " to " << right << ", y " << top << " to " << bottom
          << "; the frame holds x " << kLeft << " to " << kRight << ", y " << kTop << " to " << kBottom;
    }
  }
}
