/*
 * Implements chip state and queries. `reset` restores every field to its start value and runs on
 * construction, on destruction and before a prototype is applied, so a pooled chip carries nothing
 * from its last use. Behaviour questions scan the layer stack from `layers.objects`. User data is
 * a keyed map read with fallbacks for absent keys. `ChipSnapshot` copies a chip's cell, colour,
 * goal count and layer types at one moment.
 */
#include "chip.h"

#include <algorithm>

#include "chip_prototype.h"

Chip::Chip()
{
    reset();
}

Chip::~Chip()
{
    reset();
}

void Chip::reset()
{
    x = 0.5f;
    y = 0.5f;
    selected = false;
    released = false;
    fallSpeed = CHIP_START_FALL_SPEED;
    wobbleX = wobbleY = 0.0f;
    pushX = pushY = 0.0f;
    wobbleTotal = wobbleLeft = 0.0f;
    layers.deleteAll();
    selector = nullptr;
    radius = 1;
    hitThisPass = false;
    detonateCounter = 0;
    userData.clear();
    falling = 0;
    // Every reset takes the next stamp from the shared counter, so a chip reset later always holds
    // a higher stamp.
    landingStamp = landingCounter++;
    prototype = nullptr;
}

void Chip::applyPrototype(const ChipPrototype* prototype)
{
    if (!prototype)
        return;
    // Resetting first clears the old layers and user data; only then are the prototype's colour,
    // layers and selector copied in.
    reset();
    colour = prototype->colour;
    layers = prototype->layers;
    this->prototype = prototype;
    selector = prototype->selector;
}

bool Chip::hasBehavior(int type) const
{
    for (const Behavior* layer : layers.objects)
        if (layer->type == type)
            return true;
    return false;
}

bool Chip::isSwappable() const
{
    // A chip that cannot fall is never swappable, whatever layers it holds.
    if (!canFall())
        return false;
    // Any single one of these layer types is enough to make a falling-capable chip swappable.
    for (int type : {BEHAVIOR_SIMPLE, BEHAVIOR_BOMB_STAGE1, BEHAVIOR_WAVE_DSIDE, BEHAVIOR_WAVE_HOR,
                     BEHAVIOR_WAVE_VER, BEHAVIOR_DESTROY_COLOR})
        if (hasBehavior(type))
            return true;
    return false;
}

void Chip::playIdleMarker(const std::string& name)
{
    for (Behavior* layer : layers.objects)
        layer->playIdleMarker(name);
}

void Chip::setUserData(const std::string& key, const DataSlot& slot)
{
    userData[key] = slot;
}

DataSlot Chip::getUserData(std::string_view key) const
{
    // An empty map returns the empty slot without a lookup, as do `hasUserData` and `getIntData`
    // with their own defaults.
    if (userData.empty())
        return DataSlot();
    auto it = userData.find(key);
    return it == userData.end() ? DataSlot() : it->second;
}

bool Chip::hasUserData(std::string_view key) const
{
    return !userData.empty() && userData.find(key) != userData.end();
}

int Chip::getIntData(std::string_view key, int fallback) const
{
    if (userData.empty())
        return fallback;
    auto found = userData.find(key);
    return found == userData.end() ? fallback : found->second.asInt();
}

// Column and row are the position truncated to whole cells: a chip at x 3.5, y 2.5 is recorded in
// column 3, row 2. The snapshot stores a pointer to the pooled chip itself, whose fields a later
// reset can overwrite.
ChipSnapshot::ChipSnapshot(const Chip& source)
    : column(static_cast<int32_t>(source.x)),
      row(static_cast<int32_t>(source.y)),
      colour(source.colour),
      levelGoals(source.layers.countLevelGoals()),
      chip(const_cast<Chip*>(&source))
{
    for (const Behavior* layer : source.layers.objects)
        types.push_back(layer->type);
}

bool ChipSnapshot::hasAnyBehavior(std::initializer_list<int> wanted) const
{
    for (int type : wanted)
        if (std::find(types.begin(), types.end(), type) != types.end())
            return true;
    return false;
}
