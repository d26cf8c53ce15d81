// The floor under an idle screen: the game's program, window, device stack
// and frame pacing, with frames that only clear and present. The idle
// benchmarks compare each screen's frame with this one's.
//
// With --square, a 16 x 16 square changes colour every frame: the floor
// under a screen where anything at all moves, what one small changed
// rectangle costs the stack (the rasteriser's start on a frame, the copy to
// the window), whatever its pixels.

#include <cstdio>
#include <string_view>

#include "../support/render_helpers.h"
#include "flow/game_application.h"
#include "flow/game_program.h"
#include "render_data.h"
#include "render_system.h"

namespace {

bool gSquare = false;

class EmptyFrameApplication : public GameApplication {
public:
    void update() override {}
    void render() override
    {
        VQ::RenderSystem* renderSystem = VQ::RenderSystem::instance();
        renderSystem->beginFrame();
        if (gSquare) {
            // At the workspace's middle, where the default camera shows it.
            const TestSupport::QuadSpec square{float(renderSystem->settings().workspaceWidth / 2),
                                               float(renderSystem->settings().workspaceHeight / 2), 16, 16,
                                               (mFrame++ % 2) ? 0xFFE0A040 : 0xFF303060};
            if (!mSquare.vertices)
                mSquare.allocateVertices(4, TestSupport::kStride);
            TestSupport::writeQuad(mSquare.vertices->bytes.data(), square);
            renderSystem->drawRenderData(&mSquare);
        }
        renderSystem->endFrame();
        renderSystem->present();
    }

private:
    VQ::RenderData mSquare;
    uint32_t mFrame = 0;
};

Application* createEmptyFrameApplication()
{
    return new EmptyFrameApplication();
}

}  // namespace

int main(int argc, char** argv)
{
    // A mistyped option would otherwise measure the still floor as the
    // moving one.
    gSquare = argc == 2 && std::string_view(argv[1]) == "--square";
    if (argc > 1 && !gSquare) {
        std::fprintf(stderr, "usage: %s [--square]\n", argv[0]);
        return 2;
    }
    VQ::ProgramHooks hooks = gameProgramHooks();
    hooks.createApplication = createEmptyFrameApplication;
    return VQ::runProgram(hooks);
}
