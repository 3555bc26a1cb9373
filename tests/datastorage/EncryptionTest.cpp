#include "datastorage/Encryption.h"

#include "platform/services/Crypto.h"

#include <gtest/gtest.h>

namespace {

using ZP::Security::Encryption;

// Values enciphered outside this code base (hashlib.pbkdf2_hmac('sha1', ..., 1000, 16) for the
// key, `openssl enc -aes-128-cbc -K .. -iv ..` for the cipher text) with the salt and vector
// shown, so a reader that agrees only with its own writer fails here.
struct Vector {
    const char* Stored;
    const char* PassPhrase;
    const char* Plain;
};
const Vector INTEROP_VECTORS[] = {
    // salt 00 01 .. 0f, vector f0 e0 .. 00; a multi-byte pass phrase.
    {"AAECAwQFBgcICQoLDA0OD/Dg0MCwoJCAcGBQQDAgEAAU+mzAVgZD0x8gpzhk8b9JvCXIQODYd0GINHlHyA/u9fIA8i5mDDlErbxb6dsYvOZIPw8"
     "IRQc6scTXNpFHlWn3fzkBDe2p5ggtlp9Nh3IIrs2WzutXLi7TGveFlJZc9SjZ+UfXe4OJHy1Zu28ESatv",
     "contraseña de prueba",
     R"({"key":"zp_w","data":{"coins":120,"run_waves":0,"run_coins":0,"rhythm_waves":3,"rhythm_coins":540}})"},
    // salt 11.., vector 22..; 17 bytes of UTF-8, so two blocks.
    {"ERERERERERERERERERERESIiIiIiIiIiIiIiIiIiIiI/8o9LnaqKxZ8JeR0va19u9aWiw3RLijnvuyb6zp6kLA==", "clave",
     "Añejo mariachi!!"},
    // salt 33.., vector 44..; the empty text is one padding block.
    {"MzMzMzMzMzMzMzMzMzMzM0RERERERERERERERERERES30YEEW91t+dUcX9+41v9U", "clave", ""},
};

TEST(SaveCipher, ReadsValuesEncipheredElsewhere)
{
    for (const Vector& vector : INTEROP_VECTORS) {
        SCOPED_TRACE(vector.Plain);
        EXPECT_EQ(Encryption::Decrypt(vector.Stored, vector.PassPhrase), std::optional<std::string>(vector.Plain));
    }
}

TEST(SaveCipher, StoredLengthIsSaltVectorAndPaddedText)
{
    for (size_t n : {0, 1, 15, 16, 17, 31, 32, 100}) {
        SCOPED_TRACE(n);
        const std::string plain(n, 'x');
        const auto stored = Encryption::Encrypt(plain, "clave");
        ASSERT_TRUE(stored);
        const auto bytes = Engine::Crypto::Base64Decode(*stored);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(bytes->size(), 32 + 16 * (n / 16 + 1));
        EXPECT_EQ(Encryption::Decrypt(*stored, "clave"), plain);
    }
    EXPECT_EQ(Encryption::Encrypt("", "clave")->size(), 64u);
}

TEST(SaveCipher, EveryWriteDrawsAFreshSaltAndVector)
{
    const std::string plain = "{\"key\":\"zp_w\"} ñ";
    const auto first = Encryption::Encrypt(plain, "clave");
    const auto second = Encryption::Encrypt(plain, "clave");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->substr(0, 43), second->substr(0, 43)); // the first 32 bytes: salt and vector
    EXPECT_EQ(Encryption::Decrypt(*first, "clave"), plain);
    EXPECT_EQ(Encryption::Decrypt(*second, "clave"), plain);
    EXPECT_EQ(Encryption::GenerateBitsOfRandomEntropy(16)->size(), 16u);
}

TEST(SaveCipher, UndecipherableValuesGiveNothing)
{
    const std::string wallet = INTEROP_VECTORS[0].Stored;
    const auto bytes = *Engine::Crypto::Base64Decode(wallet);
    auto encode = [](std::vector<uint8_t> b) { return Engine::Crypto::Base64Encode(b); };
    struct Case {
        const char* Name;
        std::string Stored;
        const char* PassPhrase;
    };
    const Case cases[] = {
        {"empty", "", "clave"},
        {"not Base64", "this is not base64!", "clave"},
        {"Base64 with a line break", wallet.substr(0, 64) + "\n" + wallet.substr(64), INTEROP_VECTORS[0].PassPhrase},
        {"salt and vector only", encode({bytes.begin(), bytes.begin() + 32}), INTEROP_VECTORS[0].PassPhrase},
        {"47 bytes", encode({bytes.begin(), bytes.begin() + 47}), INTEROP_VECTORS[0].PassPhrase},
        {"cipher text not whole blocks", encode({bytes.begin(), bytes.begin() + 56}), INTEROP_VECTORS[0].PassPhrase},
        {"wrong pass phrase", wallet, "contrasena de prueba"},
        {"last block damaged", encode([&] { auto b = bytes; b.back() ^= 0x01; return b; }()),
         INTEROP_VECTORS[0].PassPhrase},
        // A block enciphered without padding whose last byte is 0.
        {"bad padding", "d3d3d3d3d3d3d3d3d3d3d4iIiIiIiIiIiIiIiIiIiIhL9QdpwDN+rTeq/+9wbpgt", "clave"},
        // Properly padded, but the plain text starts with the bytes ff fe.
        {"not UTF-8", "VVVVVVVVVVVVVVVVVVVVVWZmZmZmZmZmZmZmZmZmZmZn3Oa0x7mpyS9YhiYDYLmC", "clave"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Encryption::Decrypt(c.Stored, c.PassPhrase), std::nullopt);
    }
}

} // namespace
