#pragma once
// Handing a picture to the desktop: the file is written by the caller into ImageFile(); Open()
// passes it, with a subject and a text, to the current sink. The default sink only records
// what would have been shared, so headless, offscreen and test runs never start a program; a
// windowed game calls UseDesktop(), which puts the subject and text on the clipboard and opens
// the file with the desktop's viewer (`xdg-open`, started without a shell and never waited on).
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace Engine::Share {

struct Request {
    std::filesystem::path File;
    std::string Subject;
    std::string Text;
};

// What became of a share: whether a viewer was started, and a line the card can show.
struct Outcome {
    bool ViewerStarted = false;
    std::string Message;
};

using Sink = std::function<Outcome(const Request&)>;
using ClipboardWriter = std::function<bool(const std::string&)>;

// The share card's file: CacheDir()/"shared_img.png".
std::filesystem::path ImageFile();

Outcome Open(const Request& request);

// The sink for every later Open(); an empty one restores the recording sink.
void SetSink(Sink sink);
// The desktop sink: clipboard through `clipboard` (may be empty), then the viewer.
void UseDesktop(ClipboardWriter clipboard);
// The window's clipboard (SDL); needs the video started.
bool SdlClipboard(const std::string& text);
// What the recording sink was given, oldest first (cleared by ClearRecorded).
const std::vector<Request>& Recorded();
void ClearRecorded();

// Starts `program file` with its standard streams on /dev/null, reaped by a waiting thread so
// no zombie is left; false when it could not be started.
bool StartViewer(const std::filesystem::path& file, const std::string& program = "xdg-open");

} // namespace Engine::Share
