#include "kit/font.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cstring>

#include "kit/error.h"

namespace kit {
namespace {

struct Match {
    std::string path;
    int index = 0;
    bool bold = false;
};

bool fontconfig_match(const std::string& family, bool bold, Match& out) {
    if (!FcInit()) {
        return false;
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) {
        return false;
    }
    bool ok = false;
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
        out.path = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(match, FC_INDEX, 0, &out.index);
        int weight = FC_WEIGHT_REGULAR;
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
        out.bold = weight >= FC_WEIGHT_BOLD;
        ok = true;
    }
    FcPatternDestroy(match);
    return ok;
}

}  // namespace

void Font::Closer::operator()(TTF_Font* f) const {
    if (f && TTF_WasInit()) {
        TTF_CloseFont(f);
    }
}

Font::Font(TTF_Font* font, std::string path) : font_(font), path_(std::move(path)) {}

Font Font::find(const std::string& family, bool bold, int size) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        throw PlatformError(std::string("cannot start the font renderer: ") + TTF_GetError());
    }
    Match m;
    if (!fontconfig_match(family, bold, m)) {
        throw PlatformError("no font found for \"" + family + "\"");
    }
    TTF_Font* font = TTF_OpenFontIndex(m.path.c_str(), size, m.index);
    if (!font) {
        throw PlatformError("cannot open font " + m.path + ": " + TTF_GetError());
    }
    if (bold && !m.bold) {
        TTF_SetFontStyle(font, TTF_STYLE_BOLD);  // a fallback face without a bold cut
    }
    return Font(font, m.path);
}

int Font::line_height() const {
    return TTF_FontHeight(font_.get());
}

Surface Font::render(std::string_view text, Color color) const {
    if (text.empty()) {
        return Surface(0, line_height(), Surface::Alpha::PerPixel);
    }
    const std::string s(text);
    SDL_Surface* rendered =
        TTF_RenderUTF8_Blended(font_.get(), s.c_str(), SDL_Color{color.r, color.g, color.b, 255});
    if (!rendered) {
        throw PlatformError(std::string("cannot render text: ") + TTF_GetError());
    }
    Surface out(rendered->w, rendered->h, Surface::Alpha::PerPixel);
    SDL_ConvertPixels(rendered->w, rendered->h, rendered->format->format, rendered->pixels,
                      rendered->pitch, SDL_PIXELFORMAT_ARGB8888, out.pixels(), rendered->w * 4);
    SDL_FreeSurface(rendered);
    return out;
}

}  // namespace kit

// Under AddressSanitizer, the one-time caches that fontconfig and the desktop
// bus client keep for the life of the process would be reported as leaks at
// exit. They are not ours. GCC announces the sanitizer with a macro, clang
// through __has_feature.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIT_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(KIT_ADDRESS_SANITIZER)
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
#endif
