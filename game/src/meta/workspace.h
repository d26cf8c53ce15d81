#pragma once
// The workspace the game's scenes are laid out in: its size and whether it
// stands upright. The state manager keeps them, above the windows and
// components that lay themselves out by them; they ask here.

#include "vector2.h"

class Workspace {
public:
    virtual ~Workspace() = default;

    virtual VQ::Vector2f getSceneSize() const = 0;
    virtual bool isPortrait() const = 0;
};

// The game's workspace, or null without one. The layer that keeps it names
// where to look; until it does there is none.
const Workspace* gameWorkspace();
void setWorkspaceSource(const Workspace* (*source)());
