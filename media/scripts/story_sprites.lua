-- The second story's pieces: a lamp post dark and lit, the captions' parchment plate and the frozen peaks.
-- Written by tools/sprite_art; its XML twin is story_sprites.xml.

LampDark = {
    Image0 = "story_png",
    Package0 = "default",
    SrcRect0 = { 0, 0, 64, 192 },
}

LampLit = {
    Image0 = "story_png",
    Package0 = "default",
    SrcRect0 = { 64, 0, 128, 192 },
}

CaptionPlate = {
    Image0 = "story_png",
    Package0 = "default",
    SrcRect0 = { 0, 200, 1040, 312 },
}

Peaks = {
    Image0 = "story_peaks_png",
    Package0 = "default",
    SrcRect0 = { 0, 0, 1728, 520 },
}

