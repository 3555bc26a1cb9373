/*
 * Turns text into a self-contained Base64 value and back. Encrypt draws a salt and a vector,
 * derives the key and puts both in front of the cipher text; Decrypt cuts them off again and
 * derives the same key from the stored salt. A step that fails ends the call with an empty result.
 */
#include "datastorage/Encryption.h"

#include "platform/services/Crypto.h"

#include <span>

namespace ZP::Security {
namespace {

// Changing the iteration count or the key length gives other keys, and values already stored could
// no longer be deciphered.
std::optional<std::vector<uint8_t>> DeriveKey(std::string_view passPhrase, std::span<const uint8_t> salt)
{
    return Engine::Crypto::Pbkdf2HmacSha1(passPhrase, salt, Encryption::DERIVATION_ITERATIONS,
                                          Encryption::KEY_BYTES);
}

} // namespace

std::optional<std::vector<uint8_t>> Encryption::GenerateBitsOfRandomEntropy(size_t size)
{
    return Engine::Crypto::SecureRandomBytes(size);
}

std::optional<std::string> Encryption::Encrypt(std::string_view plainText, std::string_view passPhrase)
{
    const auto salt = GenerateBitsOfRandomEntropy(SALT_BYTES);
    const auto iv = GenerateBitsOfRandomEntropy(IV_BYTES);
    if (!salt || !iv) return std::nullopt;
    const auto key = DeriveKey(passPhrase, *salt);
    if (!key) return std::nullopt;
    const auto cipher = Engine::Crypto::Aes128CbcEncrypt(*key, *iv, Engine::Crypto::AsBytes(plainText));
    if (!cipher) return std::nullopt;

    std::vector<uint8_t> stored;
    // For example, 20 bytes of text are padded to 32, make 64 with salt and vector, and become 88
    // Base64 characters.
    stored.reserve(SALT_BYTES + IV_BYTES + cipher->size());
    stored.insert(stored.end(), salt->begin(), salt->end());
    stored.insert(stored.end(), iv->begin(), iv->end());
    stored.insert(stored.end(), cipher->begin(), cipher->end());
    return Engine::Crypto::Base64Encode(stored);
}

std::optional<std::string> Encryption::Decrypt(std::string_view cipherText, std::string_view passPhrase)
{
    using Engine::Crypto::AES_BLOCK_BYTES;
    const auto stored = Engine::Crypto::Base64Decode(cipherText);
    // At least 16 + 16 + 16 = 48 bytes, which also keeps the slices below in range.
    if (!stored || stored->size() < SALT_BYTES + IV_BYTES + AES_BLOCK_BYTES) return std::nullopt;
    const std::span<const uint8_t> bytes(*stored);
    const auto salt = bytes.subspan(0, SALT_BYTES);
    const auto iv = bytes.subspan(SALT_BYTES, IV_BYTES);
    const auto cipher = bytes.subspan(SALT_BYTES + IV_BYTES);
    if (cipher.size() % AES_BLOCK_BYTES != 0) return std::nullopt;

    const auto key = DeriveKey(passPhrase, salt);
    if (!key) return std::nullopt;
    const auto plain = Engine::Crypto::Aes128CbcDecrypt(*key, iv, cipher);
    if (!plain) return std::nullopt;
    std::string text(plain->begin(), plain->end());
    // Padding can match by chance under a wrong key, so the text itself is checked as well.
    if (!Engine::Crypto::IsValidUtf8(text)) return std::nullopt;
    return text;
}

} // namespace ZP::Security
