/*
 * Keeps rendered labels and open fonts so that an unchanged label costs one map lookup per draw.
 * Rendered builds a key from the text and its layout, asks Font for the typeface on a miss and
 * stamps the entry with the frame number. Evict compares those stamps with the current frame, so
 * both must be given the same frame counter.
 */
#include "TextCache.h"

#include <algorithm>

#include "engine/Debug.h"

#include "Textures.h"

namespace render::detail {

TextCache::TextCache(SDL_Renderer* target, const RendererOptions& rendererOptions,
                     RenderStats& renderStats)
    : sdl(target), options(rendererOptions), stats(renderStats) {
    ttfReady = TTF_Init() == 0;
    if (!ttfReady) engine::Debug::LogWarning(std::string("Text disabled: ") + TTF_GetError());
}

TextCache::~TextCache() {
    for (auto& [key, entry] : texts) SDL_DestroyTexture(entry.texture);
    // Fonts have to be closed before TTF_Quit shuts the library down.
    for (auto& [key, font] : fonts) TTF_CloseFont(font);
    if (ttfReady) TTF_Quit();
}

TTF_Font* TextCache::Font(bool bold, int size) {
    auto key = std::make_pair(bold, size);
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    // A key that failed once is not opened again, which spares a file access on every draw.
    if (!ttfReady || failedFonts.count(key)) return nullptr;
    const std::string& path = bold ? options.boldFontPath : options.fontPath;
    TTF_Font* font = TTF_OpenFont(path.c_str(), size);
    if (!font) {
        // Only the first failure is logged, whichever weight or size it was for.
        if (failedFonts.empty())
            engine::Debug::LogWarning("Font cannot be opened: " + path + ": " + TTF_GetError());
        failedFonts.insert(key);
        return nullptr;
    }
    fonts[key] = font;
    return font;
}

TextCache::TextEntry* TextCache::Rendered(const engine::Text& text, int size, int wrap,
                                          std::uint64_t frame) {
    // Reusing the member string keeps its capacity, so most lookups need no allocation.
    std::string& key = textKey;
    key.assign(text.text);
    key += '\x1f';
    key += std::to_string(size);
    // The letter also separates two numbers: size 24, bold, wrap 300 reads 24b300, then one
    // character for the alignment.
    key += text.bold ? 'b' : 'r';
    key += std::to_string(wrap);
    key += static_cast<char>('0' + static_cast<int>(text.alignment));
    auto it = texts.find(key);
    if (it == texts.end()) {
        TTF_Font* font = Font(text.bold, size);
        if (!font) return nullptr;
        // Alignment is state of the font, which labels share, so it is set before each render.
        TTF_SetFontWrappedAlign(
            font, text.alignment == engine::Text::Alignment::Left    ? TTF_WRAPPED_ALIGN_LEFT
                  : text.alignment == engine::Text::Alignment::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                     : TTF_WRAPPED_ALIGN_CENTER);
        // Rendered white and tinted when drawn, so colour and fades share one texture.
        SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(
            font, text.text.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrap));
        // Failures are not stored, so the next call tries again.
        if (!surface) return nullptr;
        TextEntry entry;
        entry.texture = MakeTexture(sdl, surface, stats);
        entry.width = surface->w;
        entry.height = surface->h;
        SDL_FreeSurface(surface);
        if (!entry.texture) return nullptr;
        it = texts.emplace(key, entry).first;
    }
    TextEntry& entry = it->second;
    entry.lastUsed = frame;
    return &entry;
}

void TextCache::Evict(std::uint64_t frame) {
    // A setting of zero or less counts as one frame.
    const auto idle = static_cast<std::uint64_t>(std::max(1, options.textIdleFrames));
    for (auto it = texts.begin(); it != texts.end();) {
        // With 60 idle frames, a label last used in frame 100 survives frame 160 and goes in 161.
        // The subtraction is unsigned, so a stamp later than `frame` would wrap and evict the
        // label.
        if (frame - it->second.lastUsed > idle) {
            SDL_DestroyTexture(it->second.texture);
            it = texts.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace render::detail
