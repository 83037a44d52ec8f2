/*
 * Paints one frame of a world into an SDL target: a letterboxed background, world sprites through
 * a camera, UI canvases bottom to top, then an optional line of text. One walk, Frame, serves two
 * passes. With `measuring` off it issues SDL calls; with it on it records a hash of what those
 * calls would get, and DrawIfChanged skips the draw when the combined hash equals the stored one.
 * Both passes ask the same sprite and text caches for textures and share the scratch buffers and
 * `box`, so whatever a draw step depends on has to reach the hash too.
 */
#include "render/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/SpriteRenderer.h"
#include "engine/UI.h"
#include "engine/World.h"

#include "SpriteCache.h"
#include "TextCache.h"

namespace render {

// ---------------------------------------------------------------- letterbox

Letterbox Letterbox::Fit(int outputWidth, int outputHeight, int logicalWidth, int logicalHeight) {
    Letterbox box;
    // At least 1, so the divisions below are defined for an application size of zero.
    box.logicalWidth = std::max(1, logicalWidth);
    box.logicalHeight = std::max(1, logicalHeight);
    // The tighter side decides. An output of 1080x2400 for a logical 1080x1920 gives min(1, 1.25)
    // = 1, so offsetX is 0 and offsetY is (2400 - 1920) / 2 = 240, a bar above and one below.
    box.scale = std::min(static_cast<float>(outputWidth) / static_cast<float>(box.logicalWidth),
                         static_cast<float>(outputHeight) / static_cast<float>(box.logicalHeight));
    // An output of zero width or height would give scale 0, and ToLogical divides by it.
    if (box.scale <= 0) box.scale = 1;
    box.offsetX = (static_cast<float>(outputWidth) - box.scale * box.logicalWidth) / 2;
    box.offsetY = (static_cast<float>(outputHeight) - box.scale * box.logicalHeight) / 2;
    return box;
}

glm::vec2 Letterbox::ToOutput(glm::vec2 logical) const {
    // The y axis turns over here: logical y = logicalHeight lands on offsetY, the top of the
    // screen area, and y = 0 on its bottom edge.
    return {offsetX + logical.x * scale, offsetY + (logicalHeight - logical.y) * scale};
}

std::optional<glm::vec2> Letterbox::ToLogical(glm::vec2 output) const {
    // ToOutput solved for the logical point; it relies on the nonzero scale that Fit guarantees.
    glm::vec2 logical{(output.x - offsetX) / scale, logicalHeight - (output.y - offsetY) / scale};
    if (logical.x < 0 || logical.y < 0 || logical.x >= logicalWidth || logical.y >= logicalHeight)
        return std::nullopt;
    return logical;
}

// ---------------------------------------------------------------- renderer

namespace {

// The material properties a sprite is drawn with.
const engine::MaterialProperty kFill("_Fill");
const engine::MaterialProperty kFlashAmount("_FlashAmount");
const engine::MaterialProperty kFlashColor("_FlashColor");

SDL_Color ToSdl(const engine::Color& c) {
    auto byte = [](float v) {
        return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
    };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

// Channel by channel, alpha included: a white opaque tint changes nothing, and a tint with alpha
// below 1 also fades.
engine::Color Multiply(engine::Color a, const engine::Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// An affine patch of the output: point(u, v) = origin + u * axisU + v * axisV,
// with (0, 0) the bottom-left corner of the thing drawn and v going up.
struct Patch {
    // All in output pixels, where y runs down, so axisV of an upright patch has a negative y. The
    // patch is hashed as raw bytes by Mix, so a new field must not bring padding with it.
    glm::vec2 origin{0}, axisU{0}, axisV{0};
    glm::vec2 At(glm::vec2 uv) const { return origin + uv.x * axisU + uv.y * axisV; }
    // The part between two (u, v) corners as a patch of its own: from (0.25, 0) to (0.75, 1) the
    // origin moves a quarter along axisU, axisU halves and axisV stays.
    Patch Sub(glm::vec2 lo, glm::vec2 hi) const {
        return {At(lo), axisU * (hi.x - lo.x), axisV * (hi.y - lo.y)};
    }
};

}  // namespace

// The start value of 64-bit FNV-1a, used both for a whole frame's signature and for the separate
// hash of one draw call.
constexpr std::uint64_t kFnvBasis = 0xcbf29ce484222325ull;

struct Renderer::Impl {
    using Raster = detail::SpriteCache::Raster;
    using SpriteSource = detail::SpriteCache::SpriteSource;
    using TextEntry = detail::TextCache::TextEntry;

    SDL_Renderer* sdl;
    RendererOptions options;
    RenderStats stats;
    Letterbox box;
    // Counts draws, not measuring passes. The text cache is given this number, so while
    // DrawIfChanged finds nothing new no text grows older.
    std::uint64_t frame = 0;

    // Declared after what they use; they go in reverse, the sprites first,
    // then the texts and SDL_ttf.
    detail::TextCache texts{sdl, options, stats};
    detail::SpriteCache sprites{sdl, options, stats};
    // Scratch buffers kept between frames.
    std::vector<SDL_Vertex> vertices;
    std::vector<engine::SpriteRenderer*> renderers;
    std::vector<engine::Canvas*> canvases;  // draw order, kept between frames
    // Filled by Rectangle or RadialFill just before DrawTriangles reads it; the next fill replaces
    // the content.
    std::vector<glm::vec2> triangles;
    // A measuring pass walks the frame like a draw but only mixes what each
    // draw call would get into `signature`: two frames with the same
    // signature put the same pixels on the screen.
    bool measuring = false;
    // Borrowed for a moment by DrawTriangles and DrawText to hash a single call, then put back.
    std::uint64_t signature = 0;
    // Signature of the last frame DrawIfChanged drew; it means something only while lastValid is
    // true.
    std::uint64_t lastDrawn = 0;
    bool lastValid = false;
    // Each draw call a measuring pass meets, with the output rectangle it
    // touches. A call inside the rectangle of a later opaque one changes no
    // pixel (a hint bouncing under a pause panel), so it is left out of the
    // signature. Kept between frames.
    struct MeasuredCall {
        std::uint64_t hash;
        glm::vec2 lo, hi;
        bool opaque;
    };
    std::vector<MeasuredCall> calls;
    // Points into `calls`, so `calls` must be complete before the first pointer is taken; growing
    // it would move the entries.
    std::vector<const MeasuredCall*> covers;

    Impl(SDL_Renderer* target, RendererOptions opts) : sdl(target), options(std::move(opts)) {
        // The caches are constructed before this body runs, so they can see the default folder
        // only by reading `options` again later. The folder is fixed here for the renderer's life:
        // a later SetDefaultSpriteDir does not change it.
        if (options.spriteDir.empty()) options.spriteDir = DefaultSpriteDir();
    }

    // Hashes the object's bytes as they lie in memory. Use it only for types without padding,
    // whose unset bytes could differ between equal values; a pointer counts by its address.
    template <class T>
    void Mix(const T& value) {
        MixBytes(&value, sizeof(T));
    }
    void MixBytes(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i)
            signature = (signature ^ bytes[i]) * 0x100000001b3ull;  // FNV-1a
    }

    // ------------------------------------------------------------ geometry

    // Triangles given in the image's own (s, t) space, t up; flipU mirrors
    // the picture inside the patch.
    // `opaque`: the triangles fill the patch, an upright rectangle, with no
    // texture, so at full alpha they hide whatever was drawn there before.
    void DrawTriangles(SDL_Texture* texture, const Patch& patch, const std::vector<glm::vec2>& st,
                       SDL_Color color, bool flipU = false, bool opaque = false) {
        // An invisible call leaves here before the measuring branch, so it adds nothing to the
        // signature either.
        if (color.a == 0 || st.empty()) return;
        if (measuring) {
            // The call gets a hash of its own instead of going straight into the frame's, because
            // Measure can tell only after the whole walk whether something later covers it.
            std::uint64_t frameSoFar = signature;
            signature = kFnvBasis;
            Mix(texture), Mix(patch), Mix(color), Mix(flipU);
            MixBytes(st.data(), st.size() * sizeof(glm::vec2));
            glm::vec2 lo = patch.At(st.front()), hi = lo;
            for (glm::vec2 p : st) {
                glm::vec2 at = patch.At(p);
                lo = glm::min(lo, at), hi = glm::max(hi, at);
            }
            calls.push_back({signature, lo, hi, opaque && color.a == 255});
            signature = frameSoFar;
            return;
        }
        vertices.clear();
        for (glm::vec2 p : st) {
            // Only the position is mirrored while the texture coordinate stays p.x, so the
            // picture's left edge (p.x = 0) lands on the patch's right edge (u = 1).
            glm::vec2 uv{flipU ? 1 - p.x : p.x, p.y};
            glm::vec2 at = patch.At(uv);
            SDL_Vertex vertex;
            vertex.position = {at.x, at.y};
            vertex.color = color;
            // SDL counts texture rows from the top, while t goes up.
            vertex.tex_coord = {p.x, 1 - p.y};
            vertices.push_back(vertex);
        }
        // No index list: every three vertices in a row are one triangle.
        SDL_RenderGeometry(sdl, texture, vertices.data(), static_cast<int>(vertices.size()),
                           nullptr, 0);
    }

    // Two triangles that share the diagonal from lo to hi; `out` is overwritten, not appended to.
    static void Rectangle(glm::vec2 lo, glm::vec2 hi, std::vector<glm::vec2>& out) {
        out.assign(
            {{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}, {lo.x, lo.y}, {hi.x, hi.y}, {hi.x, lo.y}});
    }

    // A fan from the centre, starting at the top and running clockwise.
    // Corners are visited exactly, so the result has straight edges.
    static void RadialFill(float amount, std::vector<glm::vec2>& triangles) {
        triangles.clear();
        if (amount <= 0) return;
        // The angle where the fan stops, clockwise from the top. For amount 0.5 it is pi: the
        // corners at pi/4 and 3pi/4 come before it, so the angles are 0, pi/4, 3pi/4, pi and the
        // fan has three triangles.
        const float end = 2 * std::numbers::pi_v<float> * std::min(amount, 1.f);
        // Where a ray from the centre meets the border of the unit square: dividing by the larger
        // component puts that one exactly on a side. Angle 0 gives (0.5, 1), and pi/4 gives the
        // corner (1, 1).
        auto edge = [](float angle) {
            glm::vec2 d{std::sin(angle), std::cos(angle)};
            float m = std::max(std::abs(d.x), std::abs(d.y));
            return glm::vec2(0.5f) + d * (0.5f / m);
        };
        // Room for the start, the four corners and the end, which a full fill uses up.
        float angles[6] = {0};
        int count = 1;
        for (int k = 0; k < 4; ++k) {
            float corner = std::numbers::pi_v<float> * (0.25f + 0.5f * k);
            if (corner < end) angles[count++] = corner;
        }
        angles[count++] = end;
        for (int i = 0; i + 1 < count; ++i) {
            triangles.push_back({0.5f, 0.5f});
            triangles.push_back(edge(angles[i]));
            triangles.push_back(edge(angles[i + 1]));
        }
    }

    // ------------------------------------------------------------ frame

    void Draw(const engine::World& world, const std::string& overlay = {}) {
        ++frame;
        ++stats.frames;
        stats.texturesCreatedLastFrame = 0;
        stats.spritesDrawn = stats.graphicsDrawn = 0;
        Frame(world, overlay);
        // Eviction comes after the walk, when the texts of this frame have been requested with its
        // number; doing it first could drop one that is about to be drawn.
        texts.Evict(frame);
        stats.textTextures = texts.size();
    }

    // What Draw would draw, without drawing it.
    std::uint64_t Measure(const engine::World& world, const std::string& overlay) {
        // The walk moves the draw counters and can create textures for real. Afterwards the
        // counters are put back, and only the lifetime count of created textures keeps its new
        // value.
        RenderStats kept = stats;
        measuring = true;
        signature = kFnvBasis;
        calls.clear();
        Frame(world, overlay);
        measuring = false;
        // Last drawn first: a call counts unless a later opaque one covers it.
        covers.clear();
        // Covers holds only opaque calls drawn later than the one tested. With an opaque panel
        // from (0, 0) to (1080, 1920) drawn last, an earlier call from (400, 300) to (600, 400) is
        // skipped, so its movement does not change the signature.
        for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
            bool hidden = false;
            for (const MeasuredCall* cover : covers)
                if (glm::all(glm::greaterThanEqual(it->lo, cover->lo)) &&
                    glm::all(glm::lessThanEqual(it->hi, cover->hi))) {
                    hidden = true;
                    break;
                }
            // A hidden opaque call need not become a cover itself: whatever lies inside it also
            // lies inside the call that hides it.
            if (hidden) continue;
            // FNV depends on order, so two visible calls that swap places give another signature.
            Mix(it->hash);
            if (it->opaque) covers.push_back(&*it);
        }
        std::uint64_t measured = signature;
        std::uint64_t created = stats.texturesCreated;
        stats = kept;
        stats.texturesCreated = created;
        return measured;
    }

