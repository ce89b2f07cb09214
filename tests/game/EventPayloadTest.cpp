/*
 * Checks that a typed read of an event's payload returns the value, or throws an error whose text
 * names the event in quotes, the type carried and the type asked for.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>

#include "game/utils/EventPayload.h"

using namespace quorrin;

namespace {
std::string failureOf(const engine::Event& event) {
  try {
    EventPayload::get<double>(event);
  } catch (const EventPayloadError& e) {
    return e.what();
  }
  return "no error";
}
}  // namespace

TEST(EventPayload, HandsOverTheValueOfTheRightType) {
  engine::Event e("PROGRESS", false, 0.25);
  EXPECT_DOUBLE_EQ(EventPayload::get<double>(e), 0.25);
}

TEST(EventPayload, AMissingOrMistypedPayloadNamesTheEventAndTheTypes) {
  // No conversion is made: an int or a float is refused where a double is asked for.
  struct Case {
    std::any data;
    const char* carried;
  } cases[] = {{{}, "nothing"}, {std::string("1"), "string"}, {1, "int"}, {0.5f, "float"}};
  for (const auto& c : cases) {
    const std::string message = failureOf(engine::Event("PROGRESS", false, c.data));
    EXPECT_NE(message.find("\"PROGRESS\""), std::string::npos) << message;
    EXPECT_NE(message.find(c.carried), std::string::npos) << message;
    EXPECT_NE(message.find("double"), std::string::npos) << message;
  }
}
