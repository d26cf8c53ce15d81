#pragma once
// What the level map's source files share: small lookups over the map's
// scenes and the game's singletons, each safe where the singleton is absent
// (tools that build only the map's scene run without them).

#include <string>

#include "vector2.h"

namespace AE {
class ISceneNode;
class TextSceneNode;
}  // namespace AE
class PlayerProfile;

namespace MainModeMap {

// The state manager's scene size, or the workspace's without one.
VQ::Vector2f sceneSize();
AE::TextSceneNode* findText(AE::ISceneNode* scene, const std::string& name);
void setNumber(AE::TextSceneNode* text, int value);
// The template's copy at the placeholder's place, named like it, under the
// placeholder's parent; the placeholder goes.
AE::ISceneNode* replacePlaceholder(AE::ISceneNode* placeholder, const AE::ISceneNode& source);
PlayerProfile* profile();
bool socialLoggedIn();

}  // namespace MainModeMap
