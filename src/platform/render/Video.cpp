/*
 * Opens and closes the SDL window and its OpenGL context, presents finished frames and passes
 * window events on to the engine. StartVideo clears the previous run, then builds SDL, window,
 * context and renderer backend in that order and registers g_video with the runtime last; a
 * failure on the way goes through Fail, which undoes what was built. After that OnFrameEnd ends
 * the frames, while PumpEvents empties SDL's event queue. The functions share their state through
 * g_video, and StopVideo returns it to headless.
 */
#include "platform/render/Video.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/input/SdlEvents.h"
#include "platform/render/Capture.h"
#include "platform/render/GlBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Component.h"
#include "platform/scene/EnumNames.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Time.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <string_view>

namespace Engine::Video {
namespace {

// SDL counts initialisations per subsystem, so StartVideo and StopVideo must use the same mask for
// the counts to balance.
constexpr Uint32 SUBSYSTEMS = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER;

// Drivers SDL falls back to when there is no display: they make no visible window.
bool IsDisplayless(std::string_view driver) { return driver == "offscreen" || driver == "dummy" || driver == "evdev"; }

constexpr auto MODE_NAMES =
    MakeEnumNames<Mode>({{Mode::Headless, "headless"}, {Mode::Offscreen, "offscreen"}, {Mode::Window, "window"}});

// Presents each frame and takes the --screenshot picture. It runs after the end-of-frame
// waits, so a capture made there (the share card) still sees the frame that was drawn.
class Presenter final : public FrameSystem {
public:
    int Order() const override { return 2000; }
    void OnFrameEnd() override;