    void Frame(const engine::World& world, const std::string& overlay) {
        int outputWidth = 0, outputHeight = 0;
        SDL_GetRendererOutputSize(sdl, &outputWidth, &outputHeight);
        const auto& app = world.application();
        box = Letterbox::Fit(outputWidth, outputHeight, app.screenWidth, app.screenHeight);
        // The output size is hashed directly, so a resize leads to a draw even if the screen
        // rectangle comes out the same.
        if (measuring) Mix(outputWidth), Mix(outputHeight);

        SDL_Rect screen{static_cast<int>(std::lround(box.offsetX)),
                        static_cast<int>(std::lround(box.offsetY)),
                        static_cast<int>(std::lround(box.scale * box.logicalWidth)),
                        static_cast<int>(std::lround(box.scale * box.logicalHeight))};
        if (!measuring) {
            // Black over the whole output makes the bars; the clip set afterwards keeps sprites
            // and graphics that reach past the logical screen from painting over them. The blend
            // mode is needed for translucent fills, such as the overlay's band, to show what lies
            // below.
            SDL_RenderSetClipRect(sdl, nullptr);
            SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
            SDL_RenderClear(sdl);
            SDL_RenderSetClipRect(sdl, &screen);
        }

        DrawWorld(world, screen);
        DrawUI(world);

        // The overlay sits in the output's corner, which may be inside a bar, so the clip has to
        // go first.
        if (!measuring) SDL_RenderSetClipRect(sdl, nullptr);
        if (!overlay.empty()) DrawOverlay(overlay);
    }

