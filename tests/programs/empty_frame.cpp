// The floor under an idle screen: the game's program, window, device stack
// and frame pacing, with frames that only clear and present. The idle
// benchmarks compare each screen's frame with this one's.
//
// With --square, a 16 x 16 square changes colour every frame: the floor
// under a screen where anything at all moves, what one small changed
// rectangle costs the stack (the rasteriser's start on a frame, the copy to
// the window), whatever its pixels.

#include <cstring>
#include <string_view>

#include "flow/game_application.h"
#include "flow/game_program.h"
#include "render_data.h"
#include "render_system.h"

namespace {

bool gSquare = false;
// The game's vertex layout: position, colour, one texture coordinate set.
constexpr uint32_t kStride = 24;
constexpr uint32_t kColourAt = 12;

class EmptyFrameApplication : public GameApplication {
public:
    void update() override {}
    void render() override
    {
        VQ::RenderSystem* renderSystem = VQ::RenderSystem::instance();
        renderSystem->beginFrame();
        if (gSquare) {
            if (!mSquare.vertices)
                placeSquare(float(renderSystem->settings().workspaceWidth / 2),
                            float(renderSystem->settings().workspaceHeight / 2));
            const uint32_t argb = (mFrame++ % 2) ? 0xFFE0A040 : 0xFF303060;
            uint8_t* v = mSquare.vertices->bytes.data();
            for (int corner = 0; corner < 4; ++corner)
                std::memcpy(v + corner * kStride + kColourAt, &argb, sizeof(argb));
            renderSystem->drawRenderData(&mSquare);
            renderSystem->flushBatch();
        }
        renderSystem->endFrame();
        renderSystem->present();
    }

private:
    // Corners in order around the square.
    void placeSquare(float x, float y)
    {
        uint8_t* v = mSquare.allocateVertices(4, kStride);
        const float corners[4][2] = {{x, y}, {x + 16, y}, {x + 16, y + 16}, {x, y + 16}};
        for (const auto& c : corners) {
            const float position[3] = {c[0], c[1], 0};
            std::memcpy(v, position, sizeof(position));
            v += kStride;
        }
    }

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
    gSquare = argc > 1 && std::string_view(argv[1]) == "--square";
    VQ::ProgramHooks hooks = gameProgramHooks();
    hooks.createApplication = createEmptyFrameApplication;
    return VQ::runProgram(hooks);
}
