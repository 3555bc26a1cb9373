// The content build: writes the generated assets into the built content folder and the
// manifest that the asset loader serves them by.
//   zp_contentbuild CONTENT_DIR
#include "tools/contentbuild/Sounds.h"

#include "platform/assets/Manifest.h"
#include "platform/core/Log.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

bool WriteFile(const std::filesystem::path& file, const std::vector<uint8_t>& bytes)
{
    std::filesystem::create_directories(file.parent_path());
    const auto temporary = file.string() + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, file, error);
    return !error;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: zp_contentbuild CONTENT_DIR\n");
        return 2;
    }
    const std::filesystem::path content = argv[1];
    std::vector<Engine::Assets::ManifestEntrySource> entries;

    const auto chime = ZP::Tools::EncodeWav(ZP::Tools::RenderBootChime());
    if (!WriteFile(content / "audio" / "load_complete.wav", chime)) {
        Engine::Log::Error("Cannot write {}", (content / "audio" / "load_complete.wav").string());
        return 1;
    }
    entries.push_back({"load_complete", "audio", {"audio", "boot"}, "audio/load_complete.wav"});

    if (!Engine::Assets::WriteManifest(content, entries)) return 1;
    return 0;
}
