/*
 * Keeps two lists: the owned list of drawables from OwningObjectsGroup, and a second unowned list
 * of those whose needsUpdate is true, so update walks only that subset. Copying, assignment, add,
 * remove and deleteAll each rebuild or edit the second list in step with the first. Visibility,
 * alpha and the restart flag go to every drawable, and draw hands every drawable to the renderer's
 * queue.
 */
#include "drawables_group.h"

#include <algorithm>

#include "board_renderer.h"

DrawablesGroup::DrawablesGroup(const DrawablesGroup& other) : OwningObjectsGroup<Drawable>(other)
{
    // Rebuilt from this group's own objects rather than copied from other, whose list points at
    // other's drawables.
    collectUpdating();
}

DrawablesGroup& DrawablesGroup::operator=(const DrawablesGroup& other)
{
    if (this != &other) {
        OwningObjectsGroup<Drawable>::operator=(other);
        collectUpdating();
    }
    return *this;
}

void DrawablesGroup::collectUpdating()
{
    updating.clear();
    for (Drawable* drawable : objects)
        if (drawable->needsUpdate())
            updating.push_back(drawable);
}

void DrawablesGroup::add(Drawable* drawable)
{
    OwningObjectsGroup<Drawable>::add(drawable);
    if (drawable->needsUpdate())
        updating.push_back(drawable);
}

void DrawablesGroup::remove(Drawable* drawable)
{
    OwningObjectsGroup<Drawable>::remove(drawable);
    // Linear search; a drawable that was never in the updating list is simply not found.
    auto it = std::find(updating.begin(), updating.end(), drawable);
    if (it != updating.end())
        updating.erase(it);
}

void DrawablesGroup::deleteAll()
{
    // Cleared before the base deletes the objects, so no pointer to a deleted drawable is left in
    // it.
    updating.clear();
    OwningObjectsGroup<Drawable>::deleteAll();
}

void DrawablesGroup::setVisible(bool flag)
{
    for (Drawable* drawable : objects)
        drawable->setVisible(flag);
}

void DrawablesGroup::setAlpha(float value)
{
    for (Drawable* drawable : objects)
        drawable->setAlpha(value);
}

void DrawablesGroup::setRestartOnShow(bool flag)
{
    for (Drawable* drawable : objects)
        drawable->setRestartOnShow(flag);
}

void DrawablesGroup::update(float dt)
{
    for (Drawable* drawable : updating)
        drawable->update(dt);
}

void DrawablesGroup::draw(BoardRenderer& renderer, Chip*, int x, int y)
{
    for (Drawable* drawable : objects) {
        // Clipping is switched off for every drawable queued from a group.
        drawable->clipEnabled = false;
        renderer.queueDrawable(drawable, static_cast<float>(x), static_cast<float>(y));
    }
}
