/*
 * Sets the current mode on the game properties and builds modes from configuration entries. Only
 * "MainMode" yields a mode; its suffix is an empty string when the entry has none.
 */
#include "board/mode.h"

#include "flow/main_mode.h"
#include "flow/mode_factory.h"
#include "meta/game_properties.h"
#include "meta/platform_config.h"

void setCurrentMode(Mode* mode)
{
    GameProperties::instance()->currentMode = mode;
}

std::unique_ptr<Mode> createMode(const ModeDescriptor& descriptor)
{
    if (descriptor.className != "MainMode")
        return nullptr;
    const auto suffix = descriptor.params.find("suffix");
    return std::make_unique<MainMode>(suffix != descriptor.params.end() ? suffix->second : std::string());
}
