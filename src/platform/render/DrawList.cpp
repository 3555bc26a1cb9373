#include "platform/render/DrawList.h"

namespace Engine::UI {
namespace {

// Constant-initialised, so a source registered from another file's static initialiser holds.
constinit Detail::DrawListSource g_source = nullptr;

} // namespace

const std::vector<CanvasDraw>& FrameDrawList()
{
    static const std::vector<CanvasDraw> none;
    return g_source ? g_source() : none;
}

namespace Detail {
void SetDrawListSource(DrawListSource source) { g_source = source; }
} // namespace Detail

} // namespace Engine::UI
