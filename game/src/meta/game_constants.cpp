#include "meta/game_constants.h"
