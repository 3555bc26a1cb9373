/*
 * Passes a share request to whichever sink is installed and gives back that sink's outcome. The
 * sink sits in one process-wide slot that starts out as the recorder, which appends to a list and
 * launches nothing. UseDesktop swaps in a sink that first tries the clipboard and then calls
 * StartViewer, which spawns the viewer and leaves a detached thread to reap it. Neither the slot
 * nor the list is locked, so calls must not overlap between threads.
 */
#include "platform/services/Share.h"

#include "platform/core/Log.h"
#include "platform/core/Paths.h"

#include <SDL.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <thread>

extern char** environ;

namespace Engine::Share {
namespace {

std::vector<Request>& RecordedShares()
{
    static std::vector<Request> shares;
    return shares;
}

Outcome Record(const Request& request)
{
    RecordedShares().push_back(request);
    return {.ViewerStarted = false, .Message = request.File.string()};
}

Sink& CurrentSink()
{
    static Sink sink = Record;
    return sink;
}

} // namespace

std::filesystem::path ImageFile() { return Paths::CacheDir() / "shared_img.png"; }

Outcome Open(const Request& request)
{
    Sink& sink = CurrentSink();
    return sink ? sink(request) : Record(request);
}

void SetSink(Sink sink) { CurrentSink() = sink ? std::move(sink) : Sink(Record); }

bool SdlClipboard(const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; }

void UseDesktop(ClipboardWriter clipboard)
{
    SetSink([clipboard = std::move(clipboard)](const Request& request) {
        // A refused clipboard is only logged and the viewer still starts. Subject "A" and text "B"
        // arrive as two lines.
        if (clipboard && !clipboard(request.Subject + "\n" + request.Text))
            Log::Info("share: the clipboard did not take the text");
        Outcome outcome;
        outcome.ViewerStarted = StartViewer(request.File);
        outcome.Message = request.File.string();
        return outcome;
    });
}

const std::vector<Request>& Recorded() { return RecordedShares(); }
void ClearRecorded() { RecordedShares().clear(); }

bool StartViewer(const std::filesystem::path& file, const std::string& program)
{
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string path = file.string();
    std::string name = program;
    // posix_spawnp wants a null-terminated array of mutable strings, hence the local copies.
    char* argv[] = {name.data(), path.data(), nullptr};
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, so errno is not consulted.
    if (error != 0) {
        Log::Info("share: {} could not be started ({})", program, std::strerror(error));
        return false;
    }
    // The viewer may outlive the game; the thread only collects its exit status.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt waitpid, in which case the wait is repeated; other errors end it.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    }).detach();
    return true;
}

} // namespace Engine::Share
