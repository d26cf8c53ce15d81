#pragma once

// A word in the game's typeface as a signed distance field (texels,
// negative inside the letters), for drawing it with drawShape.

#include <string>
#include <vector>

namespace SpriteArt {

struct WordShape {
    // Sets `word` at `pixelSize` with `tracking` extra texels between
    // letters; false when the face cannot be read.
    bool set(const std::string& word, int pixelSize, float tracking);
    // The distance at (x, y) of the field, whose top-left is (0, 0).
    float distance(float x, float y) const;

    // Room around the letters for the outline, the glow and the shadow.
    static constexpr int PAD = 24;

    int width = 0;
    int height = 0;
    float baseline = 0.0f;
    std::vector<float> field;
};

}  // namespace SpriteArt
