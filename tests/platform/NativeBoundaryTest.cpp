/*
 * Tests the boundary between engine code and native extensions. Calls go straight through a
 * context to the extension and answer at once; statuses go back through a poster, wait in a queue
 * and are delivered on a frame. The Boundary fixture registers an extension under an id, and
 * creating a context by that id runs its factory. Later tests cover what happens when a context is
 * disposed or its runtime ends first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/native/ExtensionContext.h"
#include "engine/native/NativeValue.h"
#include "engine/native/StatusEvent.h"

using namespace engine;

namespace {

// Records each call by name, gives back its first argument for "echo" and posts a status for
// "post". Other names answer with no value.
class EchoExtension : public NativeExtension {
public:
  explicit EchoExtension(StatusPoster p) : poster(std::move(p)) {}
  NativeValue call(const std::string& name, const NativeArgs& args) override {
    calls.push_back(name);
    // at() throws when fewer than two arguments are given, so a malformed test call fails loudly.
    if (name == "post") poster.post(args.at(0).asText(), args.at(1).asText());
    if (name == "echo") return args.empty() ? NativeValue() : args[0];
    return {};
  }
  void dispose() override { disposed = true; }
  StatusPoster poster;
  std::vector<std::string> calls;
  bool disposed = false;
};

struct Boundary : ::testing::Test {
  void SetUp() override {
    // The factory captures this fixture, so it has to be unregistered in TearDown, before the
    // fixture is gone.
    ExtensionContext::registerExtension("test.echo", [this](const std::string& type, StatusPoster poster) {
      contextType = type;
      auto ext = std::make_shared<EchoExtension>(std::move(poster));
      native = ext.get();
      // Shared ownership keeps the extension alive after the context lets go of it, so native
      // stays valid and disposed can still be read.
      keep = ext;
      return ext;
    });
  }
  void TearDown() override { ExtensionContext::unregisterExtension("test.echo"); }

  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  Runtime runtime{clock};
  EchoExtension* native = nullptr;
  std::shared_ptr<EchoExtension> keep;
  std::string contextType = "unset";
};

TEST_F(Boundary, ContextIsMadeByIdAndAnUnknownIdMakesNone) {
  auto ctx = ExtensionContext::create("test.echo");
  ASSERT_NE(ctx, nullptr);
  // The member starts as "unset", so an empty value proves that the factory ran and was given an
  // empty type.
  EXPECT_EQ(contextType, "");
  EXPECT_EQ(ExtensionContext::create("no.such.extension"), nullptr);
}

TEST_F(Boundary, CallsAnswerAtOnceWithTheTypedResult) {
  auto ctx = ExtensionContext::create("test.echo");
  EXPECT_EQ(ctx->call("echo", {std::int32_t{7}}).asInt(), 7);
  EXPECT_EQ(ctx->call("echo", {"id"}).asText(), "id");
  EXPECT_TRUE(ctx->call("nothing").isNone());
  // A result of another kind reads as the empty value of the kind asked for.
  NativeValue number = ctx->call("echo", {2.5});
  // Reading with the wrong kind neither converts nor throws: 2.5 gives 0 as an integer, not 2.
  EXPECT_EQ(number.asText(), "");
  EXPECT_FALSE(number.asBool());
  EXPECT_EQ(number.asInt(), 0);
}

TEST_F(Boundary, StatusesArriveBetweenFramesInPostingOrder) {
  auto ctx = ExtensionContext::create("test.echo");
  std::vector<std::string> seen;
  ctx->addEventListener(StatusEvent::STATUS, [&](Event& e) {
    const auto* s = StatusEvent::from(e);
    seen.push_back(s->code() + ":" + s->level());
    // One posted while delivering waits for the next frame.
    if (s->code() == "A") native->poster.post("C", "3");
  });
  ctx->call("post", {"A", "1"});
  ctx->call("post", {"B", "2"});
  EXPECT_TRUE(seen.empty()) << "nothing is delivered inside the call";
  runtime.advanceFrames(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"A:1", "B:2"}));
  runtime.advanceFrames(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"A:1", "B:2", "C:3"}));
}

TEST_F(Boundary, StatusesPostedFromAnotherThreadKeepTheirOrder) {
  auto ctx = ExtensionContext::create("test.echo");
  std::vector<std::string> seen;
  ctx->addEventListener(StatusEvent::STATUS, [&](Event& e) { seen.push_back(StatusEvent::from(e)->code()); });
  StatusPoster poster = native->poster;
  // The worker takes its own copy of the poster. Joining it before the frame runs makes sure that
  // all 50 statuses are queued by then, so one frame has to deliver them all.
  std::thread worker([poster] {
    for (int i = 0; i < 50; ++i) poster.post(std::to_string(i), "");
  });
  worker.join();
  runtime.advanceFrames(1);
  ASSERT_EQ(seen.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(seen[i], std::to_string(i));
}

TEST_F(Boundary, DisposedContextDoesNothingAndDropsLaterStatuses) {
  auto ctx = ExtensionContext::create("test.echo");
  int delivered = 0;
  ctx->addEventListener(StatusEvent::STATUS, [&](Event&) { ++delivered; });
  StatusPoster poster = native->poster;
  poster.post("queued", "");
  // Disposing also drops what was queued before it, so "queued" never arrives. A later post
  // returns false, which lets native code notice that nobody is listening.
  ctx->dispose();
  EXPECT_TRUE(keep->disposed);
  EXPECT_TRUE(ctx->call("echo", {"x"}).isNone());
  EXPECT_FALSE(poster.post("late", ""));
  EXPECT_FALSE(poster.connected());
  runtime.advanceFrames(2);
  EXPECT_EQ(delivered, 0);
}

TEST_F(Boundary, ListenerMayDisposeTheContextWhileStatusesAreQueued) {
  auto ctx = ExtensionContext::create("test.echo");
  int delivered = 0;
  // The listener disposes the context and gives up the test's only reference to it while its own
  // event is still being delivered. Delivery has to survive that, and "two", already queued, must
  // be dropped: the count stays at 1.
  ctx->addEventListener(StatusEvent::STATUS, [&](Event&) {
    ++delivered;
    ctx->dispose();
    ctx.reset();
  });
  native->poster.post("one", "");
  native->poster.post("two", "");
  runtime.advanceFrames(2);
  EXPECT_EQ(delivered, 1);
}

TEST(BoundaryLifetime, ContextMayOutliveItsRuntime) {
  ExtensionContext::registerExtension("test.late", [](const std::string&, StatusPoster poster) {
    struct Late : NativeExtension {
      NativeValue call(const std::string&, const NativeArgs&) override { return true; }
    };
    (void)poster;
    return std::make_shared<Late>();
  });
  // Declared outside the block, so the context is still held when the runtime is destroyed.
  std::shared_ptr<ExtensionContext> ctx;
  {
    Runtime runtime(std::make_shared<ManualClock>());
    ctx = ExtensionContext::create("test.late");
  }
  // A call goes directly to the extension and needs no runtime, so it still answers.
  EXPECT_TRUE(ctx->call("any").asBool());
  ctx.reset();  // must not touch the runtime that is gone
  ExtensionContext::unregisterExtension("test.late");
}

TEST(NativeValueKinds, KeepIntegersRealsAndNullApart) {
  NativeArgs args{
      nullptr, true, std::int32_t{3}, 3.0, "t", NativeValue::textList({"a"}), NativeValue::record()};
  std::vector<NativeValue::Kind> kinds;
  for (const auto& a : args) kinds.push_back(a.kind());
  using K = NativeValue::Kind;
  EXPECT_EQ(kinds, (std::vector<K>{K::Null, K::Boolean, K::Int, K::Real, K::Text, K::List, K::Record}));
  // Equality compares the kind as well as the number, so an integer 3 and a real 3.0 differ.
  EXPECT_FALSE(NativeValue(std::int32_t{3}) == NativeValue(3.0));
  NativeValue rec = NativeValue::record();
  // Setting a field again replaces its value but keeps its first position: b becomes 2 and still
  // comes before a.
  rec.set("b", 1).set("a", "x").set("b", 2);
  EXPECT_EQ(rec.toString(), "{\"b\":2,\"a\":\"x\"}");
  EXPECT_TRUE(rec.field("missing").isNone());
}

}  // namespace
