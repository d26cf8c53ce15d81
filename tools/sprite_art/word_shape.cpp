// A word set in the game's own typeface (DejaVu Sans Bold, the face the
// bitmap fonts are baked from), turned into a distance field so that the
// logo cards can shade, outline and shadow it like every other shape.

#include "word_shape.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace SpriteArt {

namespace {

const char* const FACE_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr int PAD = WordShape::PAD;

// Squared Euclidean distance transform along one line (Felzenszwalb and
// Huttenlocher): f holds 0 at the seeds and a large value elsewhere.
void distanceLine(std::vector<double>& f, std::vector<double>& d, std::vector<int>& v, std::vector<double>& z)
{
    const int n = int(f.size());
    int k = 0;
    v[0] = 0;
    z[0] = -std::numeric_limits<double>::infinity();
    z[1] = std::numeric_limits<double>::infinity();
    for (int q = 1; q < n; ++q) {
        auto meet = [&](int p) {
            return ((f[size_t(q)] + double(q * q)) - (f[size_t(p)] + double(p * p))) / double(2 * q - 2 * p);
        };
        double s = meet(v[size_t(k)]);
        while (s <= z[size_t(k)]) {
            --k;
            s = meet(v[size_t(k)]);
        }
        ++k;
        v[size_t(k)] = q;
        z[size_t(k)] = s;
        z[size_t(k) + 1] = std::numeric_limits<double>::infinity();
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[size_t(k) + 1] < double(q))
            ++k;
        const int p = v[size_t(k)];
        d[size_t(q)] = double((q - p) * (q - p)) + f[size_t(p)];
    }
}

// Distance from every texel to the nearest seed texel, in texels.
std::vector<float> distanceTo(const std::vector<bool>& seed, int w, int h)
{
    // Farther than any two texels can be, small enough for exact sums.
    const double far = double(w + h) * double(w + h);
    std::vector<double> grid(size_t(w) * size_t(h));
    for (size_t i = 0; i < grid.size(); ++i)
        grid[i] = seed[i] ? 0.0f : far;
    const size_t longest = size_t(std::max(w, h));
    std::vector<double> f(longest), d(longest), z(longest + 1);
    std::vector<int> v(longest);
    for (int x = 0; x < w; ++x) {
        f.resize(size_t(h));
        d.resize(size_t(h));
        for (int y = 0; y < h; ++y)
            f[size_t(y)] = grid[size_t(y) * size_t(w) + size_t(x)];
        distanceLine(f, d, v, z);
        for (int y = 0; y < h; ++y)
            grid[size_t(y) * size_t(w) + size_t(x)] = d[size_t(y)];
    }
    for (int y = 0; y < h; ++y) {
        f.resize(size_t(w));
        d.resize(size_t(w));
        for (int x = 0; x < w; ++x)
            f[size_t(x)] = grid[size_t(y) * size_t(w) + size_t(x)];
        distanceLine(f, d, v, z);
        for (int x = 0; x < w; ++x)
            grid[size_t(y) * size_t(w) + size_t(x)] = std::sqrt(d[size_t(x)]);
    }
    return std::vector<float>(grid.begin(), grid.end());
}

}  // namespace

bool WordShape::set(const std::string& word, int pixelSize, float tracking)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    FT_Face face = nullptr;
    if (FT_New_Face(library, FACE_PATH, 0, &face) != 0) {
        std::fprintf(stderr, "sprite_art: cannot open %s\n", FACE_PATH);
        FT_Done_FreeType(library);
        return false;
    }
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize));
    const int ascender = int(std::ceil(double(face->size->metrics.ascender) / 64.0));
    const int descender = int(std::floor(double(face->size->metrics.descender) / 64.0));

    // The pen's walk first, for the width.
    float pen = 0.0f;
    std::vector<float> starts;
    for (const char ch : word) {
        if (FT_Load_Char(face, FT_ULong(static_cast<unsigned char>(ch)), FT_LOAD_DEFAULT) != 0)
            continue;
        starts.push_back(pen);
        pen += float(face->glyph->advance.x) / 64.0f + tracking;
    }
    width = int(std::ceil(pen - tracking)) + 2 * PAD;
    height = ascender - descender + 2 * PAD;
    baseline = float(PAD + ascender);
    std::vector<float> cover(size_t(width) * size_t(height), 0.0f);
    size_t index = 0;
    for (const char ch : word) {
        if (FT_Load_Char(face, FT_ULong(static_cast<unsigned char>(ch)), FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot g = face->glyph;
        const int left = PAD + int(std::lround(starts[index++])) + g->bitmap_left;
        const int top = int(baseline) - g->bitmap_top;
        for (unsigned row = 0; row < g->bitmap.rows; ++row)
            for (unsigned col = 0; col < g->bitmap.width; ++col) {
                const int x = left + int(col), y = top + int(row);
                if (x < 0 || y < 0 || x >= width || y >= height)
                    continue;
                float& c = cover[size_t(y) * size_t(width) + size_t(x)];
                c = std::max(c, float(g->bitmap.buffer[row * unsigned(g->bitmap.pitch) + col]) / 255.0f);
            }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    // Signed distance: outside, to the nearest inked texel; inside, to the
    // nearest clear one; the edge texels' coverage places the edge within
    // its texel, so the shapes stay as smooth as the rasteriser drew them.
    std::vector<bool> ink(cover.size()), clear(cover.size());
    for (size_t i = 0; i < cover.size(); ++i) {
        ink[i] = cover[i] >= 0.5f;
        clear[i] = !ink[i];
    }
    const std::vector<float> toInk = distanceTo(ink, width, height);
    const std::vector<float> toClear = distanceTo(clear, width, height);
    field.assign(cover.size(), 0.0f);
    for (size_t i = 0; i < cover.size(); ++i) {
        const float c = cover[i];
        if (c > 0.0f && c < 1.0f)
            field[i] = 0.5f - c;
        else
            field[i] = ink[i] ? 0.5f - toClear[i] : toInk[i] - 0.5f;
    }
    return true;
}

float WordShape::distance(float x, float y) const
{
    // Bilinear between texel centres; far outside the field is far away.
    const float fx = x - 0.5f, fy = y - 0.5f;
    const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    if (x0 < 0 || y0 < 0 || x0 + 1 >= width || y0 + 1 >= height)
        return float(PAD);
    const float tx = fx - float(x0), ty = fy - float(y0);
    auto at = [&](int cx, int cy) { return field[size_t(cy) * size_t(width) + size_t(cx)]; };
    const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * tx;
    const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * tx;
    return top + (bottom - top) * ty;
}

}  // namespace SpriteArt