    // One line of plain text on a dark band in the output's top left corner.
    void DrawOverlay(const std::string& line) {
        // The text alone decides how the overlay looks, so measuring hashes its bytes and makes no
        // surface or texture.
        if (measuring) {
            MixBytes(line.data(), line.size());
            return;
        }
        TTF_Font* font = texts.Font(false, 14);
        if (!font) return;
        SDL_Surface* surface =
            TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
        if (!surface) return;
        SDL_Texture* texture = SDL_CreateTextureFromSurface(sdl, surface);
        // The band is 8 wider and 4 taller than the text, which starts at (4, 2): an even margin
        // of 4 at the sides and 2 above and below. The sizes are read before the surface is freed.
        SDL_Rect band{0, 0, surface->w + 8, surface->h + 4};
        SDL_Rect target{4, 2, surface->w, surface->h};
        SDL_FreeSurface(surface);
        if (!texture) return;
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 160);
        SDL_RenderFillRect(sdl, &band);
        SDL_RenderCopy(sdl, texture, nullptr, &target);
        SDL_DestroyTexture(texture);
    }

    void DrawWorld(const engine::World& world, const SDL_Rect& screen) {
        // The first made of the enabled ones.
        const engine::Camera* camera = nullptr;
        // Picks the lowest creation index of the object, then of the component, so the result does
        // not depend on the order of the list.
        for (const auto* candidate : engine::Camera::Listed(world))
            if (!camera ||
                candidate->gameObject().creationIndex() < camera->gameObject().creationIndex() ||
                (candidate->gameObject().creationIndex() == camera->gameObject().creationIndex() &&
                 candidate->creationIndex() < camera->creationIndex()))
                camera = candidate;
        SDL_Color background = camera ? ToSdl(camera->background) : SDL_Color{24, 24, 28, 255};
        // The fill below is opaque whatever the camera's alpha; setting it here keeps a change of
        // that alpha alone out of the signature.
        background.a = 255;
        if (measuring) {
            Mix(background), Mix(screen);
        } else {
            SDL_SetRenderDrawColor(sdl, background.r, background.g, background.b, 255);
            SDL_RenderFillRect(sdl, &screen);
        }
        // Without a usable camera only the background shows. The check also protects the division
        // by orthographicSize below.
        if (!camera || camera->orthographicSize <= 0) return;

        renderers.clear();
        for (auto* candidate : engine::SpriteRenderer::Listed(world))
            if (!candidate->sprite.empty()) renderers.push_back(candidate);
        // std::sort is not stable, so the creation index settles ties; otherwise sprites of equal
        // order could swap between frames, which would flicker and change the signature.
        std::sort(renderers.begin(), renderers.end(), [](const auto* a, const auto* b) {
            if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
            return a->creationIndex() < b->creationIndex();
        });

        const glm::vec3 eye = camera->transform().position();
        // The size is half the visible height in world units: size 5 on a logical height of 1920
        // gives 1920 / 10 = 192 logical pixels per unit. A point one unit right of the eye is then
        // at 540 + 192 = 732 on a width of 1080.
        const float unitsToLogical =
            static_cast<float>(box.logicalHeight) / (2 * camera->orthographicSize);
        auto toOutput = [&](glm::vec3 p) {
            glm::vec2 logical{(p.x - eye.x) * unitsToLogical + box.logicalWidth / 2.f,
                              (p.y - eye.y) * unitsToLogical + box.logicalHeight / 2.f};
            return box.ToOutput(logical);
        };
        for (const auto* sprite : renderers) DrawSprite(*sprite, toOutput);
    }