    SDL_Window* Window = nullptr;
    SDL_GLContext Context = nullptr;
    VideoSettings Settings;
    Mode Running = Mode::Headless;
    bool ScreenshotTaken = false;
    bool SubsystemsUp = false;
};

Presenter g_video;

void UpdateScreenSize()
{
    int width = 0, height = 0;
    // Drawable pixels, which differ from window points on a high-density display.
    SDL_GL_GetDrawableSize(g_video.Window, &width, &height);
    if (width > 0 && height > 0) Screen::SetSize(width, height);
}

void Presenter::OnFrameEnd()
{
    // A clock summed from steps can fall just short of its target: ten additions of 0.1 give
    // 0.9999999999999999 as doubles, and the 1e-9 lets that frame count as 1.0.
    if (Settings.Screenshot && !ScreenshotTaken && Time::TimeAsDouble() + 1e-9 >= Settings.ScreenshotAt) {
        // Set before writing, so a failed write is not tried again on the next frame; the game
        // quits either way.
        ScreenshotTaken = true;
        if (Capture::WritePng(Capture::Frame(), *Settings.Screenshot))
            Log::Info("screenshot of {:.2f} s written to {}", Time::TimeAsDouble(), Settings.Screenshot->string());
        Runtime::Get().Quit();
    }
    // The swap comes after the capture because the back buffer's contents are undefined once
    // swapped. Offscreen there is nothing to show, so the commands are just flushed.
    if (Running == Mode::Window) SDL_GL_SwapWindow(Window);
    else glFlush();
}

void ToggleFullscreen()
{
    bool full = (SDL_GetWindowFlags(g_video.Window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(g_video.Window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        Log::Error("cannot switch full screen: {}", SDL_GetError());
    UpdateScreenSize();
}

void NoContext(std::string_view why)
{
    Log::Error("no window can be opened ({}). Run with --headless to play without a picture, or "
               "--offscreen to render without a display.",
               why);
}

bool Fail(std::string_view why)
{
    // Logged before the teardown because `why` may point into SDL's error buffer, which the calls
    // in StopVideo can overwrite.
    NoContext(why);
    StopVideo();
    return false;
}

} // namespace

Mode CurrentMode() { return g_video.Running; }

bool StartVideo(const VideoSettings& settings)
{
    StopVideo();
    g_video.Settings = settings;
    g_video.ScreenshotTaken = false;
    Screen::SetSize(settings.Width, settings.Height);
    // Headless starts no SDL subsystem and registers no system: Running is already Headless after
    // StopVideo, and the requested size stands as the screen size.
    if (settings.Mode == Mode::Headless) {
        if (settings.Screenshot)
            Log::Error("--screenshot needs pixels: it works with --offscreen or in a window, not with --headless");
        g_video.Settings.Screenshot.reset();
        return true;
    }

    // The driver hint outlasts a single run, so a window start has to reset what an earlier
    // offscreen start forced.
    bool offscreen = settings.Mode == Mode::Offscreen;
    // The offscreen driver draws through an EGL pbuffer on Mesa, so it needs no display at all.
    if (offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    else SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (SDL_InitSubSystem(SUBSYSTEMS) != 0) return Fail(SDL_GetError());
    // Set at once, so that the failure exits below also shut the subsystems down.
    g_video.SubsystemsUp = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!offscreen && (!driver || IsDisplayless(driver))) return Fail("there is no display");

    // Attributes must be set before the window exists, since SDL picks its pixel format from them
    // at creation.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (!offscreen) flags |= SDL_WINDOW_RESIZABLE | (settings.Fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    const std::string title = settings.Title.empty() ? Application().Title : settings.Title;
    g_video.Window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      settings.Width, settings.Height, flags);
    if (!g_video.Window) return Fail(SDL_GetError());
    g_video.Context = SDL_GL_CreateContext(g_video.Window);
    if (!g_video.Context) return Fail(std::string("no OpenGL 3.3 context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(g_video.Window, g_video.Context);
    // Interval -1 asks for adaptive sync, which swaps late frames at once; where it is refused,
    // plain vsync is used instead.
    if (!offscreen && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (offscreen) SDL_GL_SetSwapInterval(0);

    auto backend = MakeGlBackend();
    if (!backend) return Fail("the OpenGL context cannot run the renderer");
    RenderSystem::Get().SetBackend(std::move(backend));
    g_video.Running = settings.Mode;
    UpdateScreenSize();
    // Registered last, so OnFrameEnd runs only with a window and a context in place.
    Runtime::Get().AddSystem(&g_video);
    Log::Info("video: {} {}x{} on {} ({})", MODE_NAMES.Name(settings.Mode), Screen::Width(), Screen::Height(),
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)), driver ? driver : "?");
    return true;
}

void StopVideo()
{
    // Unregistered first, so that no frame end reaches a destroyed window. The checks and resets
    // below let this run after a partial start, or twice in a row.
    Runtime::Get().RemoveSystem(&g_video);
    // GL objects go while their context is still current.
    if (g_video.Context) RenderSystem::Get().SetBackend(nullptr);
    if (g_video.Context) SDL_GL_DeleteContext(g_video.Context);
    if (g_video.Window) SDL_DestroyWindow(g_video.Window);
    g_video.Context = nullptr;
    g_video.Window = nullptr;
    if (g_video.SubsystemsUp) SDL_QuitSubSystem(SUBSYSTEMS);
    g_video.SubsystemsUp = false;
    g_video.Running = Mode::Headless;
}

bool PumpEvents()
{
    if (!g_video.SubsystemsUp) return true;
    bool open = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        // This does not leave the loop: the events queued behind it are still handled.
        case SDL_QUIT: open = false; break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED: UpdateScreenSize(); break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                Runtime::Get().ApplicationEvent([](Component& c) { c.OnApplicationFocus(true); });
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                Runtime::Get().ApplicationEvent([](Component& c) { c.OnApplicationFocus(false); });
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                Runtime::Get().ApplicationEvent([](Component& c) { c.OnApplicationPause(true); });
                break;
            case SDL_WINDOWEVENT_RESTORED:
                Runtime::Get().ApplicationEvent([](Component& c) { c.OnApplicationPause(false); });
                break;
            default: break;
            }
            break;
        case SDL_KEYDOWN:
            // Key repeats are ignored, or holding F11 would flip the mode back and forth.
            if (event.key.keysym.sym == SDLK_F11 && !event.key.repeat && g_video.Running == Mode::Window) ToggleFullscreen();
            break;
        default: break;
        }
        Input::HandleSdlEvent(event);
    }
    return open;
}

} // namespace Engine::Video
