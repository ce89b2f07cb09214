#pragma once

namespace quorrin {

// The two sign-in status codes of the native side.
class SignIn {
public:
  static constexpr const char* SUCCESS = "SIGN_IN_SUCCESS";
  static constexpr const char* FAIL = "SIGN_IN_FAIL";
};

}  // namespace quorrin
