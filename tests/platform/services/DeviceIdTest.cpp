/*
 * Checks how a device id is read from one file, picked from a list of candidate files, and
 * answered for the whole process. The fixture writes files into a scratch folder and hands their
 * paths to the reader and the resolver. The last test uses the machine's own id files instead, and
 * it has to clear the process-wide override it sets before it ends.
 */
#include "platform/services/DeviceId.h"

#include "platform/core/Log.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class DeviceIdFiles : public ::testing::Test {
protected:
    std::filesystem::path File(const std::string& name, const std::string& contents)
    {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // its path is returned.
        std::ofstream(_dir / name, std::ios::binary) << contents;
        return _dir / name;
    }

    ZP::Testing::ScratchDir _dir{"zp-deviceid"};
};

TEST_F(DeviceIdFiles, IdIsTheTrimmedContentsAndPlaceholdersAreNone)
{
    // 4096 bytes are accepted and 4097 give no id, rather than one cut short.
    const struct {
        std::string contents;
        std::optional<std::string> id;
    } cases[] = {
        {"3d1219c7c4c5404aaa1f6d2a48adfda4\n", "3d1219c7c4c5404aaa1f6d2a48adfda4"},
        {" \t id with inner spaces \r\n\n", "id with inner spaces"},
        {std::string(4096, 'a'), std::string(4096, 'a')},
        {std::string(4097, 'a'), std::nullopt},
        {"", std::nullopt},
        {" \n\t\n", std::nullopt},
        {"uninitialized\n", std::nullopt},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Engine::ReadDeviceIdFrom(File("id" + std::to_string(i), cases[i].contents)), cases[i].id);
    }
    EXPECT_EQ(Engine::ReadDeviceIdFrom(_dir / "missing"), std::nullopt);
    EXPECT_EQ(Engine::ReadDeviceIdFrom(_dir.Path()), std::nullopt);
}

TEST_F(DeviceIdFiles, FirstCandidateHoldingAnIdWinsAndNoIdIsLogged)
{
    const std::filesystem::path candidates[] = {_dir / "missing", File("blank", "\n"), File("second", "second-id\n"),
                                                File("third", "third-id\n")};
    Engine::Log::Capture log;
    EXPECT_EQ(Engine::ResolveDeviceId(candidates), "second-id");
    EXPECT_TRUE(log.Lines().empty());

    // The span holds only the missing and the blank file, so the answer is an empty string plus an
    // error line.
    EXPECT_EQ(Engine::ResolveDeviceId(std::span(candidates, 2)), "");
    EXPECT_TRUE(log.Contains("ZP-Error: Device id unavailable"));
}

TEST(DeviceId, IsTheMachineIdReadOnceAndReplaceableForTests)
{
    std::string expected = Engine::ReadDeviceIdFrom("/etc/machine-id")
                               .value_or(Engine::ReadDeviceIdFrom("/var/lib/dbus/machine-id").value_or(""));
    Engine::Log::Capture log;
    EXPECT_EQ(Engine::DeviceId(), expected);
    EXPECT_EQ(Engine::DeviceId(), expected);
    for (const std::string& line : log.Lines()) {
        // Searching for an empty string matches at position 0 of every line, so a machine without
        // an id skips this check.
        if (!expected.empty()) {
            EXPECT_EQ(line.find(expected), std::string::npos) << line;
        }
    }

    Engine::SetDeviceIdForTesting("test-device");
    EXPECT_EQ(Engine::DeviceId(), "test-device");
    Engine::SetDeviceIdForTesting(std::nullopt);
    EXPECT_EQ(Engine::DeviceId(), expected);
}

} // namespace
