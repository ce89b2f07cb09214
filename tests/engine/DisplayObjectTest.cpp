/*
 * Checks the display tree: how transforms and bounds combine along the parent chain, how
 * containers keep their child lists, which object a point hits, and which events travel when
 * objects join or leave a stage. Objects are held by shared_ptr and a container shares ownership
 * of its children, so some tests drop their own references to see when an object dies. The small
 * helpers compare geometry with a tolerance and build quads that have no parent yet.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/display/Image.h"
#include "engine/display/Quad.h"
#include "engine/display/Sprite.h"
#include "engine/display/Stage.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

void expectPoint(const Point& p, double x, double y) {
  EXPECT_NEAR(p.x, x, 1e-9);
  EXPECT_NEAR(p.y, y, 1e-9);
}

void expectRect(const Rectangle& r, double x, double y, double w, double h) {
  EXPECT_NEAR(r.x, x, 1e-9);
  EXPECT_NEAR(r.y, y, 1e-9);
  EXPECT_NEAR(r.width, w, 1e-9);
  EXPECT_NEAR(r.height, h, 1e-9);
}

std::shared_ptr<Quad> quad(double w, double h, double x = 0, double y = 0, std::string name = {}) {
  auto q = std::make_shared<Quad>(w, h);
  q->setPosition(x, y);
  q->setName(std::move(name));
  return q;
}

}  // namespace

TEST(DisplayObject, TransformAppliesPivotScaleRotationThenPosition) {
  auto stage = std::make_shared<Stage>(800, 600);
  auto outer = stage->addChild(std::make_shared<Sprite>());
  outer->setPosition(100, 50);
  outer->setScale(2);
  auto q = outer->addChild(quad(10, 20));
  q->setPivotX(5);
  q->setPivotY(10);
  q->setPosition(30, 40);
  q->setRotation(std::numbers::pi / 2);

  // The pivot (quad centre) sits at the position; rotation turns +x into +y.
  expectPoint(q->localToGlobal({5, 10}), 100 + 2 * 30, 50 + 2 * 40);
  // One unit right of the pivot becomes one unit down: (30, 41) in the outer sprite, doubled to
  // (60, 82), then moved by (100, 50) to (160, 132).
  expectPoint(q->localToGlobal({6, 10}), 160, 132);
  Point back = q->globalToLocal(q->localToGlobal({3, 7}));
  expectPoint(back, 3, 7);

  // Rotated 90 degrees: 20 wide, 10 high in the parent; twice that on the stage.
  expectRect(q->bounds(), 20, 35, 20, 10);
  // The centre stays at (30, 40) in the parent, so the 20 x 10 box starts at (20, 35); on the
  // stage that is 100 + 2 * 20 = 140 and 50 + 2 * 35 = 120.
  expectRect(q->getBounds(stage.get()), 140, 120, 40, 20);
  expectRect(outer->getBounds(q.get()), 0, 0, 10, 20);
}

TEST(DisplayObject, RotationIsKeptWithinPlusMinusPi) {
  Quad q(1, 1);
  q.setRotation(3 * std::numbers::pi / 2);
  EXPECT_NEAR(q.rotation(), -std::numbers::pi / 2, 1e-12);
}

// Physics can hand the display tree NaN or infinities: each setter keeps its old value,
// and the first refusal of each property (only) is logged.
TEST(DisplayObject, NonFiniteValuesAreRefusedAndLoggedOncePerProperty) {
  struct Case {
    const char* property;
    void (*set)(Quad&, double);
    double (*get)(const Quad&);
  };
  // The y row goes through setPosition() with x kept at its starting 3, so a single property is
  // refused there too.
  const Case cases[] = {
      {"x", [](Quad& q, double v) { q.setX(v); }, [](const Quad& q) { return q.x(); }},
      {"y", [](Quad& q, double v) { q.setPosition(3, v); }, [](const Quad& q) { return q.y(); }},
      {"pivotX", [](Quad& q, double v) { q.setPivotX(v); }, [](const Quad& q) { return q.pivotX(); }},
      {"pivotY", [](Quad& q, double v) { q.setPivotY(v); }, [](const Quad& q) { return q.pivotY(); }},
      {"scale", [](Quad& q, double v) { q.setScale(v); }, [](const Quad& q) { return q.scaleY(); }},
      {"scaleX", [](Quad& q, double v) { q.setScaleX(v); }, [](const Quad& q) { return q.scaleX(); }},
      {"scaleY", [](Quad& q, double v) { q.setScaleY(v); }, [](const Quad& q) { return q.scaleY(); }},
      {"rotation", [](Quad& q, double v) { q.setRotation(v); }, [](const Quad& q) { return q.rotation(); }},
      {"alpha", [](Quad& q, double v) { q.setAlpha(v); }, [](const Quad& q) { return q.alpha(); }},
      {"width", [](Quad& q, double v) { q.setWidth(v); }, [](const Quad& q) { return q.width(); }},
      {"height", [](Quad& q, double v) { q.setHeight(v); }, [](const Quad& q) { return q.height(); }},
  };
  const double bad[] = {std::nan(""), INFINITY, -INFINITY};
  std::vector<std::string> log;
  DisplayObject::setLogSink([&log](const std::string& line) { log.push_back(line); });
  // Refusals are remembered outside the objects, so an earlier test could otherwise have used up
  // the log line expected here.
  DisplayObject::resetRefusalLog();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.property);
    // A position off the origin, a pivot, a rotation and a half alpha make it visible if a setter
    // falls back to zero or one instead of keeping the old value.
    auto q = quad(10, 20, 3, 4, "crate");
    q->setPivotX(1);
    q->setRotation(0.5);
    q->setAlpha(0.5);
    double before = c.get(*q);
    std::size_t lines = log.size();
    for (double v : bad) {
      EXPECT_NO_THROW(c.set(*q, v));
      EXPECT_EQ(c.get(*q), before);
    }
    EXPECT_TRUE(std::isfinite(q->transformationMatrix().tx));
    // Three bad values but one new line. ASSERT stops the test here, since log.back() on an empty
    // vector would be undefined.
    ASSERT_EQ(log.size(), lines + 1);
    EXPECT_NE(log.back().find(std::string(" as ") + c.property), std::string::npos) << log.back();
    EXPECT_NE(log.back().find("\"crate\""), std::string::npos) << log.back();
  }
  // The sink holds a reference to the local log, so it has to be taken out before the test
  // returns.
  DisplayObject::setLogSink(nullptr);
  DisplayObject::resetRefusalLog();
}

TEST(DisplayObject, SettingWidthAndHeightScalesByBounds) {
  auto s = std::make_shared<Sprite>();
  auto q = s->addChild(quad(50, 10));
  q->setWidth(100);
  EXPECT_DOUBLE_EQ(q->scaleX(), 2.0);
  q->setScaleY(0);
  // At scale 0 the present height is 0, so the new scale can't come from dividing by it; it is
  // worked out from the unscaled height, 30 / 10 = 3.
  q->setHeight(30);
  EXPECT_DOUBLE_EQ(q->scaleY(), 3.0);
  EXPECT_DOUBLE_EQ(q->height(), 30.0);
  // A container scales as a whole.
  s->setWidth(50);
  EXPECT_DOUBLE_EQ(s->scaleX(), 0.5);
  // Empty bounds cannot be scaled to a size.
  auto empty = std::make_shared<Sprite>();
  empty->setWidth(10);
  // The empty sprite has width 0, and 10 / 0 would give an infinite scale, so the setter leaves it
  // at 1.
  EXPECT_DOUBLE_EQ(empty->scaleX(), 1.0);
}

TEST(DisplayObject, AlphaIsClampedAndUnrelatedSpacesThrow) {
  Quad a(1, 1), b(1, 1);
  a.setAlpha(1.5);
  EXPECT_EQ(a.alpha(), 1.0);
  a.setAlpha(-1);
  EXPECT_EQ(a.alpha(), 0.0);
  EXPECT_THROW(a.getBounds(&b), std::invalid_argument);
}

TEST(DisplayObject, ImageTakesTheUntrimmedSizeOfItsTexture) {
  auto atlas = Texture::empty(64, 64);
  // A 20 x 10 region trimmed out of a 30 x 16 picture.
  auto trimmed = Texture::fromTexture(atlas, {0, 0, 20, 10}, Rectangle{-4, -2, 30, 16});
  Image image(trimmed);
  EXPECT_DOUBLE_EQ(image.width(), 30);
  EXPECT_DOUBLE_EQ(image.height(), 16);
  image.setTexture(Texture::empty(8, 8));
  EXPECT_DOUBLE_EQ(image.width(), 30);
  image.readjustSize();
  EXPECT_DOUBLE_EQ(image.width(), 8);
  EXPECT_THROW(Image(nullptr), std::invalid_argument);
}

// --- containers --------------------------------------------------------------

TEST(DisplayObjectContainer, ChildListOperations) {
  auto box = std::make_shared<Sprite>();
  auto a = box->addChild(quad(1, 1, 0, 0, "a"));
  auto b = box->addChild(quad(1, 1, 0, 0, "b"));
  // Index 0 is the bottom of the list, giving c, a, b. Negative indexes count from the end, so -1
  // is b.
  auto c = box->addChildAt(quad(1, 1, 0, 0, "c"), 0);
  EXPECT_EQ(box->numChildren(), 3);
  EXPECT_EQ(box->getChildAt(0), c);
  EXPECT_EQ(box->getChildAt(-1), b);
  EXPECT_EQ(box->getChildByName("a"), a);
  EXPECT_EQ(box->getChildByName("none"), nullptr);

  // The order goes from c, a, b to a, c, b; then moveToTop() makes it c, b, a, and setChildIndex()
  // brings back a, c, b.
  box->swapChildren(a.get(), c.get());
  EXPECT_EQ(box->getChildIndex(a), 0);
  box->moveToTop(a.get());
  EXPECT_EQ(box->getChildAt(-1), a);
  box->setChildIndex(a.get(), 0);
  EXPECT_EQ(box->getChildIndex(a), 0);
  // Adding a child again moves it to the top.
  box->addChild(a);
  EXPECT_EQ(box->getChildIndex(a), 2);
  EXPECT_EQ(box->numChildren(), 3);

  // Moving a child to another container takes it away from the first.
  auto other = std::make_shared<Sprite>();
  other->addChild(b);
  EXPECT_EQ(b->parent(), other.get());
  EXPECT_EQ(box->getChildIndex(b), -1);

  box->removeChildren();
  EXPECT_EQ(box->numChildren(), 0);
  EXPECT_EQ(a->parent(), nullptr);
}

TEST(DisplayObjectContainer, BadInputThrowsOrDoesNothing) {
  auto box = std::make_shared<Sprite>();
  auto child = box->addChild(quad(1, 1));
  auto stranger = quad(1, 1);
  EXPECT_EQ(box->removeChild(stranger), nullptr);
  EXPECT_EQ(box->numChildren(), 1);
  EXPECT_THROW(box->getChildAt(1), std::out_of_range);
  // With one child, -2 stands for 1 - 2 = -1, before the start. For addChildAt() below, the last
  // valid position is 1, so 3 would leave a gap.
  EXPECT_THROW(box->removeChildAt(-2), std::out_of_range);
  EXPECT_THROW(box->addChildAt(quad(1, 1), 3), std::out_of_range);
  EXPECT_THROW(box->addChild(std::shared_ptr<Quad>()), std::invalid_argument);
  EXPECT_THROW(box->setChildIndex(stranger.get(), 0), std::invalid_argument);
  EXPECT_THROW(box->swapChildren(child.get(), stranger.get()), std::invalid_argument);
  auto inner = box->addChild(std::make_shared<Sprite>());
  // box already contains inner, so this would close a ring of parents that a walk up the tree
  // could never leave; shared ownership would also keep both alive.
  EXPECT_THROW(inner->addChild(box), std::invalid_argument);
  EXPECT_THROW(inner->addChild(inner), std::invalid_argument);
  auto stage = std::make_shared<Stage>(10, 10);
  EXPECT_THROW(box->addChild(stage), std::invalid_argument);
  EXPECT_TRUE(box->contains(child));
  EXPECT_TRUE(box->contains(box.get()));
  EXPECT_FALSE(inner->contains(box.get()));
}

TEST(DisplayObjectContainer, DyingContainerLeavesItsChildrenWithoutParent) {
  auto child = quad(1, 1);
  {
    auto box = std::make_shared<Sprite>();
    box->addChild(child);
  }
  // parent() is a plain pointer that owns nothing, so the dying container has to clear it or the
  // child would point at freed memory.
  EXPECT_EQ(child->parent(), nullptr);
}

// --- hit test ----------------------------------------------------------------

class HitTest : public ::testing::Test {
protected:
  // front covers 20 to 70 on both axes and lies over back, which covers 0 to 200, because it was
  // added later.
  void SetUp() override {
    stage = std::make_shared<Stage>(400, 300);
    layer = stage->addChild(std::make_shared<Sprite>());
    layer->setName("layer");
    back = layer->addChild(quad(200, 200, 0, 0, "back"));
    front = layer->addChild(quad(50, 50, 20, 20, "front"));
  }
  // Tells two kinds of miss apart: "null" when nothing is hit, and an empty string when the hit
  // object has no name, as for the stage.
  std::string hitAt(double x, double y) {
    DisplayObject* hit = stage->hitTest({x, y});
    return hit ? hit->name() : "null";
  }
  std::shared_ptr<Stage> stage;
  std::shared_ptr<Sprite> layer;
  std::shared_ptr<Quad> back, front;
};

TEST_F(HitTest, FindsTheTopmostDeepestObject) {
  EXPECT_EQ(hitAt(30, 30), "front");
  EXPECT_EQ(hitAt(100, 100), "back");
  EXPECT_EQ(hitAt(300, 250), "");  // the stage itself, which has no name
  EXPECT_EQ(stage->hitTest({300, 250}), stage.get());
  EXPECT_EQ(hitAt(500, 10), "null");  // off the stage
}

TEST_F(HitTest, SkipsInvisibleAndUntouchableButNotTransparent) {
  front->setAlpha(0);
  EXPECT_EQ(hitAt(30, 30), "front");
  front->setVisible(false);
  EXPECT_EQ(hitAt(30, 30), "back");
  back->setTouchable(false);
  EXPECT_EQ(hitAt(30, 30), "");
  back->setTouchable(true);
  layer->setTouchable(false);
  // back is touchable again, but an untouchable parent takes its whole subtree out of the test, so
  // the stage is hit.
  EXPECT_EQ(hitAt(100, 100), "");
}

TEST_F(HitTest, RespectsClipRectanglesAndMasks) {
  layer->setClipRect(Rectangle{0, 0, 100, 100});
  EXPECT_EQ(hitAt(50, 50), "front");
  EXPECT_EQ(hitAt(150, 150), "");
  layer->setClipRect(std::nullopt);
  // A mask outside the tree is placed in the masked object's own space.
  auto maskQuad = quad(10, 10, 20, 20);
  // In front's space the mask starts at (20, 20), which is (40, 40) on the stage. It lets 40 to 50
  // through, so (45, 45) hits front while (65, 65), still inside front's own square, reaches back.
  front->setMask(maskQuad);
  EXPECT_EQ(hitAt(45, 45), "front");
  EXPECT_EQ(hitAt(65, 65), "back");
}

TEST_F(HitTest, TransformedChildrenAreHitInTheirOwnSpace) {
  front->setScale(2);
  // Doubled, front reaches from 20 to 120. The half turn below swings it about its corner at (20,
  // 20), so it then covers -80 to 20.
  EXPECT_EQ(hitAt(110, 110), "front");
  front->setRotation(std::numbers::pi);
  EXPECT_EQ(hitAt(110, 110), "back");
  EXPECT_EQ(hitAt(15, 15), "front");
}

TEST(Sprite, BoundsAreClippedByTheClipRectangle) {
  auto s = std::make_shared<Sprite>();
  s->addChild(quad(100, 100));
  s->setClipRect(Rectangle{50, 50, 100, 20});
  // The quad ends at 100, so of the clip's width of 100 starting at 50 only 50 remain; its height
  // of 20 fits whole.
  expectRect(s->getBounds(s.get()), 50, 50, 50, 20);
}

// --- stage events ------------------------------------------------------------

TEST(StageEvents, AddedAndRemovedReachTheWholeSubtree) {
  auto stage = std::make_shared<Stage>(100, 100);
  auto root = std::make_shared<Sprite>();
  auto child = root->addChild(std::make_shared<Sprite>());
  auto leaf = child->addChild(quad(1, 1));
  std::vector<std::string> log;
  // The listener keeps a raw pointer: a shared_ptr stored in the object's own listener would make
  // the object own itself and never be freed.
  auto listen = [&](const std::shared_ptr<DisplayObject>& o, const std::string& name) {
    for (const char* type :
         {EventType::ADDED_TO_STAGE, EventType::REMOVED_FROM_STAGE, EventType::ADDED, EventType::REMOVED})
      o->addEventListener(type, [&log, name, type, raw = o.get()](Event& e) {
        // "added"/"removed" bubble: note only those aimed at this object.
        if (e.target() == raw || e.type() == EventType::ADDED_TO_STAGE ||
            e.type() == EventType::REMOVED_FROM_STAGE)
          log.push_back(name + ":" + type);
      });
  };
  listen(root, "root");
  listen(child, "child");
  listen(leaf, "leaf");

  stage->addChild(root);
  // "added" is aimed at the attached root alone, then "addedToStage" visits the subtree, parents
  // before children.
  EXPECT_EQ(log, (std::vector<std::string>{"root:added", "root:addedToStage", "child:addedToStage",
                                           "leaf:addedToStage"}));
  EXPECT_EQ(leaf->stage(), stage.get());
  log.clear();

  stage->removeChild(root);
  EXPECT_EQ(log, (std::vector<std::string>{"root:removed", "root:removedFromStage", "child:removedFromStage",
                                           "leaf:removedFromStage"}));
  EXPECT_EQ(leaf->stage(), nullptr);
  log.clear();

  // Off the stage, moving objects around sends no stage events.
  auto other = std::make_shared<Sprite>();
  other->addChild(leaf);
  EXPECT_EQ(log, (std::vector<std::string>{"leaf:removed", "leaf:added"}));
}

TEST(StageEvents, HandlerMayRemoveItsOwnObjectFromTheStage) {
  auto stage = std::make_shared<Stage>(100, 100);
  std::weak_ptr<Quad> watch;
  {
    auto q = stage->addChild(quad(1, 1));
    watch = q;
    // Once the block ends the stage holds the last reference, and removing the object from inside
    // its own handler gives that up. The object must still outlive the running handler, so the
    // broadcast has to hold on to it for that long.
    q->addEventListener(EventType::ENTER_FRAME, [raw = q.get()](Event&) { raw->removeFromParent(true); });
  }
  stage->broadcastEnterFrame(1.0 / 60);
  EXPECT_EQ(stage->numChildren(), 0);
  EXPECT_TRUE(watch.expired());
}

TEST(StageEvents, RemovalHandlerThatRemovesASiblingKeepsTheListConsistent) {
  auto stage = std::make_shared<Stage>(100, 100);
  auto a = stage->addChild(quad(1, 1));
  auto b = stage->addChild(quad(1, 1));
  // b leaves while the removal of a is still sending its events, so a position worked out before
  // those events may no longer be right afterwards.
  a->addEventListener(EventType::REMOVED_FROM_STAGE, [&](Event&) { stage->removeChild(b); });
  stage->removeChild(a);
  EXPECT_EQ(stage->numChildren(), 0);
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_EQ(b->parent(), nullptr);
}

TEST(StageEvents, EnterFrameGoesInTreeOrderWithTheTimeAndWaitsForNewcomers) {
  auto stage = std::make_shared<Stage>(100, 100);
  auto parent = stage->addChild(std::make_shared<Sprite>());
  auto first = parent->addChild(quad(1, 1));
  auto second = stage->addChild(quad(1, 1));
  auto offStage = quad(1, 1);
  std::vector<std::string> log;
  std::vector<double> times;
  std::shared_ptr<Quad> newcomer;
  parent->addEventListener(EventType::ENTER_FRAME, [&](Event& e) {
    log.push_back("parent");
    times.push_back(*e.dataAs<double>());
    if (!newcomer) {
      newcomer = stage->addChild(quad(1, 1));
      newcomer->addEventListener(EventType::ENTER_FRAME, [&](Event&) { log.push_back("newcomer"); });
    }
  });
  first->addEventListener(EventType::ENTER_FRAME, [&](Event&) {
    log.push_back("first");
    // second was on the stage when the broadcast began, but it is gone before its turn and must
    // not be called.
    second->removeFromParent();
  });
  second->addEventListener(EventType::ENTER_FRAME, [&](Event&) { log.push_back("second"); });
  offStage->addEventListener(EventType::ENTER_FRAME, [&](Event&) { log.push_back("offStage"); });

  stage->broadcastEnterFrame(0.5);
  EXPECT_EQ(log, (std::vector<std::string>{"parent", "first"}));
  stage->broadcastEnterFrame(0.25);
  // The newcomer joined during the first broadcast, so its first call comes in the second one,
  // last in tree order.
  EXPECT_EQ(log, (std::vector<std::string>{"parent", "first", "parent", "first", "newcomer"}));
  EXPECT_EQ(times, (std::vector<double>{0.5, 0.25}));
}