    template <class ToOutput>
    void DrawSprite(const engine::SpriteRenderer& sprite, const ToOutput& toOutput) {
        SpriteSource& source = sprites.Source(sprite.sprite);
        // A value of zero or less falls back to 100, which keeps the next division defined. A
        // native width of 200 then gives a half width of 200 / 100 / 2 = 1 unit.
        float ppu = sprite.pixelsPerUnit > 0 ? sprite.pixelsPerUnit : 100.f;
        glm::vec2 half = source.nativeSize / ppu / 2.f;
        glm::mat4 m = sprite.transform().localToWorldMatrix();
        auto corner = [&](float x, float y) {
            return toOutput(glm::vec3(m * glm::vec4(x, y, 0, 1)));
        };
        // Three transformed corners describe the patch and the fourth follows from them, so
        // rotation and uneven scale need no extra handling.
        Patch patch;
        patch.origin = corner(-half.x, -half.y);
        patch.axisU = corner(half.x, -half.y) - patch.origin;
        patch.axisV = corner(-half.x, half.y) - patch.origin;

        float fill = std::clamp(sprite.GetFloat(kFill, 1.f), 0.f, 1.f);
        if (fill <= 0) return;
        Rectangle({0, 0}, {fill, 1}, triangles);
        engine::Color tint = sprite.color;
        ++stats.spritesDrawn;

        // The raster is chosen by the height the sprite has in output pixels, so zoom and window
        // size count as well as the object's scale.
        Raster* raster = sprites.RasterFor(source, glm::length(patch.axisV));
        if (!raster) {
            // The placeholder is drawn without tint, flip or flash.
            DrawTriangles(sprites.Placeholder(), patch, triangles, {255, 255, 255, 255}, false);
            return;
        }
        DrawTriangles(raster->texture, patch, triangles, ToSdl(tint), sprite.flipX);

        // The flash is a second call over the same `triangles`, so a partial fill cuts it too. Its
        // alpha also takes the sprite's: a flash of 0.5 on a sprite of alpha 0.5 in opaque white
        // gives 0.25.
        float flash = std::clamp(sprite.GetFloat(kFlashAmount), 0.f, 1.f);
        if (flash > 0) {
            engine::Color overlay = sprite.GetColor(kFlashColor, engine::Color::White());
            overlay.a *= flash * tint.a;
            if (SDL_Texture* white = sprites.Silhouette(*raster))
                DrawTriangles(white, patch, triangles, ToSdl(overlay), sprite.flipX);
        }
    }

