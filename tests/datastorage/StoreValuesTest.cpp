/*
 * Checks how game values are saved, loaded, parsed and removed through GameUtilities, against the
 * fixture's in-memory store. Current values are JSON under the pass phrase and load as one field;
 * legacy values split into key, status and fields. A failed load gives an empty list for the first
 * kind and a "failed" triple for the second. Values that cannot be deciphered stay in place and
 * are also copied under a ".corrupt" name.
 */
#include "core/GameUtilities.h"
#include "datastorage/Records.h"

#include "SaveTestSupport.h"

namespace {

using ZP::GameUtilities;
using Fields = std::vector<std::string>;

class StoreValues : public ZP::Testing::SaveStoreTest {};

TEST(LegacyPayload, FieldsAreTheCommaSeparatedTextBetweenTheFirstTwoFullStops)
{
    // The key and "valid" always lead the result, so "ok." still yields a third, empty field.
    // Empty fields between or after commas are kept: ",a,,b," gives five fields.
    struct Case {
        const char* Text;
        Fields Expected;
    };
    const Case cases[] = {
        {"ok.1,0,abc", {"k", "valid", "1", "0", "abc"}},
        // The only "ok" stands after the full stop, so it is a field.
        {"v2.ok,1", {"k", "valid", "ok", "1"}},
        {"ok.a,b.ignored,tail", {"k", "valid", "a", "b"}},
        {"ok.", {"k", "valid", ""}},
        {"ok.,a,,b,", {"k", "valid", "", "a", "", "b", ""}},
        {"ok..", {"k", "valid", ""}},
        {"ok.mañana,über", {"k", "valid", "mañana", "über"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(GameUtilities::ParseStoreString("k", c.Text), c.Expected);
    }
}

TEST_F(StoreValues, CurrentValuesRoundTripWithThePassPhrase)
{
    const std::string json = R"({"key":"zp_w","data":{"coins":5}})";
    EXPECT_EQ(GameUtilities::SaveStoreValue("zp_w", json), json);
    EXPECT_EQ(StoredText("zp_w"), json);
    EXPECT_EQ(GameUtilities::LoadStoreValue("zp_w", true), Fields{json});
    // A key that was never stored gives no fields at all, unlike the legacy path, which reports
    // "failed".
    EXPECT_EQ(GameUtilities::LoadStoreValue("zp_c", true), Fields{});
}

TEST_F(StoreValues, LegacyValuesFollowTheDeviceOrTheMarker)
{
    struct Case {
        const char* Name;
        std::string Stored; // empty: nothing stored
        bool Marker;
        Fields Expected;
        // Only text that deciphers but lacks "ok" loses its key, and no copy is made of it. The
        // other failures keep both the key and a copy.
        bool KeyKept;
        bool KeptAside;
    };
    const std::string device = ZP::GlobalVariables::CRYPTO_KEY + ZP::Testing::TEST_DEVICE_ID;
    const std::string bare = ZP::GlobalVariables::CRYPTO_KEY;
    const Case cases[] = {
        {"keyed to this device", Encipher("ok.1,0,abc", device), false, {"zpw", "valid", "1", "0", "abc"}, true, false},
        {"marker, bare pass phrase", Encipher("ok.7", bare), true, {"zpw", "valid", "7"}, true, false},
        {"keyed to another device", Encipher("ok.1", bare + "other-device"), false, {"zpw", "failed", ""}, true, true},
        {"marker but keyed to the device", Encipher("ok.1", device), true, {"zpw", "failed", ""}, true, true},
        {"no ok", Encipher("yes.1,0", bare), true, {"zpw", "failed", ""}, false, false},
        {"no full stop", Encipher("ok1,0", device), false, {"zpw", "failed", ""}, true, true},
        {"not Base64", "%%%", false, {"zpw", "failed", ""}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Without a new store, a copy left under zpw.corrupt by one case would still be there for
        // the next.
        FreshStore();
        Store().SetString("zpw", c.Stored);
        if (c.Marker) Store().SetString("zpw_x", "");
        Engine::Log::Capture log;

        EXPECT_EQ(GameUtilities::LoadStoreValue("zpw", false), c.Expected);
        EXPECT_EQ(Store().HasKey("zpw"), c.KeyKept);
        // The marker outlives the load in every case, even when zpw itself is deleted.
        EXPECT_EQ(Store().HasKey("zpw_x"), c.Marker);
        // The copy is the stored text as it was, still enciphered.
        EXPECT_EQ(Store().GetString("zpw.corrupt"), c.KeptAside ? std::optional(c.Stored) : std::nullopt);
        if (c.KeptAside) {
            EXPECT_TRUE(log.Contains("ZP-Error: Stored value of key zpw"));
            EXPECT_FALSE(log.Contains(c.Stored));
        }
    }
}

TEST_F(StoreValues, MissingLegacyKeyIsLoggedAndFails)
{
    Engine::Log::Capture log;
    EXPECT_EQ(GameUtilities::LoadStoreValue("zpa", false), (Fields{"zpa", "failed", ""}));
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"ZP-Log: <color=red>Key: zpa not found.</color>"});
}

TEST_F(StoreValues, UnreadableCurrentValueIsKeptAsideWithoutOverwritingEarlierCopies)
{
    Store().SetString("zp_s", "garbage-1");
    Store().SetString("zp_s.corrupt", "older");
    Engine::Log::Capture log;

    EXPECT_EQ(GameUtilities::LoadStoreValue("zp_s", true), Fields{});
    EXPECT_EQ(Store().GetString("zp_s.corrupt"), "older");
    // The first copy name already holds different text, so the next free one, ending in .2, is
    // used.
    EXPECT_EQ(Store().GetString("zp_s.corrupt.2"), "garbage-1");
    EXPECT_TRUE(log.Contains("ZP-Error: Stored value of key zp_s cannot be deciphered; kept under zp_s.corrupt.2"));

    // Reading the same value again finds its copy instead of making another.
    EXPECT_EQ(GameUtilities::LoadStoreValue("zp_s", true), Fields{});
    EXPECT_FALSE(Store().HasKey("zp_s.corrupt.3"));
    EXPECT_EQ(Store().GetString("zp_s"), "garbage-1");
}

TEST_F(StoreValues, RemoveOldValueDeletesTheKeyAndItsMarkerTogether)
{
    Store().SetString("zpc", "x");
    Store().SetString("zpc_x", "1");
    Store().SetString("zpi", "y");
    // The three writes above were recorded too and would spoil the count below.
    Recorder().Commits.clear();
    GameUtilities::RemoveOldStoreValue("zpc");
    EXPECT_EQ(Store().Keys(), std::vector<std::string>{"zpi"});
    // One commit means the key and its marker went in a single store call; two separate deletes
    // would record two.
    EXPECT_EQ(Recorder().Commits.size(), 1u);
}

} // namespace
