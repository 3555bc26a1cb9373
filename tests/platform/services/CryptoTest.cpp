/*
 * Checks the crypto and encoding helpers against published test vectors, round trips and malformed
 * input. Bytes are turned into hex text for comparison, so a failed check prints something
 * readable. Functions that can refuse their input return an empty optional, and the tests expect
 * exactly that instead of an exception. Most tests stand alone and share only the small conversion
 * helpers, while the AES tests also share one key, IV and plain text.
 */
#include "platform/services/Crypto.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

using namespace Engine::Crypto;

std::vector<uint8_t> FromHex(std::string_view hex)
{
    std::vector<uint8_t> bytes;
    // Takes two digits at a time; the bound i + 1 < size leaves out a single digit left at the end
    // instead of reading past it.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return bytes;
}

std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

std::string ToHex(std::span<const uint8_t> bytes)
{
    std::string hex;
    for (uint8_t byte : bytes) hex += fmt::format("{:02x}", byte);
    return hex;
}

// "(none)" can never equal a hex string, so a refused call fails the comparison with a clear
// message.
std::string HexOf(const std::optional<std::vector<uint8_t>>& bytes) { return bytes ? ToHex(std::span(*bytes)) : "(none)"; }

TEST(CryptoPbkdf2, MatchesRfc6070Vectors)
{
    // Passphrase and salt are std::string so that they can hold zero bytes. The last case gives
    // explicit lengths, because a plain literal would end at the first \0.
    struct Case {
        std::string passphrase;
        std::string salt;
        int iterations;
        std::string_view expected;
    };
    // The 16777216-iteration vector is left out: it takes seconds and adds nothing over 4096.
    const Case cases[] = {
        {"password", "salt", 1, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
        {"password", "salt", 2, "ea600e44311f192490414fa62d3027f05da0c066"},
        {"password", "salt", 4096, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096,
         "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
        {std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, "56fa6aa75548099dcc37d7f03425e0c3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // The wanted key length comes from the expected text, two digits per byte. 40 digits ask
        // for 20 bytes, exactly one SHA-1 output; 50 ask for 25, which needs a second block; 32
        // ask for 16, which cuts the first one short.
        EXPECT_EQ(HexOf(Pbkdf2HmacSha1(c.passphrase, AsBytes(c.salt), c.iterations, c.expected.size() / 2)), c.expected);
    }
}

TEST(CryptoPbkdf2, RejectsInvalidArguments)
{
    EXPECT_EQ(Pbkdf2HmacSha1("pass", AsBytes("salt"), 0, 16), std::nullopt);
    EXPECT_EQ(Pbkdf2HmacSha1("pass", AsBytes("salt"), 1000, 0), std::nullopt);
    // An empty passphrase and salt are allowed, unlike zero iterations or a zero length. A refusal
    // would turn into an empty vector here and fail on its size.
    EXPECT_EQ(Pbkdf2HmacSha1("", {}, 1, 16).value_or(std::vector<uint8_t>{}).size(), 16u);
}

const auto NIST_KEY = FromHex("2b7e151628aed2a6abf7158809cf4f3c");
const auto NIST_IV = FromHex("000102030405060708090a0b0c0d0e0f");
// 64 bytes, four whole AES blocks, so padding adds a fifth and the cipher text is 80 bytes long.
const auto NIST_PLAIN = FromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                                "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
// SP 800-38A F.2.1, followed by the block that PKCS #7 adds to a whole-block plain text.
constexpr std::string_view NIST_CIPHER = "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
                                         "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"
                                         "8cb82807230e1321d3fae00d18cc2012";

TEST(CryptoAes128Cbc, MatchesNistVectorWithPadding)
{
    const auto cipher = Aes128CbcEncrypt(NIST_KEY, NIST_IV, NIST_PLAIN);
    ASSERT_TRUE(cipher);
    EXPECT_EQ(ToHex(*cipher), NIST_CIPHER);
    EXPECT_EQ(Aes128CbcDecrypt(NIST_KEY, NIST_IV, *cipher), NIST_PLAIN);
}

TEST(CryptoAes128Cbc, PaddingAlwaysAddsUpToOneBlock)
{
    // Lengths on and either side of the 16-byte block boundaries, where padding mistakes show,
    // plus one longer text.
    for (size_t length : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 600u}) {
        SCOPED_TRACE(length);
        const std::vector<uint8_t> plain(length, 0x5A);
        const auto cipher = Aes128CbcEncrypt(NIST_KEY, NIST_IV, plain);
        ASSERT_TRUE(cipher);
        // At least one padding byte is added, so a full block grows by another: 15 gives 16, 16
        // gives 32, and 600 gives 16 * 38 = 608.
        EXPECT_EQ(cipher->size(), 16 * (length / 16 + 1));
        EXPECT_EQ(Aes128CbcDecrypt(NIST_KEY, NIST_IV, *cipher), plain);
    }
}

TEST(CryptoAes128Cbc, RefusesBadInputWithoutThrowing)
{
    // The text has 24 bytes, so it fills two blocks with 8 bytes of padding.
    const auto cipher = *Aes128CbcEncrypt(NIST_KEY, NIST_IV, Bytes(R"({"key":"zp_w","data":{}})"));
    // 31 bytes, which is not a whole number of blocks.
    const std::vector<uint8_t> truncated(cipher.begin(), cipher.end() - 1);
    auto damagedPadding = cipher;
    // In CBC, changing one byte of the last cipher block scrambles that whole block when
    // decrypted, and the padding with it.
    damagedPadding.back() ^= 0x55;
    const auto wrongKey = FromHex("00000000000000000000000000000001");
    const std::vector<uint8_t> shortKey(15, 1);

    EXPECT_EQ(Aes128CbcDecrypt(NIST_KEY, NIST_IV, {}), std::nullopt);
    EXPECT_EQ(Aes128CbcDecrypt(NIST_KEY, NIST_IV, truncated), std::nullopt);
    EXPECT_EQ(Aes128CbcDecrypt(NIST_KEY, NIST_IV, damagedPadding), std::nullopt);
    // Decryption notices a wrong key only through the padding, which can come out valid by chance.
    // Key and text are constants so the outcome is the same on each run; changing either may
    // change it.
    EXPECT_EQ(Aes128CbcDecrypt(wrongKey, NIST_IV, cipher), std::nullopt);
    EXPECT_EQ(Aes128CbcDecrypt(shortKey, NIST_IV, cipher), std::nullopt);
    // The 15-byte value stands in the IV position here, so the IV length is checked as well as the
    // key length.
    EXPECT_EQ(Aes128CbcDecrypt(NIST_KEY, shortKey, cipher), std::nullopt);
    EXPECT_EQ(Aes128CbcEncrypt(shortKey, NIST_IV, cipher), std::nullopt);
}

TEST(CryptoRandom, GivesFreshBytesOfTheAskedLength)
{
    // The fallback has one element, so a refused request cannot pass as an empty result.
    EXPECT_TRUE(SecureRandomBytes(0).value_or(std::vector<uint8_t>{1}).empty());
    const auto first = SecureRandomBytes(32).value_or(std::vector<uint8_t>{});
    const auto second = SecureRandomBytes(32).value_or(std::vector<uint8_t>{});
    EXPECT_EQ(first.size(), 32u);
    // Two random draws of 32 bytes are equal with a chance of 1 in 2^256, so a match means the
    // bytes are not fresh.
    EXPECT_NE(first, second);
    EXPECT_NE(first, std::vector<uint8_t>(32, 0));
}

TEST(CryptoBase64, MatchesRfc4648Vectors)
{
    // Lengths 0 to 6 go through each padding form twice: two signs, one sign and none.
    const std::pair<std::string_view, std::string_view> vectors[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(Base64Encode(AsBytes(plain)), encoded);
        EXPECT_EQ(Base64Decode(encoded), Bytes(plain)) << encoded;
    }
}

TEST(CryptoBase64, RoundTripsEveryByteValue)
{
    std::vector<uint8_t> all(256);
    // Counts down from 255 to 0, so the full 256-byte array holds each byte value once.
    for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(255 - i);
    // Divided by 3, these lengths leave 2, 0 and 1, covering one, zero and two padding signs.
    for (size_t length : {254u, 255u, 256u}) {
        const std::vector<uint8_t> bytes(all.begin(), all.begin() + length);
        const std::string encoded = Base64Encode(bytes);
        // Rounds up to whole groups of three bytes, each written as four characters: 254 and 255
        // give 340, 256 gives 344.
        EXPECT_EQ(encoded.size(), (length + 2) / 3 * 4);
        EXPECT_EQ(Base64Decode(encoded), bytes);
    }
}

TEST(CryptoBase64, RejectsAnythingButTheCanonicalForm)
{
    // Each byte sequence has exactly one accepted text. "Zh==" would otherwise decode to the same
    // byte as "Zg==": h is 33, binary 100001, and its last four bits belong to no byte, so they
    // must be zero. The entry with \0 needs an explicit length, or the view would end at the zero.
    const std::string_view rejected[] = {
        "Zg",           // padding missing
        "Zg=",          // length not a multiple of 4
        "Zg===",        // too much padding
        "Z===",         // three padding characters
        "=",            //
        "====",         // padding only
        "Zg==Zg==",     // padding in the middle
        "Zm9v\n",       // line break
        " Zm9v",        // leading space
        "Zm9v ",        // trailing space
        "Zm9vYmFy\r\nZm9v",
        "Zm-_",         // URL-safe alphabet
        "Zh==",         // non-zero bits after the last byte
        "Zm9=",         //
        "Zm9*",         // outside the alphabet
        std::string_view("Zm\0v", 4),
        "Zm\xC3\xA9",   // non-ASCII
    };
    for (std::string_view text : rejected) EXPECT_EQ(Base64Decode(text), std::nullopt) << '"' << text << '"';
}

TEST(CryptoSha256, MatchesKnownDigestsWholeAndInPieces)
{
    const std::string million(1'000'000, 'a');
    // The third text has 56 bytes. With the marker byte and the 8-byte length it no longer fits
    // one 64-byte block, so the padding spills into a second.
    const std::pair<std::string_view, std::string_view> vectors[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {million, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    // One object serves every message, so FinishHex must also reset the state; anything left over
    // would spoil the next digest.
    Sha256 reused;
    for (const auto& [text, expected] : vectors) {
        SCOPED_TRACE(expected);
        EXPECT_EQ(Sha256Hex(AsBytes(text)), expected);
        // 64 is the SHA-256 block size, 1 and 7 leave partly filled blocks between updates, and
        // 1000 spans several blocks at once.
        for (size_t piece : {1u, 7u, 64u, 1000u}) {
            // Keeps the million-byte text to 1000-byte pieces, since single bytes would mean a
            // million updates.
            if (text.size() > 100'000 && piece < 1000) continue;
            for (size_t at = 0; at < text.size(); at += piece) reused.Update(text.substr(at, piece));
            EXPECT_EQ(reused.FinishHex(), expected) << "pieces of " << piece;
        }
    }
}

TEST(CryptoUtf8, AcceptsWellFormedTextOnly)
{
    // "\xC3\xB1" and "and" are separate literals because a hex escape takes in all hex digits that
    // follow, and the "a" would become part of it. The limits are tested from both sides: F4 8F BF
    // BF is the last valid code point, and F4 90 80 80 would be U+110000.
    const std::pair<std::string_view, bool> cases[] = {
        {"", true},
        {"zp_language", true},
        {"\xC3\xB1" "and\xC3\xBA", true},      // two-byte
        {"\xE2\x82\xAC", true},                // three-byte
        {"\xF0\x9F\x8E\xBA", true},            // four-byte
        {"\xF4\x8F\xBF\xBF", true},            // U+10FFFF
        {"\xC3", false},                       // truncated
        {"\xE2\x82", false},                   // truncated
        {"\x80", false},                       // lone continuation
        {"\xC3\x28", false},                   // bad continuation
        {"\xC0\xAF", false},                   // overlong '/'
        {"\xE0\x80\xAF", false},               // overlong
        {"\xED\xA0\x80", false},               // surrogate
        {"\xF4\x90\x80\x80", false},           // above U+10FFFF
        {"\xFF", false},
        {"\xF8\x88\x80\x80\x80", false},       // five-byte form
    };
    // A failure prints the bytes in hex, because the invalid cases cannot be shown as text.
    for (const auto& [text, valid] : cases) EXPECT_EQ(IsValidUtf8(text), valid) << ToHex(AsBytes(text));
}

} // namespace
