#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// One plain value crossing the native boundary, as an argument or an immediate result.
// Whole numbers are 32-bit and reals 64-bit, kept apart on purpose: the native side reads
// each argument by its kind. A record keeps its fields in the order they were set.
class NativeValue {
public:
  enum class Kind { None, Null, Boolean, Int, Real, Text, List, Record };
  using List = std::vector<NativeValue>;

  // None: no value at all (a call without result, a missing field).
  NativeValue() = default;
  NativeValue(std::nullptr_t) : kind_(Kind::Null) {}
  NativeValue(bool b) : kind_(Kind::Boolean), bool_(b) {}
  NativeValue(std::int32_t i) : kind_(Kind::Int), int_(i) {}
  NativeValue(double r) : kind_(Kind::Real), real_(r) {}
  NativeValue(std::string s) : kind_(Kind::Text), text_(std::move(s)) {}
  NativeValue(const char* s) : kind_(Kind::Text), text_(s) {}
  NativeValue(List items) : kind_(Kind::List), list_(std::move(items)) {}

  static NativeValue null() { return NativeValue(nullptr); }
  static NativeValue list(List items = {}) { return NativeValue(std::move(items)); }
  static NativeValue textList(const std::vector<std::string>& texts);
  static NativeValue record();

  Kind kind() const { return kind_; }
  bool isNone() const { return kind_ == Kind::None; }
  bool isNull() const { return kind_ == Kind::Null; }
  bool isBool() const { return kind_ == Kind::Boolean; }
  bool isInt() const { return kind_ == Kind::Int; }
  bool isReal() const { return kind_ == Kind::Real; }
  bool isText() const { return kind_ == Kind::Text; }
  bool isList() const { return kind_ == Kind::List; }
  bool isRecord() const { return kind_ == Kind::Record; }

  // Reads of the wrong kind answer the empty value: false, 0, no text, no items.
  bool asBool() const { return isBool() && bool_; }
  std::int32_t asInt() const { return isInt() ? int_ : 0; }
  double asReal() const { return isReal() ? real_ : 0.0; }
  const std::string& asText() const;
  const List& asList() const;

  // Record fields; `field` answers None for a missing name or a value that is no record.
  NativeValue& set(const std::string& name, NativeValue value);
  const NativeValue& field(const std::string& name) const;
  bool hasField(const std::string& name) const;
  const std::vector<std::string>& fieldNames() const { return names_; }

  bool operator==(const NativeValue& other) const;

  // A readable form for traces and test messages (JSON-like).
  std::string toString() const;
  static const char* kindName(Kind kind);

private:
  Kind kind_ = Kind::None;
  bool bool_ = false;
  std::int32_t int_ = 0;
  double real_ = 0.0;
  std::string text_;
  List list_;
  std::vector<std::string> names_;  // record field names, parallel to list_
};

using NativeArgs = std::vector<NativeValue>;

}  // namespace engine
