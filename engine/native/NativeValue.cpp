/*
 * Implements a tagged value that passes plain data to and from native code. kind_ decides which
 * member counts; a record keeps its names in names_ and the values at the same indexes in list_.
 * Reading a value as the wrong kind gives an empty result instead of failing.
 */
#include "engine/native/NativeValue.h"

#include <cstdio>

namespace engine {

namespace {
// The accessors return references, so their fallbacks must be objects that outlive the call.
const std::string kNoText;
const NativeValue::List kNoItems;
const NativeValue kNone;

void appendQuoted(std::string& out, const std::string& s) {
  out += '"';
  for (char c : s) {
    // Only quotes and backslashes are escaped; line breaks and other control characters pass
    // through unchanged.
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
}
}  // namespace

NativeValue NativeValue::textList(const std::vector<std::string>& texts) {
  List items;
  items.reserve(texts.size());
  for (const auto& t : texts) items.emplace_back(t);
  return NativeValue(std::move(items));
}

NativeValue NativeValue::record() {
  NativeValue v;
  v.kind_ = Kind::Record;
  return v;
}

const std::string& NativeValue::asText() const { return isText() ? text_ : kNoText; }

const NativeValue::List& NativeValue::asList() const { return isList() ? list_ : kNoItems; }

// Discards the old content of a value that is not a record. An existing name keeps its place and
// gets the new value; a new one is appended to both lists, which must stay equally long. Returns
// *this so that calls can be chained.
NativeValue& NativeValue::set(const std::string& name, NativeValue value) {
  if (kind_ != Kind::Record) {
    *this = record();
  }
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) {
      list_[i] = std::move(value);
      return *this;
    }
  names_.push_back(name);
  list_.push_back(std::move(value));
  return *this;
}

const NativeValue& NativeValue::field(const std::string& name) const {
  if (!isRecord()) return kNone;
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return list_[i];
  return kNone;
}

// A field that was set to None looks the same as a missing one.
bool NativeValue::hasField(const std::string& name) const { return !field(name).isNone(); }

bool NativeValue::operator==(const NativeValue& o) const {
  // Kinds are never converted: Int 1 and Real 1.0 are unequal.
  if (kind_ != o.kind_) return false;
  switch (kind_) {
    case Kind::None:
    case Kind::Null:
      return true;
    case Kind::Boolean:
      return bool_ == o.bool_;
    case Kind::Int:
      return int_ == o.int_;
    case Kind::Real:
      return real_ == o.real_;
    case Kind::Text:
      return text_ == o.text_;
    case Kind::List:
      return list_ == o.list_;
    case Kind::Record:
      // Order matters: records with the same fields set in a different order are unequal.
      return names_ == o.names_ && list_ == o.list_;
  }
  return false;
}

std::string NativeValue::toString() const {
  std::string out;
  switch (kind_) {
    case Kind::None:
      return "none";
    case Kind::Null:
      return "null";
    case Kind::Boolean:
      return bool_ ? "true" : "false";
    case Kind::Int:
      return std::to_string(int_);
    case Kind::Real: {
      char buf[32];
      // Seventeen significant digits bring back the exact double when parsed, at the price of 0.1
      // printing as 0.10000000000000001. A whole number such as 2.0 prints as 2, just like an Int.
      std::snprintf(buf, sizeof buf, "%.17g", real_);
      return buf;
    }
    case Kind::Text:
      appendQuoted(out, text_);
      return out;
    case Kind::List:
      out += '[';
      for (std::size_t i = 0; i < list_.size(); ++i) {
        if (i) out += ',';
        out += list_[i].toString();
      }
      out += ']';
      return out;
    case Kind::Record:
      out += '{';
      for (std::size_t i = 0; i < names_.size(); ++i) {
        if (i) out += ',';
        appendQuoted(out, names_[i]);
        out += ':';
        out += list_[i].toString();
      }
      out += '}';
      return out;
  }
  return out;
}

const char* NativeValue::kindName(Kind kind) {
  switch (kind) {
    case Kind::None:
      return "none";
    case Kind::Null:
      return "null";
    case Kind::Boolean:
      return "boolean";
    case Kind::Int:
      return "int";
    case Kind::Real:
      return "real";
    case Kind::Text:
      return "text";
    case Kind::List:
      return "list";
    case Kind::Record:
      return "record";
  }
  return "?";
}

}  // namespace engine
