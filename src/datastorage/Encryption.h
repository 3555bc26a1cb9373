#pragma once
// The save-value cipher: Base64(salt ‖ initialisation vector ‖ AES-128-CBC cipher text), the
// key derived from a pass phrase with PBKDF2-HMAC-SHA1 over the salt. Every stored record
// goes through it. Nothing here logs: pass phrases and plain texts are secrets, and callers
// know which key a failure belongs to.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZP::Security {

class Encryption {
public:
    static constexpr size_t SALT_BYTES = 16;
    static constexpr size_t IV_BYTES = 16;
    static constexpr size_t KEY_BYTES = 16;
    static constexpr int DERIVATION_ITERATIONS = 1000;

    // Enciphers the UTF-8 bytes of `plainText` with a fresh random salt and vector. Empty only
    // when the secure random generator fails: the caller must not store anything then.
    static std::optional<std::string> Encrypt(std::string_view plainText, std::string_view passPhrase);
    // Empty when the value cannot be deciphered: not canonical Base64, shorter than salt,
    // vector and one block, a cipher text that is not whole blocks, padding that does not
    // check out (a wrong pass phrase, a damaged value) or a plain text that is not UTF-8.
    static std::optional<std::string> Decrypt(std::string_view cipherText, std::string_view passPhrase);
    // `size` bytes from the secure random generator; empty if it fails.
    static std::optional<std::vector<uint8_t>> GenerateBitsOfRandomEntropy(size_t size);
};

} // namespace ZP::Security
