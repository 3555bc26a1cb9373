// The content build: renders the music and sounds into the built content folder and writes the
// manifest that the asset loader serves them by.
//   zp_contentbuild CONTENT_DIR
// ZP_CONTENT_JOBS (environment) caps the threads it uses; the default is one per core.
#include "Build.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: zp_contentbuild CONTENT_DIR\n");
        return 2;
    }
    ZP::Tools::BuildOptions options;
    options.Content = argv[1];
    if (const char* jobs = std::getenv("ZP_CONTENT_JOBS")) {
        const int value = std::atoi(jobs);
        if (value > 0) options.Threads = static_cast<unsigned>(value);
    }
    const ZP::Tools::BuildSummary summary = ZP::Tools::RunContentBuild(options);
    return summary.Ok ? 0 : 1;
}