    void DrawUI(const engine::World& world) {
        engine::ui::CanvasesTopFirst(world, canvases);
        // The list has the topmost canvas first; going backwards paints it last, over the others.
        for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
            // Kept by the canvas while its trees stand: an unchanged screen
            // is not walked again.
            const engine::ui::DrawList& list = engine::ui::DrawListOf(**it);
            for (const auto& item : list.items) {
                const engine::Graphic* graphic = item.graphic;
                // The kept list settles which graphics there are and their order. Whether one is
                // enabled, and its group's alpha, are asked on each walk.
                if (!graphic->isActiveAndEnabled()) continue;
                const engine::ui::GroupState groups = list.Groups(item);
                if (groups.alpha <= 0) continue;
                // A graphic that is neither an image nor a text draws nothing here.
                if (const auto* image = engine::detail::CachedCast<const engine::Image>(graphic))
                    DrawImage(
                        *image, groups.alpha,
                        item.button && !item.button->IsInteractable(groups) ? item.button : nullptr,
                        item.button && item.button->IsPressed(world.time().unscaledTime)
                            ? item.button
                            : nullptr);
                else if (const auto* text = engine::detail::CachedCast<const engine::Text>(graphic))
                    DrawText(*text, groups.alpha);
            }
        }
    }

    // ToOutput is applied to the corners, not to the lengths, so the turned y axis is already in
    // axisV: an upright rectangle of height h has (0, -h * scale).
    Patch PatchOf(const engine::RectTransform& rect) const {
        auto corners = rect.GetWorldCorners();  // bottom left, top left, top right, bottom right
        Patch patch;
        patch.origin = box.ToOutput(glm::vec2(corners[0]));
        patch.axisU = box.ToOutput(glm::vec2(corners[3])) - patch.origin;
        patch.axisV = box.ToOutput(glm::vec2(corners[1])) - patch.origin;
        return patch;
    }

    // `disabled`: the button on the image's object when it takes no click now.
    // `pressed`: the same while it shows a tap that just landed.
    void DrawImage(const engine::Image& image, float groupAlpha, const engine::Button* disabled,
                   const engine::Button* pressed) {
        // Group alpha and tints multiply together, so they add up whatever the order. The alpha
        // test below comes before the sprite lookup, so an invisible image asks for no raster.
        engine::Color color = image.color;
        color.a *= groupAlpha;
        if (disabled) color = Multiply(color, disabled->disabledTint);
        if (pressed) color = Multiply(color, pressed->pressedTint);
        if (color.a <= 0) return;

        Patch patch = PatchOf(image.rectTransform());
        SDL_Texture* texture = nullptr;
        bool placeholderShown = false;
        if (!image.sprite.empty()) {
            SpriteSource& source = sprites.Source(image.sprite);
            // Shrinks the patch around its centre to the sprite's proportions. A 200x100 rectangle
            // with a square sprite has aspects 2 and 1, so size is (0.5, 1), lo is (0.25, 0) and
            // the picture covers the middle 100x100.
            if (image.preserveAspect && source.nativeSize.x > 0 && source.nativeSize.y > 0) {
                float rectAspect =
                    glm::length(patch.axisU) / std::max(1e-3f, glm::length(patch.axisV));
                float spriteAspect = source.nativeSize.x / source.nativeSize.y;
                glm::vec2 size{1, 1};
                if (rectAspect > spriteAspect)
                    size.x = spriteAspect / rectAspect;
                else
                    size.y = rectAspect / spriteAspect;
                glm::vec2 lo = (glm::vec2(1) - size) / 2.f;
                patch = patch.Sub(lo, lo + size);
            }
            // Asked for after the patch was shrunk, so the raster fits the height really drawn.
            if (Raster* raster = sprites.RasterFor(source, glm::length(patch.axisV)))
                texture = raster->texture;
            else
                texture = sprites.Placeholder(), placeholderShown = true;
        }

        float amount = image.type == engine::Image::Type::Filled
                           ? std::clamp(image.fillAmount, 0.f, 1.f)
                           : 1.f;
        if (amount <= 0) return;
        // An image that is not Filled goes through the horizontal case with amount 1, the full
        // rectangle; its fillAmount and fillMethod are ignored.
        switch (image.type == engine::Image::Type::Filled ? image.fillMethod
                                                          : engine::Image::FillMethod::Horizontal) {
            case engine::Image::FillMethod::Horizontal:
                Rectangle({0, 0}, {amount, 1}, triangles);
                break;
            case engine::Image::FillMethod::Vertical:
                Rectangle({0, 0}, {1, amount}, triangles);
                break;
            case engine::Image::FillMethod::Radial360:
                RadialFill(amount, triangles);
                break;
        }
        ++stats.graphicsDrawn;
        // The placeholder ignores the tint's colour but keeps its alpha, so it still fades with
        // its group.
        SDL_Color drawn =
            placeholderShown ? SDL_Color{255, 255, 255, ToSdl(color).a} : ToSdl(color);
        // Measure may drop calls beneath an opaque one, so the claim must hold for the whole
        // bounding rectangle. A rotated patch leaves its corners free, a texture may have
        // transparent pixels, and a radial fill is left out even when full. A wrong false costs a
        // needless draw; a wrong true would leave a stale picture.
        bool fills = amount >= 1 && (image.type != engine::Image::Type::Filled ||
                                     image.fillMethod != engine::Image::FillMethod::Radial360);
        bool upright = patch.axisU.y == 0 && patch.axisV.x == 0;
        DrawTriangles(texture, patch, triangles, drawn, false, !texture && fills && upright);
    }

    // ------------------------------------------------------------ text

    void DrawText(const engine::Text& text, float groupAlpha) {
        if (text.text.empty()) return;
        engine::Color color = text.color;
        color.a *= groupAlpha;
        if (color.a <= 0) return;

        const auto& rect = text.rectTransform();
        engine::Rect area = rect.WorldRect();
        float uiScale = std::abs(rect.lossyScale().y);
        // A label scaled to nothing (a hidden scaling screen) is not drawn.
        if (area.width <= 0 || area.height <= 0 || uiScale * text.fontSize * box.scale < 0.5f)
            return;
        // Rendered at output resolution: font size 40 at UI scale 1 and box scale 0.5 asks for 20.
        // The texture can then be copied pixel for pixel.
        int size = std::max(1, static_cast<int>(std::lround(text.fontSize * uiScale * box.scale)));
        int wrap = std::max(0, static_cast<int>(std::floor(area.width * box.scale)));

        TextEntry* rendered = texts.Rendered(text, size, wrap, frame);
        if (!rendered) return;
        TextEntry& entry = *rendered;

        glm::vec2 topLeft = box.ToOutput({area.x, area.y + area.height});
        float width = area.width * box.scale, height = area.height * box.scale;
        // A text 100 wide in an area of 300 moves right by 100 when centred and by 200 when
        // right-aligned; left alignment keeps x.
        float x = topLeft.x;
        if (text.alignment == engine::Text::Alignment::Center) x += (width - entry.width) / 2;
        if (text.alignment == engine::Text::Alignment::Right) x += width - entry.width;
        float y = topLeft.y + (height - entry.height) / 2;
        // Whole pixels keep the glyphs from being resampled, and a move too small to change the
        // rounded position leaves the signature alone.
        SDL_FRect target{std::round(x), std::round(y), static_cast<float>(entry.width),
                         static_cast<float>(entry.height)};
        SDL_Color tint = ToSdl(color);
        if (measuring) {
            std::uint64_t frameSoFar = signature;
            signature = kFnvBasis;
            Mix(entry.texture), Mix(target), Mix(tint);
            // Never opaque: what was drawn before shows between the glyphs.
            calls.push_back({signature,
                             {target.x, target.y},
                             {target.x + target.w, target.y + target.h},
                             false});
            signature = frameSoFar;
            return;
        }
        // SDL keeps these values on the texture between copies, so both are set anew before each
        // one.
        SDL_SetTextureColorMod(entry.texture, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(entry.texture, tint.a);
        SDL_RenderCopyF(sdl, entry.texture, nullptr, &target);
        ++stats.graphicsDrawn;
    }
};

