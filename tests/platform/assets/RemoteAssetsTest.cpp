/*
 * Runs a loader against a local HTTP server or a content folder and checks what a caller sees:
 * request state, callbacks, cached files and how many requests reached the server. The fixture
 * writes content files, then a manifest with their sizes and hashes, serves both and points the
 * loader at them. Results arrive through main-thread work, so a test has to drain with Finished or
 * DrainUntil before it reads an outcome. Many tests then alter one side, such as a served body, a
 * cached file or the manifest, and check that the loader notices.
 */
#include "platform/assets/RemoteAssets.h"

#include "platform/assets/AssetTestSupport.h"
#include "platform/assets/TestHttpServer.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/services/Crypto.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using namespace Engine::Assets;
using ZP::Testing::CompletionProbe;
using ZP::Testing::DrainUntil;
using ZP::Testing::Finished;
using ZP::Testing::ReadFile;
using ZP::Testing::WriteFile;

// Bytes that differ everywhere, so a shifted or truncated copy never matches by chance.
std::string Pattern(size_t size)
{
    // A 32-bit xorshift generator gives one byte per step. The start value must not be zero,
    // because zero would stay zero through every shift and XOR. It is fixed, so each run and each
    // call yields the same bytes.
    std::string bytes(size, '\0');
    uint32_t state = 2463534242u;
    for (char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state);
    }
    return bytes;
}

// A folder that does not exist gives an empty list instead of an exception. The order is whatever
// the file system returns, so this suits comparisons with a list of one name.
std::vector<std::string> FilesIn(const std::filesystem::path& dir)
{
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& item : std::filesystem::directory_iterator(dir, ignored)) names.push_back(item.path().filename());
    return names;
}

