#include <fontconfig/fontconfig.h>

#include "kit/font_lookup.h"

namespace kit {

// fontconfig's match never fails while any font is installed: a missing
// family gets the configuration's default face.
std::optional<FontFile> find_font_file(const std::string& family, bool bold) {
    if (!FcInit()) {
        return std::nullopt;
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
        return std::nullopt;
    }
    std::optional<FontFile> found;
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
        FontFile f{.path = reinterpret_cast<const char*>(file)};
        FcPatternGetInteger(match, FC_INDEX, 0, &f.index);
        int weight = FC_WEIGHT_REGULAR;
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
        f.bold = weight >= FC_WEIGHT_BOLD;
        found = f;
    }
    FcPatternDestroy(match);
    return found;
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
