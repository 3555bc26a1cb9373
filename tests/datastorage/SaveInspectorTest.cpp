/*
 * Fills one test store with enciphered, plain and unreadable values, then checks the whole text
 * that PrintStoredRecords writes to its two streams. The fixture supplies an empty store and a
 * fixed device id. Unreadable values show a placeholder and are counted on the error stream, yet
 * the result is still 0.
 */
#include "datastorage/SaveInspector.h"

#include "SaveTestSupport.h"

#include <sstream>

namespace {

class SaveInspector : public ZP::Testing::SaveStoreTest {};

TEST_F(SaveInspector, PrintsEveryKeySortedWithItsRecord)
{
    const std::string wallet = R"({"key":"zp_w","data":{"coins":120}})";
    PutCurrent("zp_w", wallet);
    PutCurrent("zp_c", R"({"key":"zp_c","data":{"characters":[]}})");
    Store().SetString("zp_language", "LANG_ES");
    Store().SetString("zp_w.corrupt", "garbage");
    PutLegacy("zpw", "ok.10,5");     // keyed to the device: not readable with the pass phrase alone
    PutLegacy("zpi", "ok.1,0", true); // with a marker: readable, printed as its text
    // A raw tab or line break would split the key, tab, value line, so both must come out escaped.
    Store().SetString("zps_x", "a\tb\n");

    std::ostringstream out, err;
    EXPECT_EQ(ZP::DataStorage::PrintStoredRecords(Store(), out, err), 0);

    EXPECT_EQ(out.str(), "zp_c\t{\"key\":\"zp_c\",\"data\":{\"characters\":[]}}\n"
                         "zp_language\tLANG_ES\n"
                         "zp_w\t" + wallet + "\n"
                         "zp_w.corrupt\t(unreadable)\n"
                         "zpi\tok.1,0\n"
                         "zpi_x\t1\n"
                         "zps_x\ta\\tb\\n\n"
                         "zpw\t(unreadable)\n");
    EXPECT_EQ(err.str(), "2 stored value(s) could not be deciphered\n");
    EXPECT_EQ(out.str().find(ZP::GlobalVariables::CRYPTO_KEY), std::string::npos);
}

} // namespace