Renderer::Renderer(SDL_Renderer* target, RendererOptions options)
    : impl_(std::make_unique<Impl>(target, std::move(options))) {}
// Defined here because the unique_ptr needs the complete Impl to delete it.
Renderer::~Renderer() = default;
void Renderer::Draw(const engine::World& world) {
    impl_->Draw(world);
}
bool Renderer::DrawIfChanged(const engine::World& world, const std::string& overlay) {
    // Measured even after Invalidate, because the signature is stored below for the next
    // comparison.
    std::uint64_t now = impl_->Measure(world, overlay);
    if (impl_->lastValid && now == impl_->lastDrawn) return false;
    impl_->Draw(world, overlay);
    impl_->lastDrawn = now;
    impl_->lastValid = true;
    return true;
}
void Renderer::Invalidate() {
    // Only the flag falls; the old signature stays but is not compared until a draw has replaced
    // it.
    impl_->lastValid = false;
}
const RenderStats& Renderer::stats() const {
    // A live reference, not a snapshot: the numbers change with later draws.
    return impl_->stats;
}
const Letterbox& Renderer::letterbox() const {
    // A measuring pass sets this too, so it follows the output size even when DrawIfChanged
    // returns false.
    return impl_->box;
}
const std::filesystem::path& Renderer::spriteDir() const {
    return impl_->options.spriteDir;
}

}  // namespace render
