/*
 * gameWorkspace calls the function setWorkspaceSource stored; until one is set it returns null.
 */
#include "meta/workspace.h"

namespace {

const Workspace* (*workspaceSource)() = nullptr;

}  // namespace

const Workspace* gameWorkspace()
{
    return workspaceSource ? workspaceSource() : nullptr;
}

void setWorkspaceSource(const Workspace* (*source)())
{
    workspaceSource = source;
}
