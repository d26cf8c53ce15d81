/*
 * Shows a UTF-16 string in a font from the font manager; when the node is localized, the text
 * manager supplies the shown text, keyed by the raw text. The layout fields (area, alignment,
 * coefficients, clip corners, character limit) are driven by animation tracks unless a preset from
 * "font_presets_lua" is on, in which case the tracks are unbound and the preset sets part of them.
 * Each frame, updateDerived derives a draw matrix and layout area from the world matrix, shrinking
 * over-wide single-line text when autoScale is set, and render draws with those. Key frames, node
 * data and the saved stream carry the same fields. load reads the preset flag first but applies it
 * only after the whole record.
 */
#include "animationeditor/text_scene_node.h"

#include <atomic>

#include "animationeditor/data_stream.h"
#include "animationeditor/scene_stencil.h"
#include "config_manager.h"
#include "file_system.h"
#include "lua_script_2.h"
#include "rect.h"
#include "render_system.h"
#include "ui/text_manager.h"
#include "ui/ui_font.h"
#include "ui/ui_font_manager.h"
#include "script_report.h"

namespace AE {

namespace {

// The alignment codes are unsigned in the node and int in their tracks.
int* asInt(uint32_t* field)
{
    // The tracks read and write these uint32_t fields as int through the cast pointer.
    return reinterpret_cast<int*>(field);
}

}  // namespace

TextSceneNode::TextSceneNode(const std::string& fontName, const std::u16string& text) : rawText(text)
{
    // With no preset, this binds the text tracks. The font and the shown text follow.
    setUsePreset(false);
    setFont(fontName);
    updateText();
}

TextSceneNode::TextSceneNode(const TextSceneNode& source, ISceneNode* newParent) : ISceneNode(source, newParent)
{
    // The preset is named before it is switched on, so that the copy reads
    // the source's preset rather than none.
    presetName = source.presetName;
    // Fields assigned after this line override whatever the preset set, so the copy keeps the
    // source's values.
    setUsePreset(source.usePreset);
    rawText = source.rawText;
    textArea = source.textArea;
    // The copy asks the manager for its own font by the source's file name. If that name cannot be
    // found, it keeps the font the preset set, or none.
    setFont(source.fileName);
    wordWrap = source.wordWrap;
    clipping = source.clipping;
    xcoeff = source.xcoeff;
    ycoeff = source.ycoeff;
    valign = source.valign;
    halign = source.halign;
    clipLT = source.clipLT;
    clipRB = source.clipRB;
    pixelPrecision = source.pixelPrecision;
    maxChar = source.maxChar;
    localized = source.localized;
    stencil = source.stencil;
    distortion = source.distortion;
    autoScale = source.autoScale;
    updateText();
}

TextSceneNode::~TextSceneNode()
{
    // The font reference is given back to the manager.
    releaseFont();
}

ISceneNode* TextSceneNode::clone(ISceneNode* newParent) const
{
    return new TextSceneNode(*this, newParent);
}

void TextSceneNode::releaseFont()
{
    // When the manager is gone, only the pointer is cleared. A second call does nothing.
    if (font && VQ::UIFontManager::exists())
        VQ::UIFontManager::instance()->releaseFont(font);
    font = nullptr;
}

// --- Text and font ---

void TextSceneNode::setText(const std::string& text)
{
    // The text is converted from ANSI, and the shown text is rebuilt.
    rawText = VQ::ansiToWide(text);
    updateText();
}

void TextSceneNode::setFont(const std::string& fontName)
{
    // An empty name, a missing manager or file system, or a name found in neither the current
    // language package nor "default" leaves the current font and name unchanged.
    if (fontName.empty() || !VQ::UIFontManager::exists() || !VQ::FileSystem::exists())
        return;
    VQ::FileSystem* files = VQ::FileSystem::instance();
    const std::string language =
        VQ::ConfigManager::exists() ? VQ::ConfigManager::instance()->currentLanguage() : std::string();
    if (!files->contains(language, fontName) && !files->contains("default", fontName))
        return;
    // The new font is taken before the old one is released, so the node holds a reference
    // throughout, even when the name is the same.
    VQ::UIFont* newFont = VQ::UIFontManager::instance()->getFont(fontName);
    releaseFont();
    font = newFont;
    fileName = fontName;
}

void TextSceneNode::updateText()
{
    // The ANSI form of the raw text is the lookup key; without localization, the raw text is shown
    // as it is.
    if (localized && VQ::TextManager::exists())
        displayText = VQ::TextManager::instance()->text(VQ::wideToAnsi(rawText));
    else
        displayText = rawText;
}

// --- Preset ---

void TextSceneNode::bindTextTracks()
{
    SceneNodeAnimation& a = *animation;
    a.bind("textArea", &textArea);
    // maxChar is bound with true, and the alignments with false, as the last argument.
    a.bind("maxChar", &maxChar, true);
    a.bind("xcoeff", &xcoeff);
    a.bind("ycoeff", &ycoeff);
    a.bind("halign", asInt(&halign), false);
    a.bind("valign", asInt(&valign), false);
    a.bind("clipLT", &clipLT);
    a.bind("clipRB", &clipRB);
}

void TextSceneNode::unbindTextTracks()
{
    SceneNodeAnimation& a = *animation;
    // Each unbind names the same field pointer that was bound.
    a.unbind("textArea", &textArea);
    a.unbind("maxChar", &maxChar);
    a.unbind("xcoeff", &xcoeff);
    a.unbind("ycoeff", &ycoeff);
    a.unbind("halign", asInt(&halign));
    a.unbind("valign", asInt(&valign));
    a.unbind("clipLT", &clipLT);
    a.unbind("clipRB", &clipRB);
}

void TextSceneNode::setUsePreset(bool flag)
{
    // Bound once: binding a field twice would write it twice.
    unbindTextTracks();
    usePreset = flag;
    // Without a preset, the animation drives the layout fields. With one, the tracks stay unbound,
    // so keys cannot overwrite the preset's values.
    if (!flag) {
        bindTextTracks();
        return;
    }
    VQ::LuaScript2 script;
    std::string error;
    const bool loaded = VQ::UIFontManager::exists() &&
                        script.load("font_presets_lua", VQ::UIFontManager::instance()->getFontPackage(), &error);
    // Every text node with a preset reads the script: one line says it fails.
    static std::atomic<bool> reported{false};
    if (!loaded && !error.empty() && !reported.exchange(true))
        VQ::reportScriptFailure("font_presets_lua", error);
    // A missing script or preset table falls back to no preset. That call binds the tracks and
    // returns at once, so it does not recurse further.
    if (!loaded || !script.openTable(presetName)) {
        setUsePreset(false);
        return;
    }
    // Each key changes its field only when it is there with a fitting value.
    unsigned u = 0;
    if (script.getUInt("halign", u, 0))
        halign = u;
    if (script.getUInt("valign", u, 0))
        valign = u;
    float f = 0.0f;
    if (script.getFloat("xcoeff", f, 0.0f))
        xcoeff = f;
    if (script.getFloat("ycoeff", f, 0.0f))
        ycoeff = f;
    bool b = false;
    if (script.getBool("wordWrap", b))
        wordWrap = b;
    VQ::Color c;
    if (script.getColor("color", c))
        color = c;
    std::string fontName;
    // The preset's font goes through setFont, so an unknown name keeps the current font.
    if (script.getString("font", fontName))
        setFont(fontName);
    script.closeTable();
}

// --- Per frame ---

void TextSceneNode::updateDerived(float dt)
{
    ISceneNode::updateDerived(dt);
    // Both are reset from their sources every frame, so the scaling below never builds up.
    drawMatrix = worldMatrix;
    layoutArea = textArea;
    // Scaling applies only to single-line text with a font, autoScale on and a positive area
    // width.
    if (!font || wordWrap || !autoScale || !(textArea.x > 0.0f))
        return;
    size_t n = displayText.size();
    // A non-negative maxChar limits how many characters are measured.
    if (maxChar >= 0 && size_t(maxChar) < n)
        n = size_t(maxChar);
    // measureLine is given pointers to the first and last measured characters.
    const float width = n ? font->measureLine(displayText.data(), displayText.data() + n - 1, xcoeff) : 0.0f;
    if (textArea.x < width) {
        // For example, an area width of 100 and a measured width of 150 give k = 2/3. Both axes
        // shrink by k, and layoutArea.x becomes 150, so the text is laid out at full width and
        // drawn 100 wide.
        const float k = textArea.x / width;
        drawMatrix.m00 *= k;
        drawMatrix.m11 *= k;
        layoutArea.x /= k;
    }
}

VQ::Vector2f TextSceneNode::getSize() const
{
    // An area of 0×0 reports 64×64 instead.
    if (textArea.x == 0.0f && textArea.y == 0.0f)
        return VQ::Vector2f(64.0f, 64.0f);
    return textArea;
}

void TextSceneNode::render()
{
    // Emptiness is checked on the raw text, not on the shown text.
    if (!font || !enabled || rawText.empty())
        return;
    applyCamera();
    VQ::RenderSystem* renderSystem = VQ::RenderSystem::instance();
    // The font object's colour is set before every draw.
    font->color = worldColor;
    if (stencil)
        beginStencilDrawing(*this);
    if (distortion)
        renderSystem->beginDistortion();
    const float tx = drawMatrix.m20;
    const float ty = drawMatrix.m21;
    // The clip corners are offset only by the draw matrix's translation; they are neither rotated
    // nor scaled.
    const VQ::Rect clipRect(tx + clipLT.x, ty + clipLT.y, tx + clipRB.x, ty + clipRB.y);
    font->drawTextTransformed(&drawMatrix.m00, displayText, wordWrap, halign, valign, xcoeff, ycoeff, clipping,
                              clipRect, pixelPrecision, maxChar, layoutArea);
    if (stencil)
        endStencilDrawing();
    if (distortion)
        renderSystem->endDistortion();
}

// --- Key frames ---

void TextSceneNode::storeKeyFrame(uint32_t frame)
{
    ISceneNode::storeKeyFrame(frame);
    SceneNodeAnimation& a = *animation;
    // The base stores its own values first. These keys then go to the same key index as the
    // base's.
    const int i = a.keyFrameIndex(frame);
    a.keyAt<VQ::Vector2f>("textArea", i).value = textArea;
    a.keyAt<int>("maxChar", i).value = maxChar;
    a.keyAt<float>("xcoeff", i).value = xcoeff;
    a.keyAt<float>("ycoeff", i).value = ycoeff;
    a.keyAt<int>("halign", i).value = int(halign);
    a.keyAt<int>("valign", i).value = int(valign);
    a.keyAt<VQ::Vector2f>("clipLT", i).value = clipLT;
    a.keyAt<VQ::Vector2f>("clipRB", i).value = clipRB;
}

void TextSceneNode::applyFrameData(uint32_t frame, const IFrameData& data)
{
    ISceneNode::applyFrameData(frame, data);
    SceneNodeAnimation& a = *animation;
    const int i = a.keyFrameIndex(frame);
    TextFrameData values;
    // Frame data of this kind gives the values directly. Any other kind takes each value from
    // previousKeyValue, with the current field as the fallback.
    if (const auto* own = dynamic_cast<const TextFrameData*>(&data)) {
        values = *own;
    } else {
        values.textArea = previousKeyValue(*this, "textArea", i, textArea);
        values.maxChar = previousKeyValue(*this, "maxChar", i, int(maxChar));
        values.xcoeff = previousKeyValue(*this, "xcoeff", i, xcoeff);
        values.ycoeff = previousKeyValue(*this, "ycoeff", i, ycoeff);
        // The alignments travel as int in the tracks and return to uint32_t here.
        values.halign = uint32_t(previousKeyValue(*this, "halign", i, int(halign)));
        values.valign = uint32_t(previousKeyValue(*this, "valign", i, int(valign)));
        values.clipLT = previousKeyValue(*this, "clipLT", i, clipLT);
        values.clipRB = previousKeyValue(*this, "clipRB", i, clipRB);
    }
    a.keyAt<VQ::Vector2f>("textArea", i).value = values.textArea;
    a.keyAt<int>("maxChar", i).value = values.maxChar;
    a.keyAt<float>("xcoeff", i).value = values.xcoeff;
    a.keyAt<float>("ycoeff", i).value = values.ycoeff;
    a.keyAt<int>("halign", i).value = int(values.halign);
    a.keyAt<int>("valign", i).value = int(values.valign);
    a.keyAt<VQ::Vector2f>("clipLT", i).value = values.clipLT;
    a.keyAt<VQ::Vector2f>("clipRB", i).value = values.clipRB;
}

std::unique_ptr<IFrameData> TextSceneNode::createFrameData(uint32_t frame, bool world)
{
    return captureFrameData<TextFrameData>(*this, frame, world);
}

// --- Node data ---

void TextSceneNode::fillNodeData(ISceneNodeData& base, bool bake)
{
    ISceneNode::fillNodeData(base, bake);
    auto* data = dynamic_cast<TextSceneNodeData*>(&base);
    // Data of another kind gets only the base fields.
    if (!data)
        return;
    data->textArea = textArea;
    data->clipLT = clipLT;
    data->clipRB = clipRB;
    data->wordWrap = wordWrap;
    data->clipping = clipping;
    data->pixelPrecision = pixelPrecision;
    data->localized = localized;
    data->xcoeff = xcoeff;
    data->ycoeff = ycoeff;
    data->valign = valign;
    data->halign = halign;
    data->maxChar = maxChar;
    data->text = rawText;
    // Two bytes per UTF-16 unit plus a two-byte terminator; for example, "Hi" gives 6.
    data->textBytes = int32_t(2 * rawText.size() + 2);
    data->presetName = presetName;
    // One byte per character plus the terminator; for example, "big" gives 4.
    data->presetBytes = int32_t(presetName.size() + 1);
    data->usePreset = usePreset;
    data->distortion = distortion;
    data->autoScale = autoScale;
}

std::unique_ptr<ISceneNodeData> TextSceneNode::createNodeData(bool bake)
{
    return makeNodeData<TextSceneNodeData>(*this, bake);
}

void TextSceneNode::setNodeData(const ISceneNodeData& base)
{
    ISceneNode::setNodeData(base);
    const auto* data = dynamic_cast<const TextSceneNodeData*>(&base);
    if (!data)
        return;
    textArea = data->textArea;
    wordWrap = data->wordWrap;
    clipping = data->clipping;
    xcoeff = data->xcoeff;
    ycoeff = data->ycoeff;
    valign = data->valign;
    halign = data->halign;
    clipLT = data->clipLT;
    clipRB = data->clipRB;
    pixelPrecision = data->pixelPrecision;
    maxChar = data->maxChar;
    localized = data->localized;
    distortion = data->distortion;
    autoScale = data->autoScale;
    // An empty preset name in the data keeps the node's current one.
    if (!data->presetName.empty())
        presetName = data->presetName;
    // With the preset on, the preset's values replace the alignment, coefficients and word wrap
    // just set from the data.
    setUsePreset(data->usePreset);
    updateText();
}

// --- Saved form ---

void TextSceneNode::save(DataStream& stream, bool bake)
{
    // The preset flag comes before the base record. The text follows as 16-bit units ending in 0,
    // then the preset name as a C string. load reads everything in exactly this order.
    writeBool(stream, usePreset);
    ISceneNode::save(stream, bake);
    for (char16_t unit : rawText)
        writeValue<uint16_t>(stream, uint16_t(unit));
    writeValue<uint16_t>(stream, 0);
    writeCString(stream, presetName);
    writeValue(stream, textArea.x);
    writeValue(stream, textArea.y);
    writeValue(stream, clipLT.x);
    writeValue(stream, clipLT.y);
    writeValue(stream, clipRB.x);
    writeValue(stream, clipRB.y);
    writeBool(stream, wordWrap);
    writeBool(stream, clipping);
    writeBool(stream, pixelPrecision);
    writeBool(stream, localized);
    writeValue(stream, xcoeff);
    writeValue(stream, ycoeff);
    writeValue(stream, valign);
    writeValue(stream, halign);
    writeValue(stream, maxChar);
    writeBool(stream, stencil);
    writeBool(stream, distortion);
    writeBool(stream, autoScale);
}

void TextSceneNode::load(DataStream& stream)
{
    // Read here because of its position in the stream; it is applied only further down.
    const bool presetFlag = readBool(stream);
    ISceneNode::load(stream);
    rawText.clear();
    for (uint16_t unit = readValue<uint16_t>(stream); unit != 0; unit = readValue<uint16_t>(stream))
        rawText.push_back(char16_t(unit));
    readCString(presetName, stream);
    textArea.x = readValue<float>(stream);
    textArea.y = readValue<float>(stream);
    clipLT.x = readValue<float>(stream);
    clipLT.y = readValue<float>(stream);
    clipRB.x = readValue<float>(stream);
    clipRB.y = readValue<float>(stream);
    wordWrap = readBool(stream);
    clipping = readBool(stream);
    pixelPrecision = readBool(stream);
    localized = readBool(stream);
    xcoeff = readValue<float>(stream);
    ycoeff = readValue<float>(stream);
    valign = readValue<uint32_t>(stream);
    halign = readValue<uint32_t>(stream);
    maxChar = readValue<int32_t>(stream);
    stencil = readBool(stream);
    distortion = readBool(stream);
    autoScale = readBool(stream);
    // The preset is applied once its name is known, after the whole record.
    setUsePreset(presetFlag);
    // Without a preset, the font is fetched again by the saved name. The name is restored
    // afterwards, so it survives even when setFont finds nothing and the node is left without a
    // font.
    if (!usePreset) {
        const std::string name = fileName;
        releaseFont();
        setFont(name);
        fileName = name;
    }
    // The loaded text and localized flag decide the shown text.
    updateText();
}

}  // namespace AE
