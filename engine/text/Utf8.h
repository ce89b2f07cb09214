#pragma once

#include <string>

namespace engine {

// UTF-8 <-> code points. Invalid bytes decode as U+FFFD, so any text can be laid out.
std::u32string decodeUtf8(const std::string& text);
std::string encodeUtf8(const std::u32string& text);

}  // namespace engine
