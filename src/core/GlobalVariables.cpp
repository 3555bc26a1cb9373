/*
 * Defines the pass phrase constant, and stops the build when its macro is absent.
 */
#include "core/GlobalVariables.h"

#ifndef ZP_CRYPTO_KEY
#error "ZP_CRYPTO_KEY must come from the build configuration"
#endif

namespace ZP {

const std::string GlobalVariables::CRYPTO_KEY = ZP_CRYPTO_KEY;

} // namespace ZP
