// The floor under an idle screen: the game's program, window, device stack
// and frame pacing, with frames that only clear and present. The idle
// benchmarks compare each screen's frame with this one's.

#include "flow/game_application.h"
#include "flow/game_program.h"
#include "render_system.h"

namespace {

class EmptyFrameApplication : public GameApplication {
public:
    void update() override {}
    void render() override
    {
        VQ::RenderSystem* renderSystem = VQ::RenderSystem::instance();
        renderSystem->beginFrame();
        renderSystem->endFrame();
        renderSystem->present();
    }
};

Application* createEmptyFrameApplication()
{
    return new EmptyFrameApplication();
}

}  // namespace

int main()
{
    VQ::ProgramHooks hooks = gameProgramHooks();
    hooks.createApplication = createEmptyFrameApplication;
    return VQ::runProgram(hooks);
}