// A content folder with a manifest written by the content build's own writer, served over HTTP
// from a local server and read by a loader of its own.
class RemoteAssetsTest : public ::testing::Test {
protected:
    // The order matters: files first, because the manifest records their sizes and hashes, then
    // the manifest, then serving, so that catalog.json is served along with the rest.
    void SetUp() override
    {
        // Clears work that an earlier test may have left queued, so it cannot run inside this
        // test's first drain.
        Engine::MainThread::Drain();
        WriteFile(_content / "audio/load_complete.ogg", Pattern(200'000));
        WriteFile(_content / "blocks/easy_1.json", R"({"block":"easy_1"})");
        WriteFile(_content / "blocks/easy_2.json", R"({"block":"easy_2","coins":3})");
        WriteFile(_content / "text/Catalog.json", R"({"languages":["en","es"]})");
        ASSERT_TRUE(WriteManifest(_content, {
                                                {"load_complete", "audio", {"audio", "boot"}, "audio/load_complete.ogg"},
                                                {"easy_1", "block", {"easy"}, "blocks/easy_1.json"},
                                                {"easy_2", "block", {"easy"}, "blocks/easy_2.json"},
                                                {"Catalog", "text", {"language"}, "text/Catalog.json"},
                                            }));
        ServeFolder(_server, _content, "/");
        _loader.SetCacheDir(_cache);
        // Needs no drain here: the manifest is fetched later, once a test calls Initialize or asks
        // for an asset.
        _loader.Configure(Source::Url(_server.BaseUrl()));
    }

    // Runs what is still queued while the loader, server and folders exist, since members are
    // destroyed only after TearDown.
    void TearDown() override { Engine::MainThread::Drain(); }

    // The path below the folder becomes the URL path: with prefix "/",
    // content/audio/load_complete.ogg is served as "/audio/load_complete.ogg". Files are read at
    // the time of the call, so a later change on disk is served only after another call.
    static void ServeFolder(ZP::Testing::TestHttpServer& server, const std::filesystem::path& folder,
                            const std::string& prefix)
    {
        for (const auto& item : std::filesystem::recursive_directory_iterator(folder))
            if (item.is_regular_file())
                server.Serve(prefix + item.path().lexically_relative(folder).generic_string(), ReadFile(item.path()));
    }

    std::string Content(const char* file) const { return ReadFile(_content / file); }
    // A cached file is named by the hex SHA-256 of its bytes. The content file is read afresh on
    // each call, so a test that rewrites it gets a different name.
    std::string CachedName(const char* file) const { return Engine::Crypto::Sha256Hex(Engine::Crypto::AsBytes(Content(file))); }

    // Members are built in this order and destroyed in reverse: the paths need _dir first, and the
    // loader goes away before the server and the scratch folder it uses.
    ZP::Testing::ScratchDir _dir;
    const std::filesystem::path _content = _dir.Path() / "content";
    const std::filesystem::path _cache = _dir.Path() / "cache" / "assets";
    ZP::Testing::TestHttpServer _server;
    RemoteAssets _loader;
};

TEST_F(RemoteAssetsTest, FetchByKeyShowsLiveProgressAndCompletesOnTheMainThread)
{
    const std::string audio = Content("audio/load_complete.ogg");
    // The last argument is how many bytes to send before holding the rest back: here 100,000 of
    // 200,000, which gives the test a stable point in mid-transfer.
    _server.Serve("/audio/load_complete.ogg", audio, audio.size() / 2);

    CompletionProbe probe;
    auto request = _loader.LoadAsset("load_complete", probe.Callback());
    // LoadAsset must return before its callback runs, even though the request has already been
    // made.
    EXPECT_EQ(probe.Calls, 0);
    EXPECT_FALSE(request->IsDone());

    // Half the body has arrived and the rest is held back by the server.
    ASSERT_TRUE(DrainUntil([&] { return request->Status().DownloadedBytes == audio.size() / 2; }));
    const DownloadStatus partial = request->Status();
    EXPECT_EQ(partial.TotalBytes, audio.size());
    // Percent is a fraction from 0 to 1: 100,000 / 200,000 = 0.5. The total is already the full
    // size although only half has arrived.
    EXPECT_FLOAT_EQ(partial.Percent, 0.5f);
    EXPECT_FALSE(request->IsDone());
    EXPECT_EQ(probe.Calls, 0);

    // Must come before Finished, which would otherwise wait for bytes that the server is still
    // holding.
    _server.Release();
    ASSERT_TRUE(Finished(request));
    ASSERT_TRUE(request->Succeeded()) << request->Error();
    EXPECT_EQ(request->Type(), "audio");
    EXPECT_EQ(request->Text(), audio);
    const DownloadStatus done = request->Status();
    EXPECT_EQ(done.DownloadedBytes, audio.size());
    EXPECT_EQ(done.TotalBytes, audio.size());
    EXPECT_EQ(done.Percent, 1.0f);
    EXPECT_EQ(probe.Calls, 1);
    EXPECT_TRUE(probe.AlwaysOnMainThreadInDrain);
}

TEST_F(RemoteAssetsTest, LabelRequestFetchesEveryAssetCarryingIt)
{
    CompletionProbe probe;
    auto request = _loader.LoadAssetsByLabel("easy", probe.Callback());
    ASSERT_TRUE(Finished(request));
    ASSERT_TRUE(request->Succeeded()) << request->Error();
    EXPECT_TRUE(request->IsLabelRequest());
    ASSERT_EQ(request->Children().size(), 2u);
    // Children follow the order of the manifest, so they can be checked by index.
    EXPECT_EQ(request->Children()[0]->Key(), "easy_1");
    EXPECT_EQ(request->Children()[0]->Text(), Content("blocks/easy_1.json"));
    EXPECT_EQ(request->Children()[1]->Key(), "easy_2");
    EXPECT_EQ(request->Children()[1]->Text(), Content("blocks/easy_2.json"));
    // A label request adds up its children: 18 + 28 = 46 bytes.
    const uint64_t bothSizes = Content("blocks/easy_1.json").size() + Content("blocks/easy_2.json").size();
    EXPECT_EQ(request->Status().TotalBytes, bothSizes);
    EXPECT_EQ(request->Status().DownloadedBytes, bothSizes);
    EXPECT_EQ(request->Status().Percent, 1.0f);
    EXPECT_EQ(probe.Calls, 1);
    EXPECT_TRUE(probe.AlwaysOnMainThreadInDrain);

    CompletionProbe nothing;
    // A label that no asset carries is a failure naming the label, not a success with no children,
    // and it still reports through the callback once.
    auto unused = _loader.LoadAssetsByLabel("hard", nothing.Callback());
    ASSERT_TRUE(Finished(unused));
    EXPECT_FALSE(unused->Succeeded());
    EXPECT_NE(unused->Error().find("hard"), std::string::npos) << unused->Error();
    EXPECT_EQ(nothing.Calls, 1);
    EXPECT_TRUE(nothing.AlwaysOnMainThreadInDrain);
}

TEST_F(RemoteAssetsTest, VerifiedDownloadIsCachedAndServedAgainWithoutARequest)
{
    const std::string catalog = Content("text/Catalog.json");
    auto first = _loader.LoadAsset("Catalog");
    ASSERT_TRUE(Finished(first));
    ASSERT_TRUE(first->Succeeded()) << first->Error();
    EXPECT_EQ(_server.Requests("/text/Catalog.json"), 1);
    // Only the verified file, stored under its hash: no temporary beside it.
    const std::string name = CachedName("text/Catalog.json");
    EXPECT_EQ(FilesIn(_cache), std::vector<std::string>{name});
    EXPECT_EQ(ReadFile(_cache / name), catalog);

    // Again from this loader, and from a new one as a later run would.
    auto again = _loader.LoadAsset("Catalog");
    // Shares only the cache folder with the first loader, so a hit here must come from disk and
    // not from memory.
    RemoteAssets laterRun;
    laterRun.SetCacheDir(_cache);
    laterRun.Configure(Source::Url(_server.BaseUrl()));
    auto later = laterRun.LoadAsset("Catalog");
    ASSERT_TRUE(Finished(again) && Finished(later));
    for (const auto& request : {again, later}) {
        ASSERT_TRUE(request->Succeeded()) << request->Error();
        EXPECT_EQ(request->Text(), catalog);
        EXPECT_EQ(request->Status().Percent, 1.0f);
    }
    // Still the one request from the first load: both later loads were answered from the cache.
    EXPECT_EQ(_server.Requests("/text/Catalog.json"), 1);

    // A damaged cache file is not served: it is fetched again and replaced.
    WriteFile(_cache / name, "{\"damaged\":1}");
    auto repaired = _loader.LoadAsset("Catalog");
    ASSERT_TRUE(Finished(repaired));
    ASSERT_TRUE(repaired->Succeeded()) << repaired->Error();
    EXPECT_EQ(repaired->Text(), catalog);
    // The cached file kept its name but no longer matched its hash, which cost exactly one more
    // download.
    EXPECT_EQ(_server.Requests("/text/Catalog.json"), 2);
    EXPECT_EQ(ReadFile(_cache / name), catalog);
}

TEST_F(RemoteAssetsTest, DownloadThatDoesNotMatchItsManifestEntryFailsAndLeavesNoFile)
{
    std::string flipped = Content("text/Catalog.json");
    // Flips a single bit, turning the 'a' of "languages" into 'A'. The length stays the same, so
    // only the hash can tell the bodies apart.
    flipped[3] ^= 0x20;
    const struct {
        const char* name;
        std::string body;
    } cases[] = {
        {"same size, other bytes", flipped},
        {"longer", Content("text/Catalog.json") + " "},
        {"shorter", Content("text/Catalog.json").substr(1)},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const auto cache = _dir.Path() / ("cache-" + std::to_string(i));
        // Each case gets its own cache folder, so nothing from an earlier case can answer the
        // request or blur the check for leftovers.
        _loader.SetCacheDir(cache);
        // Replaces only the served file. The manifest still describes the original, which is what
        // creates the mismatch.
        _server.Serve("/text/Catalog.json", cases[i].body);

        Engine::Log::Capture log;
        CompletionProbe probe;
        auto request = _loader.LoadAsset("Catalog", probe.Callback());
        ASSERT_TRUE(Finished(request));
        EXPECT_FALSE(request->Succeeded());
        EXPECT_TRUE(request->Bytes().empty());
        EXPECT_TRUE(log.Contains("ZP-Error: Asset \"Catalog\" failed"));
        EXPECT_EQ(probe.Calls, 1);
        EXPECT_TRUE(probe.AlwaysOnMainThreadInDrain);
        // Not even the folder may exist after a failed check; if it does, the message lists what
        // was left in it.
        EXPECT_FALSE(std::filesystem::exists(cache)) << "left: " << fmt::format("{}", fmt::join(FilesIn(cache), ", "));
    }
}

TEST_F(RemoteAssetsTest, KeyOutsideTheManifestIsRefusedWithoutARequestOrAFile)
{
    bool ready = false;
    // Loads the manifest before the count is taken. Otherwise the first key below would trigger
    // that fetch and the totals would differ.
    _loader.Initialize([&](bool ok) { ready = ok; });
    ASSERT_TRUE(DrainUntil([&] { return ready; }));
    const int requestsBefore = _server.TotalRequests();

    // Several of these are real paths on the server or on disk. A key is looked up in the manifest
    // and never used as a path, so they fail like any unknown name.
    for (const char* key : {"no_such_key", "audio/load_complete.ogg", "../catalog.json", "/etc/passwd", "catalog.json", ""}) {
        SCOPED_TRACE(key);
        CompletionProbe probe;
        auto request = _loader.LoadAsset(key, probe.Callback());
        ASSERT_TRUE(Finished(request));
        EXPECT_FALSE(request->Succeeded());
        EXPECT_NE(request->Error().find("no asset has the key"), std::string::npos) << request->Error();
        EXPECT_EQ(probe.Calls, 1);
        EXPECT_TRUE(probe.AlwaysOnMainThreadInDrain);
    }
    EXPECT_EQ(_server.TotalRequests(), requestsBefore);
    // Checks the parent, since the cache lies two levels down and neither level may have been
    // created.
    EXPECT_FALSE(std::filesystem::exists(_cache.parent_path()));
}

TEST_F(RemoteAssetsTest, HttpFailuresFailTheRequestOnTheMainThread)
{
    // Started only to obtain a local address, which is read before the server stops; after that,
    // connections to it fail.
    ZP::Testing::TestHttpServer closed;
    const std::string closedUrl = closed.BaseUrl();
    closed.Stop();

    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string url;
        bool label;
        std::string errorMentions;
    };
    // The arrange steps run inside the loop, one case at a time, and their removals stay in force
    // for later cases. The last two cases fail at the manifest, so the missing audio file does not
    // affect them.
    const Case cases[] = {
        {"asset answers 404", [&] { _server.Remove("/audio/load_complete.ogg"); }, _server.BaseUrl(), false, "404"},
        {"one asset of a label answers 404", [&] { _server.Remove("/blocks/easy_2.json"); }, _server.BaseUrl(), true,
         "easy_2"},
        {"manifest answers 404", [] {}, _server.BaseUrl() + "elsewhere/", false, "manifest"},
        {"server unreachable", [] {}, closedUrl, false, "manifest"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        // A new loader for each case, so a manifest fetched by one case cannot hide a manifest
        // failure in the next. The cache folder is shared on purpose, for the check after the
        // loop.
        RemoteAssets loader;
        loader.SetCacheDir(_dir.Path() / "failure-cache");
        loader.Configure(Source::Url(c.url));

        Engine::Log::Capture log;
        CompletionProbe probe;
        auto request = c.label ? loader.LoadAssetsByLabel("easy", probe.Callback())
                               : loader.LoadAsset("load_complete", probe.Callback());
        ASSERT_TRUE(Finished(request));
        // One failed asset fails the whole label request, even though the other asset arrived.
        EXPECT_FALSE(request->Succeeded());
        EXPECT_NE(request->Error().find(c.errorMentions), std::string::npos) << request->Error();
        EXPECT_TRUE(log.Contains("ZP-Error: Asset"));
        EXPECT_EQ(probe.Calls, 1);
        EXPECT_TRUE(probe.AlwaysOnMainThreadInDrain);
    }
    // Only the one asset that did arrive intact was kept.
    EXPECT_EQ(FilesIn(_dir.Path() / "failure-cache"), std::vector<std::string>{CachedName("blocks/easy_1.json")});
}

TEST_F(RemoteAssetsTest, ManifestThatCouldNotBeFetchedIsFetchedAgainByTheNextRequest)
{
    _server.Remove("/catalog.json");
    bool readyCalled = false;
    // Starts as true so that a false value can only have come from the callback.
    bool readyOk = true;
    _loader.Initialize([&](bool ok) {
        readyCalled = true;
        readyOk = ok;
    });
    auto first = _loader.LoadAsset("Catalog");
    ASSERT_TRUE(Finished(first));
    EXPECT_FALSE(first->Succeeded());
    EXPECT_TRUE(readyCalled);
    // Initialize reports the failure too, and the loader stays not ready instead of remembering an
    // empty manifest.
    EXPECT_FALSE(readyOk);
    EXPECT_FALSE(_loader.IsReady());

    _server.Serve("/catalog.json", Content("catalog.json"));
    auto second = _loader.LoadAsset("Catalog");
    ASSERT_TRUE(Finished(second));
    EXPECT_TRUE(second->Succeeded()) << second->Error();
    EXPECT_TRUE(_loader.IsReady());
    // Two in all: one failed attempt, shared by Initialize and the first request, and one
    // successful attempt for the second request. Failed answers count as well.
    EXPECT_EQ(_server.Requests("/catalog.json"), 2);
}

TEST_F(RemoteAssetsTest, ShutdownDuringATransferFailsItAndEveryUnfinishedRequest)
{
    const std::string audio = Content("audio/load_complete.ogg");
    // Sends 50,000 of 200,000 bytes and holds the rest, so the transfer cannot end before the
    // shutdown.
    _server.Serve("/audio/load_complete.ogg", audio, audio.size() / 4);

    CompletionProbe transferring, queued, notStarted;
    auto running = _loader.LoadAsset("load_complete", transferring.Callback());
    auto behind = _loader.LoadAsset("Catalog", queued.Callback());
    // Makes sure the manifest is loaded and the first transfer is really under way, with the
    // second request waiting behind it.
    ASSERT_TRUE(DrainUntil([&] { return running->Status().DownloadedBytes == audio.size() / 4; }));
    // Asked for, but not yet seen by the loader when it shuts down.
    auto late = _loader.LoadAssetsByLabel("easy", notStarted.Callback());

    _loader.Shutdown();
    // Shutdown itself runs no callbacks. The failures are queued and delivered by the next drain,
    // so a caller is never re-entered from inside Shutdown.
    EXPECT_EQ(transferring.Calls + queued.Calls + notStarted.Calls, 0);
    ASSERT_TRUE(DrainUntil([&] { return running->IsDone() && behind->IsDone() && late->IsDone(); }));
    for (const CompletionProbe* probe : {&transferring, &queued, &notStarted}) {
        EXPECT_EQ(probe->Calls, 1);
        EXPECT_TRUE(probe->AlwaysOnMainThreadInDrain);
    }
    for (const auto& request : {running, behind, late}) {
        SCOPED_TRACE(request->Key());
        EXPECT_FALSE(request->Succeeded());
        EXPECT_NE(request->Error().find("shut"), std::string::npos) << request->Error();
    }
    // The quarter of the file that had arrived must not be left in the cache.
    EXPECT_FALSE(std::filesystem::exists(_cache));
    // The waiting requests were failed without being sent to the server.
    EXPECT_EQ(_server.Requests("/text/Catalog.json"), 0);
    EXPECT_EQ(_server.Requests("/blocks/easy_1.json"), 0);

    // The loader starts again for requests made afterwards.
    _server.Release();
    // Needs the rest of the body, which the server has just been told to release, and no new
    // Configure call: the source and cache folder survive a shutdown.
    auto afterwards = _loader.LoadAsset("load_complete");
    ASSERT_TRUE(Finished(afterwards));
    EXPECT_TRUE(afterwards->Succeeded()) << afterwards->Error();
}

TEST_F(RemoteAssetsTest, ShutdownWhileTheManifestLoadsFailsItsWaitersOnALaterDrain)
{
    // Sends only the first 8 bytes of the manifest, so the loader is stuck before it knows any
    // asset.
    _server.Serve("/catalog.json", Content("catalog.json"), 8);
    int readyCalls = 0;
    bool readyOk = true;
    bool readyInDrain = false;
    _loader.Initialize([&](bool ok) {
        ++readyCalls;
        readyOk = ok;
        readyInDrain = ZP::Testing::Draining();
    });
    CompletionProbe probe;
    auto request = _loader.LoadAsset("Catalog", probe.Callback());
    // Waits until the server has seen the request, so the shutdown interrupts a fetch in progress
    // and not one that has yet to start.
    ASSERT_TRUE(DrainUntil([&] { return _server.Requests("/catalog.json") == 1; }));

    _loader.Shutdown();
    // Both kinds of waiter, the Initialize callback and the asset request, are told on a later
    // drain and not from within Shutdown.
    EXPECT_EQ(readyCalls, 0);
    EXPECT_EQ(probe.Calls, 0);
    ASSERT_TRUE(Finished(request));
    EXPECT_FALSE(request->Succeeded());
    EXPECT_EQ(probe.Calls, 1);
    EXPECT_TRUE(probe.AlwaysOnMainThreadInDrain);
    EXPECT_EQ(readyCalls, 1);
    EXPECT_FALSE(readyOk);
    EXPECT_TRUE(readyInDrain);
    _server.Release();
}

TEST_F(RemoteAssetsTest, LocalFolderIsTheDefaultSourceAndIsVerifiedToo)
{
    // This setting is shared by the whole process, so it has to be put back for the tests that
    // follow.
    Engine::Paths::SetContentDir(_content);
    // Restores in a destructor, because a failing ASSERT returns from the test early and would
    // skip a plain call at the end.
    struct RestoreContentDir {
        ~RestoreContentDir() { Engine::Paths::SetContentDir(ZP_BUILD_CONTENT_DIR); }
    } restore;
    // Configure is not called, so the loader falls back to the content folder. It is declared
    // after the guard and therefore destroyed before the setting is restored.
    RemoteAssets local;
    local.SetCacheDir(_cache);

    CompletionProbe probe;
    auto audio = local.LoadAsset("load_complete", probe.Callback());
    auto blocks = local.LoadAssetsByLabel("easy");
    ASSERT_TRUE(Finished(audio) && Finished(blocks));
    ASSERT_TRUE(audio->Succeeded()) << audio->Error();
    EXPECT_EQ(audio->Text(), Content("audio/load_complete.ogg"));
    EXPECT_EQ(audio->Status().DownloadedBytes, audio->Status().TotalBytes);
    EXPECT_EQ(audio->Status().TotalBytes, Content("audio/load_complete.ogg").size());
    EXPECT_EQ(audio->Status().Percent, 1.0f);
    EXPECT_TRUE(probe.AlwaysOnMainThreadInDrain);
    ASSERT_TRUE(blocks->Succeeded()) << blocks->Error();
    EXPECT_EQ(blocks->Children().size(), 2u);

    // A file the manifest does not name is never served, even though it exists; a named file
    // changed since the manifest was written is refused.
    WriteFile(_content / "secret.txt", "not content");
    // Both versions are 18 bytes long, so the size check passes and the hash has to catch the
    // change.
    WriteFile(_content / "blocks/easy_1.json", R"({"block":"EASY_1"})");
    auto unnamed = local.LoadAsset("secret.txt");
    auto tampered = local.LoadAsset("easy_1");
    ASSERT_TRUE(Finished(unnamed) && Finished(tampered));
    EXPECT_FALSE(unnamed->Succeeded());
    EXPECT_FALSE(tampered->Succeeded());
    EXPECT_NE(tampered->Error().find("does not match"), std::string::npos) << tampered->Error();

    // Local content is read in place: nothing cached, nothing fetched.
    EXPECT_FALSE(std::filesystem::exists(_cache));
    // The fixture's own loader was configured with the server's address but never asked for
    // anything, so even the manifest was not fetched.
    EXPECT_EQ(_server.TotalRequests(), 0);
}

// A type of its own for the decoder, so that As<Block>() can be told apart from As<int>() on the
// same asset.
struct Block {
    nlohmann::json Data;
};

TEST_F(RemoteAssetsTest, DecoderTurnsVerifiedBytesIntoValuesOrFailsTheRequest)
{
    _loader.RegisterDecoder<Block>("block", [](std::span<const uint8_t> bytes, std::string& error) -> std::shared_ptr<Block> {
        // The last argument turns exceptions off: bad input gives a discarded value, which the
        // decoder reports as a null pointer plus a reason.
        auto data = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
        if (data.is_discarded()) {
            error = "not JSON";
            return nullptr;
        }
        return std::make_shared<Block>(Block{std::move(data)});
    });
    auto good = _loader.LoadAsset("easy_2");
    ASSERT_TRUE(Finished(good));
    ASSERT_TRUE(good->Succeeded()) << good->Error();
    ASSERT_NE(good->As<Block>(), nullptr);
    EXPECT_EQ(good->As<Block>()->Data["coins"], 3);
    // Asking for a type other than the decoded one gives null, not a reinterpreted pointer.
    EXPECT_EQ(good->As<int>(), nullptr);

    // A block that verifies against its manifest but does not decode.
    WriteFile(_content / "blocks/easy_1.json", "not json");
    // Written again after the file changed, so that size and hash match and the request gets as
    // far as the decoder. With the old manifest it would fail the check before that.
    ASSERT_TRUE(WriteManifest(_content, {{"easy_1", "block", {"easy"}, "blocks/easy_1.json"}}));
    ServeFolder(_server, _content, "/");
    // Makes the loader drop the manifest it already holds and fetch the new one.
    _loader.Configure(Source::Url(_server.BaseUrl()));
    auto broken = _loader.LoadAsset("easy_1");
    ASSERT_TRUE(Finished(broken));
    EXPECT_FALSE(broken->Succeeded());
    // The decoder's own reason is appended to the loader's message, after the asset type.
    EXPECT_NE(broken->Error().find("not a valid block asset: not JSON"), std::string::npos) << broken->Error();
    EXPECT_EQ(broken->As<Block>(), nullptr);
}

TEST(ContentSource, ContentArgumentWithASchemeIsAUrlAndAnythingElseAFolder)
{
    const struct {
        const char* argument;
        bool isUrl;
        const char* described;
    } cases[] = {
        {"http://127.0.0.1:8000", true, "http://127.0.0.1:8000/"},
        {"https://cdn.example/zp/", true, "https://cdn.example/zp/"},
        {"/srv/zapatilo/content", false, "/srv/zapatilo/content"},
        {"content", false, "content"},
    };
    for (const auto& c : cases) {
        const Source source = Source::Parse(c.argument);
        EXPECT_EQ(source.IsUrl(), c.isUrl) << c.argument;
        EXPECT_EQ(source.Describe(), c.described);
    }
}

} // namespace
