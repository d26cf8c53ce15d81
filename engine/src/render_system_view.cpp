// The render system's view: the camera and the transform built from it,
// and the workspace's fitting into the window (where it lands, and a window
// pixel in workspace units).

#include <cfloat>
#include <cmath>
#include <utility>

#include "render_system.h"

namespace VQ {

// ---------------------------------------------------------------------------
// Camera and transform

void RenderSystem::setCamera(const RenderCamera& camera)
{
    // A camera counts as unchanged only without a matrix on either side, so one with a matrix
    // always rebuilds the transform.
    const bool same = mCamera.position.distanceTo(camera.position) <= FLT_EPSILON &&
                      std::fabs(mCamera.angle - camera.angle) <= FLT_EPSILON &&
                      mCamera.scale.distanceTo(camera.scale) <= FLT_EPSILON && mCamera.hasMatrix == camera.hasMatrix &&
                      !camera.hasMatrix;
    if (same)
        return;
    // Flushing first draws the queued vertices with the transform they were written for.
    flushBatch();
    mCamera.assign(camera);
    applyTransform(mSettings.workspaceWidth, mSettings.workspaceHeight);
}

void RenderSystem::applyTransform(int32_t width, int32_t height)
{
    const float w = float(width);
    const float h = float(height);
    Matrix4 m = Matrix4::identity();
    // The camera's 2×3 matrix fills the upper-left 2×2 block, and its third row becomes the
    // translation row, matching the row-vector order of the products below.
    if (mCamera.hasMatrix) {
        m.m[0][0] = mCamera.matrix[0][0];
        m.m[0][1] = mCamera.matrix[0][1];
        m.m[1][0] = mCamera.matrix[1][0];
        m.m[1][1] = mCamera.matrix[1][1];
        m.m[3][0] = mCamera.matrix[2][0];
        m.m[3][1] = mCamera.matrix[2][1];
    }
    // Workspace y grows downwards; the -0.5 / +0.5 put texel centres on pixel
    // centres.
    m = m * Matrix4::scaling(1.0f, -1.0f, 1.0f) *
        Matrix4::translation(mCamera.position.x - w / 2.0f, h / 2.0f - mCamera.position.y, 0.0f) *
        Matrix4::scaling(mCamera.scale.x, mCamera.scale.y, 1.0f) * Matrix4::rotationZ(mCamera.angle * 0.017453292f) *
        Matrix4::translation(w / 2.0f - 0.5f, h / 2.0f + 0.5f, 0.0f) *
        Matrix4::orthoOffCenterLH(0.0f, w, 0.0f, h, 0.0f, 128.0f);
    // The scene placement is applied last, mapping the workspace into its spot on the back buffer,
    // except while distortion is drawn.
    if (mSceneOnBackBuffer && !mDrawingDistortion)
        m = m * mScenePlacement;
    mTransform = m;
    mTransformApplied = true;
    mIdentityTransform = Matrix4::identity();
    if (mDevice) {
        mDevice->setTransform(TransformKind::Projection, m);
        mDevice->setTransform(TransformKind::View, mIdentityTransform);
    }
    // Shaders get the transposed matrix; the cell mapping is rebuilt from the new transform.
    mShaderTransform = m.transposed();
    updateCellMapping();
}

// ---------------------------------------------------------------------------
// Workspace fitting

WorkspaceViewport RenderSystem::computeFit(const Vector2f& source, const Vector2f& target, uint32_t fitType,
                                           float zoom, float minimalAspect, bool portraitWorkspace)
{
    WorkspaceViewport result;
    // A minimised window (or an empty workspace) has nothing to fit into.
    if (!(source.x > 0.0f && source.y > 0.0f && target.x > 0.0f && target.y > 0.0f))
        return result;
    Vector2f s = source;
    Vector2f w = target;
    // Portrait workspaces are fitted with their axes swapped and swapped back at the end, so one
    // landscape computation serves both.
    if (portraitWorkspace) {
        std::swap(s.x, s.y);
        std::swap(w.x, w.y);
    }
    const float aS = s.x / s.y;
    const float aW = w.x / w.y;
    Vector2f v;
    // Types 1 and 2 fill the window's height by the source aspect, or use the minimal aspect when
    // the window is narrower than it; type 2 then zooms, and the centring below can give negative
    // offsets, cropping evenly.
    if (fitType == 1 || fitType == 2) {
        if (minimalAspect > aW)
            v = Vector2f(minimalAspect * w.x, minimalAspect * w.x / aS);
        else
            v = Vector2f(w.y * aS, w.y);
        if (fitType == 2)
            v *= zoom;
    } else if (aS < aW) {
        v = Vector2f(aS * w.y, w.y);
    } else {
        v = Vector2f(w.x, w.x / aS);
    }
    Vector2f o((w.x - v.x) / 2.0f, (w.y - v.y) / 2.0f);
    // The scale is taken before the swap back, so in portrait it compares the original heights.
    result.scale = v.x / s.x;
    if (portraitWorkspace) {
        std::swap(o.x, o.y);
        std::swap(v.x, v.y);
    }
    result.offset = o;
    result.size = v;
    return result;
}

Vector2<int32_t> RenderSystem::windowToWorkspace(int32_t x, int32_t y, const WorkspaceViewport& viewport,
                                                 const Vector2f& workspace)
{
    if (!(viewport.size.x > 0.0f && viewport.size.y > 0.0f))
        return Vector2<int32_t>(0, 0);
    const float kx = workspace.x / viewport.size.x;
    const float ky = workspace.y / viewport.size.y;
    // The offset is truncated before subtracting, and the result truncates toward zero; with the
    // viewport above and a 1600×900 workspace, window (640, 512) maps to (800, 450).
    const float dx = float(x - int32_t(viewport.offset.x));
    const float dy = float(y - int32_t(viewport.offset.y));
    return Vector2<int32_t>(int32_t(dx * kx), int32_t(dy * ky));
}

void RenderSystem::fitViewport(const Vector2f& source, const Vector2f& target, uint32_t fitType, float zoom,
                               float minimalAspect, Vector2f& offset, Vector2f& size, float& scale) const
{
    // A square workspace counts as portrait.
    const bool portrait = mSettings.workspaceWidth <= mSettings.workspaceHeight;
    const WorkspaceViewport v = computeFit(source, target, fitType, zoom, minimalAspect, portrait);
    offset = v.offset;
    size = v.size;
    scale = v.scale;
}

WorkspaceViewport RenderSystem::workspaceViewport() const
{
    WorkspaceViewport v;
    fitViewport(Vector2f(float(mSettings.workspaceWidth), float(mSettings.workspaceHeight)),
                Vector2f(float(mWindowWidth), float(mWindowHeight)), mSettings.fullscreenFitType,
                mSettings.workspaceZoom, mSettings.fullscreenMinimalAspect, v.offset, v.size, v.scale);
    return v;
}

void RenderSystem::getWorkspaceViewport(Vector2f& offset, Vector2f& size, float& scale) const
{
    const WorkspaceViewport v = workspaceViewport();
    offset = v.offset;
    size = v.size;
    scale = v.scale;
}

Vector2<int32_t> RenderSystem::screenToWorkspace(int32_t x, int32_t y) const
{
    return windowToWorkspace(x, y, workspaceViewport(),
                             Vector2f(float(mSettings.workspaceWidth), float(mSettings.workspaceHeight)));
}

}  // namespace VQ
