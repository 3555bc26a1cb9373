#pragma once
// Runs the built game the way a shell would and keeps what it printed: the end-to-end tests'
// one way of starting it. Standard output (summaries, listings) and standard error (the log)
// are kept apart, since tests parse the first and search the second.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace ZP::Testing {

struct GameRun {
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};

// `environment` (assignments such as "A=b", or empty) goes before the binary, `arguments` after.
inline GameRun RunGame(const std::string& arguments, const std::string& environment = {})
{
    GameRun run;
    char errName[] = "/tmp/zp-game-stderr-XXXXXX";
    const int errFd = mkstemp(errName);
    if (errFd < 0) return run;
    close(errFd);
    const std::string command = environment + " " + ZP_GAME_BINARY + " " + arguments + " 2>" + errName;
    std::array<char, 4096> buffer{};
    size_t read = 0;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        while ((read = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.Out.append(buffer.data(), read);
        const int status = pclose(pipe);
        run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (FILE* err = fopen(errName, "r")) {
        while ((read = fread(buffer.data(), 1, buffer.size(), err)) > 0) run.Err.append(buffer.data(), read);
        fclose(err);
    }
    unlink(errName);
    return run;
}

} // namespace ZP::Testing
