#include "flow/game_program.h"

#include "flow/game_application.h"
#include "meta/facebook_data_saver.h"
#include "meta/game_constants.h"
#include "meta/game_properties.h"
#include "meta/platform_config.h"
#include "meta/save_file.h"

namespace {

Application* createGame()
{
    return new GameApplication();
}

// Lives until the process ends.
void createPlatformConfig()
{
    new PlatformConfig();
}

bool profileWantsFullscreen()
{
    GameProperties* properties = GameProperties::instancePtr();
    return properties && properties->profile()->fullscreen != 0;
}

// One running copy per save folder: two copies on one folder would each
// save over the other's progress.
std::string saveFolder()
{
    return SaveFile::path("");
}

void saveSocialData()
{
    FacebookDataSaver::instance()->save();
}

}  // namespace

VQ::ProgramHooks gameProgramHooks()
{
    VQ::ProgramHooks hooks;
    hooks.instanceName = GameConstants::APPLICATION_NAME;
    hooks.lockFolder = saveFolder;
    hooks.createApplication = createGame;
    hooks.beforeWindow = createPlatformConfig;
    hooks.wantedFullscreen = profileWantsFullscreen;
    hooks.onWindowClosed = saveSocialData;
    return hooks;
}
