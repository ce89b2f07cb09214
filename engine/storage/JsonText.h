#pragma once

#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// JSON that comes from outside (saved records, profiles, settings), read with a bound on nesting and in
// time linear in its size.
//
// nlohmann's parser keeps its own stack, but copying, comparing or writing a value recurses: a file
// nested a hundred thousand levels deep would overflow ours long after it was read. Our files are a few
// levels deep, so anything deeper is refused while it is parsed.
//
// nlohmann's own reader looks every key of an ordered object up by a walk over the keys before it, so
// a file with many keys took time in the square of their count; this reader keeps an index of the keys
// of each object it is filling. A repeated key keeps its first place and takes its last value, as
// nlohmann's reader does.
class JsonText {
public:
  static constexpr int MAX_DEPTH = 32;

  enum class Status { Good, NotJson, TooDeep };

  // Parses `text` into `out`; on anything but Good, `out` is null.
  template <class Json>
  static Status parse(std::string_view text, Json& out, int maxDepth = MAX_DEPTH) {
    Builder<Json> builder(out, maxDepth);
    const bool parsed = Json::sax_parse(text.begin(), text.end(), &builder);
    if (!parsed || builder.tooDeep) {
      out = nullptr;
      return builder.tooDeep ? Status::TooDeep : Status::NotJson;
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

private:
  // Builds the value from the parser's events (nlohmann's SAX interface).
  template <class Json>
  struct Builder {
    using Object = typename Json::object_t;
    using Array = typename Json::array_t;
    using String = typename Json::string_t;
    // An ordered object is a vector of pairs underneath: keys are appended to it directly, the index
    // saying where each already stands.
    static constexpr bool ORDERED = requires { typename Object::Container; };

    Builder(Json& root, int maxDepth) : root(root), maxDepth(maxDepth) { root = nullptr; }

    bool null() { return place(Json(nullptr)); }
    bool boolean(bool v) { return place(Json(v)); }
    bool number_integer(typename Json::number_integer_t v) { return place(Json(v)); }
    bool number_unsigned(typename Json::number_unsigned_t v) { return place(Json(v)); }
    bool number_float(typename Json::number_float_t v, const String&) { return place(Json(v)); }
    bool string(String& v) { return place(Json(std::move(v))); }
    bool binary(typename Json::binary_t& v) { return place(Json::binary(std::move(v))); }

    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(String& k) {
      Object& object = open_.back()->template get_ref<Object&>();
      if constexpr (ORDERED) {
        auto& pairs = static_cast<typename Object::Container&>(object);
        auto [at, fresh] = keys_.back().try_emplace(k, pairs.size());
        if (fresh) pairs.emplace_back(std::move(k), Json());
        slot_ = &pairs[at->second].second;
        *slot_ = nullptr;
      } else {
        slot_ = &object[std::move(k)];
      }
      return true;
    }

    bool parse_error(std::size_t, const std::string&, const typename Json::exception&) { return false; }

    // Puts a value where the parser is: the root, the end of the open list, or the open object's
    // last key. Gives where it went.
    Json* put(Json&& value) {
      if (open_.empty()) {
        root = std::move(value);
        return &root;
      }
      Json& top = *open_.back();
      if (top.is_array()) {
        Array& list = top.template get_ref<Array&>();
        list.push_back(std::move(value));
        return &list.back();
      }
      *slot_ = std::move(value);
      return slot_;
    }
    bool place(Json&& value) {
      put(std::move(value));
      return true;
    }
    bool open(Json&& container) {
      // The depth is the count of the containers around the one that starts here.
      if (static_cast<int>(open_.size()) >= maxDepth) {
        tooDeep = true;
        return false;
      }
      [[maybe_unused]] const bool object = container.is_object();
      open_.push_back(put(std::move(container)));
      if constexpr (ORDERED) {
        if (object) keys_.emplace_back();
      }
      return true;
    }
    bool close() {
      if constexpr (ORDERED) {
        if (open_.back()->is_object()) keys_.pop_back();
      }
      open_.pop_back();
      return true;
    }

    Json& root;
    int maxDepth;
    bool tooDeep = false;
    // The containers being filled, innermost last: a parent is never added to while a child is open,
    // so these stay where they are.
    std::vector<Json*> open_;
    std::vector<std::unordered_map<String, std::size_t>> keys_;
    Json* slot_ = nullptr;
  };
};

}  // namespace engine
