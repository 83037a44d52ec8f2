#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/UI.h"
#include "render/Renderer.h"

namespace render::detail {

// The labels drawn lately and their fonts. A label is rendered once for its
// text, size, weight, wrap width and alignment, white, and tinted when
// drawn; one not drawn for options.textIdleFrames frames is evicted. A font
// opens once per weight and size. Owns SDL_ttf's set-up while it lives.
class TextCache {
public:
    struct TextEntry {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        std::uint64_t lastUsed = 0;
    };

    TextCache(SDL_Renderer* target, const RendererOptions& rendererOptions,
              RenderStats& renderStats);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // Null when the font cannot be opened (reported once).
    TTF_Font* Font(bool bold, int size);
    // The label at a font size and wrap width in output pixels, rendered if
    // it was not, and marked used in `frame`; null if it cannot be rendered.
    TextEntry* Rendered(const engine::Text& text, int size, int wrap, std::uint64_t frame);
    // Drops the labels not used for the idle frames before `frame`.
    void Evict(std::uint64_t frame);
    std::size_t size() const { return texts.size(); }

private:
    SDL_Renderer* sdl;
    const RendererOptions& options;
    RenderStats& stats;
    bool ttfReady = false;
    std::map<std::pair<bool, int>, TTF_Font*> fonts;
    std::set<std::pair<bool, int>> failedFonts;
    std::unordered_map<std::string, TextEntry> texts;
    std::string textKey;  // scratch, kept between frames
};

}  // namespace render::detail
