#include "platform/services/Crypto.h"

#include "platform/core/Log.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace Engine::Crypto {
namespace {

// OpenSSL takes int lengths; longer inputs are fed in pieces of this many bytes (a multiple
// of 3 so Base64 pieces join without padding).
constexpr size_t PIECE_BYTES = size_t{3} << 20;

struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

bool FitsInt(size_t size) { return size <= static_cast<size_t>(INT_MAX) - AES_BLOCK_BYTES; }

std::optional<std::vector<uint8_t>> RunCipher(bool encrypt, std::span<const uint8_t> key, std::span<const uint8_t> iv,
                                              std::span<const uint8_t> input)
{
    if (key.size() != AES_KEY_BYTES || iv.size() != AES_BLOCK_BYTES || !FitsInt(input.size())) return std::nullopt;
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context) return std::nullopt;
    if (EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1)
        return std::nullopt;

    std::vector<uint8_t> output(input.size() + AES_BLOCK_BYTES);
    int written = 0;
    if (EVP_CipherUpdate(context.get(), output.data(), &written, input.data(), static_cast<int>(input.size())) != 1)
        return std::nullopt;
    int finalWritten = 0;
    // On decryption this is where a bad padding (a wrong key, a damaged value) shows up. The
    // error is expected there, so it is cleared rather than left for an unrelated caller.
    if (EVP_CipherFinal_ex(context.get(), output.data() + written, &finalWritten) != 1) {
        ERR_clear_error();
        return std::nullopt;
    }
    output.resize(static_cast<size_t>(written) + static_cast<size_t>(finalWritten));
    return output;
}

std::string ToHex(std::span<const uint8_t> bytes)
{
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (uint8_t byte : bytes) {
        hex.push_back(DIGITS[byte >> 4]);
        hex.push_back(DIGITS[byte & 0x0F]);
    }
    return hex;
}

// The 6-bit value of a Base64 character, or -1 outside the standard alphabet.
int Base64Value(char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// What the first byte of a UTF-8 sequence says: its length (0 when it cannot start one), its
// payload bits, and the smallest code point that length may carry (anything less is overlong).
struct Utf8Lead {
    size_t Length;
    uint32_t Bits;
    uint32_t Minimum;
};

Utf8Lead ReadUtf8Lead(uint8_t lead)
{
    if (lead < 0x80) return {1, lead, 0};
    if ((lead & 0xE0) == 0xC0) return {2, lead & 0x1Fu, 0x80};
    if ((lead & 0xF0) == 0xE0) return {3, lead & 0x0Fu, 0x800};
    if ((lead & 0xF8) == 0xF0) return {4, lead & 0x07u, 0x10000};
    return {0, 0, 0};
}

} // namespace

std::optional<std::vector<uint8_t>> Pbkdf2HmacSha1(std::string_view passphrase, std::span<const uint8_t> salt,
                                                   int iterations, size_t keyBytes)
{
    if (iterations < 1 || keyBytes == 0 || keyBytes > static_cast<size_t>(INT_MAX) ||
        passphrase.size() > static_cast<size_t>(INT_MAX) || salt.size() > static_cast<size_t>(INT_MAX))
        return std::nullopt;
    std::vector<uint8_t> key(keyBytes);
    // The salt pointer may be null for an empty salt; OpenSSL wants a valid one.
    static constexpr uint8_t NO_SALT = 0;
    if (PKCS5_PBKDF2_HMAC_SHA1(passphrase.data() ? passphrase.data() : "", static_cast<int>(passphrase.size()),
                               salt.empty() ? &NO_SALT : salt.data(), static_cast<int>(salt.size()), iterations,
                               static_cast<int>(keyBytes), key.data()) != 1)
        return std::nullopt;
    return key;
}

std::optional<std::vector<uint8_t>> Aes128CbcEncrypt(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                                                     std::span<const uint8_t> plaintext)
{
    return RunCipher(true, key, iv, plaintext);
}

std::optional<std::vector<uint8_t>> Aes128CbcDecrypt(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                                                     std::span<const uint8_t> ciphertext)
{
    if (ciphertext.empty() || ciphertext.size() % AES_BLOCK_BYTES != 0) return std::nullopt;
    return RunCipher(false, key, iv, ciphertext);
}

