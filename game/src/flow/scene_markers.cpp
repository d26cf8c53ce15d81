/*
 * Starts a node's named marker from the beginning, or jumps it to its end; a null node or a
 * missing marker does nothing.
 */
#include "flow/scene_markers.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"

void startMarkerIfPresent(AE::ISceneNode* node, const std::string& name)
{
    if (node)
        if (AE::Marker* marker = node->getMarker(name))
            marker->start(true);
}

void skipMarkerToEnd(AE::ISceneNode* node, const std::string& name)
{
    if (node)
        if (AE::Marker* marker = node->getMarker(name))
            marker->skipToEnd();
}
