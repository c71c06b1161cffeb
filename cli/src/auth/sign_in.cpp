#include "auth/sign_in.hpp"

#include "not_available.hpp"

namespace velmora::auth {

Result<> login(std::string_view, const Out&) { return not_available("login"); }
Result<> logout(std::string_view, const Out&) { return not_available("logout"); }

}  // namespace velmora::auth
