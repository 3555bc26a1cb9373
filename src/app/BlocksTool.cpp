/*
 * Runs the two block commands: one checks block files and prints a JSON report, the other renders
 * a single block under a theme to a picture. RunBlocksTool picks the command and returns the exit
 * code: 0 for success, 1 for a failed check or preview, 2 for wrong usage. Checking measures
 * blocks against a runner's reach taken from the movement defaults and the runner template, while
 * previewing starts offscreen video, builds a small scene and runs frames until the runtime asks
 * to quit or a limit is reached.
 */
#include "app/BlocksTool.h"

#include "creator/BlocksTheme.h"
#include "creator/CreatorManager.h"
#include "gameplay/player/PlayerMovement.h"
#include "gameplay/stage/MaterialLibrary.h"
#include "platform/core/Color.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Video.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>

namespace ZP::App {

namespace {

constexpr const char* RUNNER_TEMPLATE = "Player/StageRunner";
constexpr const char* THEMES_FOLDER = "Endless/Themes/";
// The preview's camera: its field of view and the margin around the block.
constexpr float PREVIEW_FOV = 30.0f;
constexpr float PREVIEW_MARGIN = 1.15f;
// Upper limit on the frame loop, so a preview ends even if nothing ever requests a quit.
constexpr uint64_t PREVIEW_MAX_FRAMES = 600;

// Returns nothing on failure and puts the reason in error, which is left untouched on success; the
// parser's exception never leaves this function.
std::optional<Engine::Json> ReadJson(const std::filesystem::path& file, std::string& error)
{
    std::ifstream in(file);
    if (!in) {
        error = "cannot read " + file.string();
        return std::nullopt;
    }
    try {
        return Engine::Json::parse(in);
    } catch (const std::exception& e) {
        error = "not valid JSON: " + std::string(e.what());
        return std::nullopt;
    }
}

// The library a shipped block belongs to: its folder's name (content/blocks/<label>/).
std::string LabelOf(const std::filesystem::path& file) { return file.parent_path().filename().string(); }

// A theme by name ("Endless/Themes/<name>") or a theme document's path; held inactive so its
// pieces are templates, as a loaded resource's are.
Creator::BlocksTheme* LoadTheme(const std::string& theme, std::ostream& err)
{
    // An existing file wins over a theme of the same name in the resources.
    if (std::filesystem::is_regular_file(theme)) {
        Engine::GameObject* holder = Engine::GameObject::Create("Theme");
        holder->SetActive(false);
        Engine::GameObject* root = Engine::Prefab::BuildFile(theme, &holder->GetTransform());
        auto* found = root ? root->GetComponent<Creator::BlocksTheme>() : nullptr;
        if (!found) err << "zapatilo: " << theme << " holds no BlocksTheme\n";
        return found;
    }
    const std::string path = THEMES_FOLDER + theme;
    if (!Engine::Resources::Exists(path)) {
        err << "zapatilo: no theme \"" << theme << "\" (" << path << ")\n";
        return nullptr;
    }
    auto* found = Engine::Resources::Load<Creator::BlocksTheme>(path);
    if (!found) err << "zapatilo: " << path << " has no BlocksTheme on its root\n";
    return found;
}

// Places the camera so the whole grid fits the picture, whichever of its width or height is the
// tighter fit, and adds the light. The screen size must already be set, because the aspect ratio
// is read from it.
void FrameCamera(const Creator::BlockGrid& grid)
{
    const glm::vec3 corner = grid.InitPoint();
    // The span reaches left over the pre-blocks and one unit past the last column. Rows run
    // downwards from the corner, hence the subtraction for the bottom.
    const float left = corner.x - static_cast<float>(grid.GetPreBlocks());
    const float right = corner.x + static_cast<float>(grid.GetColumns()) + 1.0f;
    const float top = corner.y + 2.0f;
    const float bottom = corner.y - static_cast<float>(grid.GetRows()) * Creator::CreatorValues::HEIGHT;
    const float aspect = static_cast<float>(Engine::Screen::Width()) / static_cast<float>(std::max(1, Engine::Screen::Height()));
    // Dividing the width by the aspect turns it into the height needed to show it. For a 16 by 6
    // area at aspect 2 that is max(8, 6) = 8, halved and widened by the margin to 4.6.
    const float halfHeight = std::max((right - left) / aspect, top - bottom) * 0.5f * PREVIEW_MARGIN;
    // Half the view height over the tangent of half the field of view, converted to radians: 4.6 /
    // tan(15°) puts the camera about 17.2 units away.
    const float distance = halfHeight / std::tan(PREVIEW_FOV * 0.5f * 3.14159265f / 180.0f);

    Engine::GameObject* eye = Engine::GameObject::Create("Camera");
    eye->SetTag("MainCamera");
    eye->GetTransform().SetPosition({(left + right) * 0.5f, (top + bottom) * 0.5f, -distance});
    auto* camera = eye->AddComponent<Engine::Camera>();
    camera->FieldOfView = PREVIEW_FOV;
    // Pushes the far plane out for large grids, where the camera stands far back, and never pulls
    // it in.
    camera->FarClipPlane = std::max(camera->FarClipPlane, distance * 3.0f);
    camera->BackgroundColor = Engine::Color(0.55f, 0.78f, 0.95f);
    Engine::GameObject* sun = Engine::GameObject::Create("Light");
    sun->GetTransform().SetEulerAngles({40, 30, 0});
    sun->AddComponent<Engine::Light>()->Color = Engine::Color(1.0f, 0.96f, 0.88f);
    Engine::RenderSettings::SetAmbientLight(Engine::Color(0.62f, 0.62f, 0.68f));
}

int Check(const Options& options, std::ostream& out)
{
    Stage::MaterialLibrary::RegisterStageMaterials();
    const auto reports = CheckBlockFiles(options.BlockFiles, RunnerReachFromTuning());
    Engine::Json all = Engine::Json::array();
    bool ok = true;
    for (const auto& report : reports) {
        all.push_back(report.ToJson());
        // Every report is still collected after a failure; one bad file is enough to make the exit
        // code 1. An empty file list prints an empty array and succeeds.
        ok = ok && report.Ok();
    }
    out << all.dump(2) << "\n";
    return ok ? 0 : 1;
}

int Preview(const Options& options, std::ostream& err)
{
    if (options.BlockFiles.size() != 1 || !options.BlocksTheme || !options.Screenshot) {
        err << "zapatilo: blocks preview needs one FILE, --theme NAME and --screenshot PNG\n";
        return 2;
    }
    std::string error;
    // The document is read before video starts, so an unreadable file returns without anything to
    // shut down.
    const auto document = ReadJson(options.BlockFiles.front(), error);
    if (!document) {
        err << "zapatilo: " << options.BlockFiles.front().string() << ": " << error << "\n";
        return 1;
    }
    Engine::Video::VideoSettings video;
    video.Mode = Engine::Video::Mode::Offscreen;
    video.Width = options.Width;
    video.Height = options.Height;
    video.Screenshot = options.Screenshot;
    video.ScreenshotAt = options.ScreenshotAt;
    Engine::Screen::SetSize(options.Width, options.Height);
    if (!Engine::Video::StartVideo(video)) return 1;
    Stage::MaterialLibrary::RegisterStageMaterials();

    // Stays 1 unless a picture is found at the end, so each failure below falls through to the
    // shared teardown instead of returning early.
    int code = 1;
    if (auto* theme = LoadTheme(*options.BlocksTheme, err)) {
        Engine::GameObject* block = Engine::Prefab::Build(*document, options.BlockFiles.front().filename().string());
        Engine::GameObject* creator = Engine::GameObject::Create("Creator");
        auto* manager = creator->AddComponent<Creator::CreatorManager>();
        manager->SetTheme(theme);
        // The block is not handed to the manager; it is built into the scene before ApplyTheme
        // runs, and here it is only tested for having been built.
        if (block && manager->ApplyTheme() && manager->Grid()) {
            FrameCamera(*manager->Grid());
            auto& runtime = Engine::Runtime::Get();
            // Each frame advances by the same fixed step, independent of how long rendering really
            // takes.
            for (uint64_t frame = 0; frame < PREVIEW_MAX_FRAMES && !runtime.QuitRequested(); ++frame)
                runtime.Frame(HEADLESS_FRAME_SECONDS);
            code = std::filesystem::exists(*options.Screenshot) ? 0 : 1;
            if (code != 0) err << "zapatilo: no picture was written to " << options.Screenshot->string() << "\n";
        } else {
            err << "zapatilo: " << options.BlockFiles.front().string() << " does not build into a block\n";
        }
    }
    Engine::Runtime::Get().Reset();
    Engine::Video::StopVideo();
    return code;
}

} // namespace

// Works out the gravity, run speed and jump speed that blocks are checked against. A missing or
// unsuitable template is no error: the movement defaults are returned as they are, without a mass
// correction.
Creator::RunnerReach RunnerReachFromTuning()
{
    // The movement's own defaults, then what the runner template sets; read from the document,
    // since building the runner would build its whole character.
    const Player::PlayerMovement defaults;
    Creator::RunnerReach reach;
    // The reach holds gravity as a positive amount, whatever the sign of the physics setting.
    reach.Gravity = std::abs(Engine::Physics::Gravity().y);
    reach.RunSpeed = defaults.RunSpeed();
    reach.JumpSpeed = defaults.JumpForce();
    const auto document = Engine::Resources::Exists(RUNNER_TEMPLATE) ? Engine::Resources::ReadDocument(RUNNER_TEMPLATE)
                                                                     : std::nullopt;
    if (!document || !document->contains("components") || !(*document)["components"].is_array()) return reach;
    float mass = 1.0f;
    for (const auto& component : (*document)["components"]) {
        const std::string type = component.value("type", "");
        if (type == "PlayerMovement") {
            // A key the template leaves out keeps the value already held.
            reach.RunSpeed = component.value("_runSpeed", reach.RunSpeed);
            reach.JumpSpeed = component.value("_jumpForce", reach.JumpSpeed);
        } else if (type == "Rigidbody") {
            mass = component.value("mass", mass);
        }
    }
    // Done after the loop because the Rigidbody may be listed before or after the movement. The
    // jump force acts as an impulse, so force 12 on mass 2 gives a speed of 6; a mass of zero or
    // less leaves the force undivided.
    if (mass > 0.0f) reach.JumpSpeed /= mass;
    return reach;
}

// Gives one report per file, in the order given. A file that cannot be read or parsed gets a
// report with a "document" problem, so it shows up in the output and the remaining files are still
// checked.
std::vector<Creator::BlockReport> CheckBlockFiles(const std::vector<std::filesystem::path>& files,
                                                  const Creator::RunnerReach& reach)
{
    std::vector<Creator::BlockReport> reports;
    for (const auto& file : files) {
        std::string error;
        const auto document = ReadJson(file, error);
        if (!document) {
            Creator::BlockReport report;
            report.Block = file.stem().string();
            report.Problems.push_back({"document", error});
            reports.push_back(std::move(report));
            continue;
        }
        // The label comes from the parent folder's name, so the path given matters: a bare file
        // name yields an empty label.
        reports.push_back(Creator::CheckBlockDocument(*document, file.filename().string(), LabelOf(file), reach));
    }
    return reports;
}

int RunBlocksTool(const Options& options, std::ostream& out, std::ostream& err)
{
    if (options.BlocksCommand == "check") return Check(options, out);
    if (options.BlocksCommand == "preview") return Preview(options, err);
    err << "zapatilo: blocks needs check or preview\n";
    return 2;
}

} // namespace ZP::App
