#pragma once
// Cryptographic primitives over OpenSSL's libcrypto: key derivation, AES-128-CBC, secure
// random bytes, Base64, SHA-256, plus a UTF-8 check. The save cipher is built from them.
// None of these throws or logs its inputs: keys, pass phrases and plain texts are secrets.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Crypto {

inline constexpr size_t AES_KEY_BYTES = 16;
inline constexpr size_t AES_BLOCK_BYTES = 16;

// PBKDF2 (RFC 2898) with HMAC-SHA1. The pass phrase is used as its bytes (UTF-8 for text).
// Empty on invalid arguments (iterations < 1, keyBytes 0) or a library failure.
std::optional<std::vector<uint8_t>> Pbkdf2HmacSha1(std::string_view passphrase, std::span<const uint8_t> salt,
                                                   int iterations, size_t keyBytes);

// AES-128 in CBC mode with PKCS #7 padding. The output of Encrypt is always a whole number of
// blocks, one block longer than the plain text when that is already whole. Empty when the key
// or initialisation vector is not 16 bytes.
std::optional<std::vector<uint8_t>> Aes128CbcEncrypt(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                                                     std::span<const uint8_t> plaintext);
// Empty on wrong key/vector sizes, a cipher text that is not a non-zero number of blocks, or
// padding that does not check out (which is what a wrong key usually gives).
std::optional<std::vector<uint8_t>> Aes128CbcDecrypt(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                                                     std::span<const uint8_t> ciphertext);

// n bytes from OpenSSL's CSPRNG. Empty (and a log line) if the generator fails, which callers
// must treat as a failed write rather than carry on with predictable bytes.
std::optional<std::vector<uint8_t>> SecureRandomBytes(size_t n);

// RFC 4648 Base64, standard alphabet, "=" padding, no line breaks.
std::string Base64Encode(std::span<const uint8_t> bytes);
// Strict: only the canonical encoding is accepted, so whitespace, line breaks, missing or
// misplaced padding, the URL-safe alphabet and non-zero padding bits all give empty.
std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text);

// Lowercase hexadecimal SHA-256 of the whole input.
std::string Sha256Hex(std::span<const uint8_t> bytes);

// The bytes of a text, for the functions here.
inline std::span<const uint8_t> AsBytes(std::string_view text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// SHA-256 fed in pieces, for files too large to hold. FinishHex gives the digest of everything
// fed since the last FinishHex and starts afresh, so one hasher serves many inputs.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void Update(std::span<const uint8_t> bytes);
    void Update(std::string_view text) { Update(AsBytes(text)); }
    std::string FinishHex();

private:
    void Start();

    struct Context;
    std::unique_ptr<Context> context_;
    bool failed_ = false;
};

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or code points
// above U+10FFFF).
bool IsValidUtf8(std::string_view text);


} // namespace Engine::Crypto