std::optional<std::vector<uint8_t>> SecureRandomBytes(size_t n)
{
    std::vector<uint8_t> bytes(n);
    for (size_t done = 0; done < n;) {
        const size_t piece = std::min(n - done, PIECE_BYTES);
        if (RAND_bytes(bytes.data() + done, static_cast<int>(piece)) != 1) {
            Log::Error("Secure random generator failed (OpenSSL error {:#x})", ERR_get_error());
            return std::nullopt;
        }
        done += piece;
    }
    return bytes;
}

std::string Base64Encode(std::span<const uint8_t> bytes)
{
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::vector<uint8_t> piece(PIECE_BYTES / 3 * 4 + 1); // +1: EVP_EncodeBlock writes a terminator
    for (size_t done = 0; done < bytes.size();) {
        const size_t count = std::min(bytes.size() - done, PIECE_BYTES);
        const int written = EVP_EncodeBlock(piece.data(), bytes.data() + done, static_cast<int>(count));
        text.append(reinterpret_cast<const char*>(piece.data()), static_cast<size_t>(written));
        done += count;
    }
    return text;
}

std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text)
{
    if (text.size() % 4 != 0 || text.size() > static_cast<size_t>(INT_MAX)) return std::nullopt;
    if (text.empty()) return std::vector<uint8_t>{};

    // EVP_DecodeBlock skips surrounding whitespace and decodes padding as zero bytes it still
    // counts, so the checks and the real length are ours.
    const size_t padding = text.back() != '=' ? 0 : text[text.size() - 2] == '=' ? 2 : 1;
    const size_t dataChars = text.size() - padding;
    for (size_t i = 0; i < dataChars; ++i)
        if (Base64Value(text[i]) < 0) return std::nullopt;
    // The bits after the last whole byte must be zero, or two texts would decode alike.
    const int last = Base64Value(text[dataChars - 1]);
    if ((padding == 1 && (last & 0x03) != 0) || (padding == 2 && (last & 0x0F) != 0)) return std::nullopt;

    std::vector<uint8_t> bytes(text.size() / 4 * 3);
    const int decoded = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                        static_cast<int>(text.size()));
    if (decoded != static_cast<int>(bytes.size())) return std::nullopt;
    bytes.resize(bytes.size() - padding);
    return bytes;
}

std::string Sha256Hex(std::span<const uint8_t> bytes)
{
    uint8_t digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr) != 1) {
        Log::Error("SHA-256 failed (OpenSSL error {:#x})", ERR_get_error());
        return {};
    }
    return ToHex({digest, size});
}

struct Sha256::Context {
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(md); }
};

Sha256::Sha256() : context_(std::make_unique<Context>()) { Start(); }

void Sha256::Start()
{
    failed_ = !context_->md || EVP_DigestInit_ex(context_->md, EVP_sha256(), nullptr) != 1;
}

Sha256::~Sha256() = default;

void Sha256::Update(std::span<const uint8_t> bytes)
{
    if (failed_) return;
    if (EVP_DigestUpdate(context_->md, bytes.data(), bytes.size()) != 1) failed_ = true;
}

std::string Sha256::FinishHex()
{
    uint8_t digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    const bool ok = !failed_ && EVP_DigestFinal_ex(context_->md, digest, &size) == 1;
    Start();
    if (!ok) {
        Log::Error("SHA-256 failed (OpenSSL error {:#x})", ERR_get_error());
        return {};
    }
    return ToHex({digest, size});
}

bool IsValidUtf8(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    for (size_t i = 0; i < text.size();) {
        const Utf8Lead lead = ReadUtf8Lead(bytes[i]);
        if (lead.Length == 0 || text.size() - i < lead.Length) return false;
        uint32_t codePoint = lead.Bits;
        for (size_t k = 1; k < lead.Length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) return false;
            codePoint = (codePoint << 6) | (bytes[i + k] & 0x3F);
        }
        if (codePoint < lead.Minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        i += lead.Length;
    }
    return true;
}

} // namespace Engine::Crypto
