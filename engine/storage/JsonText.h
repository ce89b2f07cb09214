#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// JSON that comes from outside (saved records, profiles, settings), read with a bound on nesting.
// nlohmann's parser keeps its own stack, but copying, comparing or writing a value recurses: a file
// nested a hundred thousand levels deep would overflow ours long after it was read. Our files are a few
// levels deep, so anything deeper is refused while it is parsed.
class JsonText {
public:
  static constexpr int MAX_DEPTH = 32;

  enum class Status { Good, NotJson, TooDeep };

  // Parses `text` into `out`; on anything but Good, `out` is null.
  template <class Json>
  static Status parse(std::string_view text, Json& out, int maxDepth = MAX_DEPTH) {
    bool tooDeep = false;
    typename Json::parser_callback_t limit = [&tooDeep, maxDepth](
                                                 int depth, nlohmann::json::parse_event_t event, Json&) {
      // `depth` counts the containers around the one that starts here.
      if ((event == nlohmann::json::parse_event_t::object_start ||
           event == nlohmann::json::parse_event_t::array_start) &&
          depth >= maxDepth) {
        tooDeep = true;
        return false;
      }
      return !tooDeep;
    };
    out = Json::parse(text.begin(), text.end(), limit, false);
    if (tooDeep || out.is_discarded()) {
      out = nullptr;
      return tooDeep ? Status::TooDeep : Status::NotJson;
    }
    return Status::Good;
  }

  // A few words for a log line: "not JSON", "nested too deep".
  static const char* describe(Status status) {
    switch (status) {
      case Status::Good:
        return "good";
      case Status::NotJson:
        return "not JSON";
      case Status::TooDeep:
        return "nested too deep";
    }
    return "?";
  }
};

}  // namespace engine
