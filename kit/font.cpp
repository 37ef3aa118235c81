/*
 * Opens a system font by family and weight and draws text with it into surfaces in the frame's
 * pixel format. find starts SDL_ttf if nothing has, takes the file and face index from
 * find_font_file and wraps the opened handle, which the Font then owns and Closer releases.
 * SDL_ttf must stay started while a Font is in use; a failed lookup, open or render throws
 * PlatformError.
 */
#include "kit/font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstring>
#include <memory>

#include "kit/error.h"
#include "kit/font_lookup.h"
#include "kit/window_pixels.h"

namespace kit {
void Font::Closer::operator()(TTF_Font* f) const {
    // A font that outlives the renderer is left unclosed, since TTF_CloseFont needs SDL_ttf still
    // running.
    if (f && TTF_WasInit()) {
        TTF_CloseFont(f);
    }
}

void start_font_renderer() {
    if (TTF_Init() != 0) {
        throw PlatformError(std::string("cannot start the font renderer: ") + TTF_GetError());
    }
}

Font::Font(TTF_Font* font, std::string path) : font_(font), path_(std::move(path)) {}

Font Font::find(const std::string& family, bool bold, int size) {
    if (!TTF_WasInit()) {
        start_font_renderer();
    }
    const std::optional<FontFile> m = find_font_file(family, bold);
    if (!m) {
        throw PlatformError("no font found for \"" + family + "\"");
    }
    TTF_Font* font = TTF_OpenFontIndex(m->path.c_str(), size, m->index);
    if (!font) {
        throw PlatformError("cannot open font " + m->path + ": " + TTF_GetError());
    }
    if (bold && !m->bold) {
        TTF_SetFontStyle(font, TTF_STYLE_BOLD);  // a fallback face without a bold cut
    }
    return Font(font, m->path);
}

std::string Font::family_name() const {
    const char* name = TTF_FontFaceFamilyName(font_.get());
    return name ? name : "";
}

std::string Font::style_name() const {
    const char* name = TTF_FontFaceStyleName(font_.get());
    return name ? name : "";
}

// The renderer counts a bold cut's own weight in its style as well.
bool Font::bold() const {
    return (TTF_GetFontStyle(font_.get()) & TTF_STYLE_BOLD) != 0;
}

int Font::line_height() const {
    return TTF_FontHeight(font_.get());
}

Surface Font::render(std::string_view text, Color color) const {
    if (text.empty()) {
        return Surface(0, line_height(), Surface::Alpha::PerPixel);
    }
    // A string_view need not end in a null, which SDL_ttf's C string must.
    const std::string s(text);
    // color.a plays no part: fully covered pixels come out opaque.
    SDL_Surface* rendered =
        TTF_RenderUTF8_Blended(font_.get(), s.c_str(), SDL_Color{color.r, color.g, color.b, 255});
    if (!rendered) {
        throw PlatformError(std::string("cannot render text: ") + TTF_GetError());
    }
    // The stride is handed on in whole pixels, so the pitch must divide by 4: 48 bytes make 12.
    if (rendered->format->format == frame_pixel_format() && rendered->pitch % 4 == 0) {
        // Already laid out as a frame's pixels: drawn from where SDL_ttf put
        // them, rather than copied into a picture of the game's own.
        auto* pixels = static_cast<std::uint32_t*>(rendered->pixels);
        // Owns the SDL surface from here on; its pixels live until the last copy of this pointer
        // goes.
        std::shared_ptr<void> keeper(
            rendered, [](void* s) { SDL_FreeSurface(static_cast<SDL_Surface*>(s)); });
        return Surface::held(pixels, rendered->w, rendered->h, rendered->pitch / 4,
                             std::move(keeper));
    }
    Surface out(rendered->w, rendered->h, Surface::Alpha::PerPixel);
    SDL_ConvertPixels(rendered->w, rendered->h, rendered->format->format, rendered->pixels,
                      rendered->pitch, frame_pixel_format(), out.pixels(), rendered->w * 4);
    SDL_FreeSurface(rendered);
    return out;
}

}  // namespace kit
