/*
 * Builds a fontconfig pattern from the family and weight, lets fontconfig complete and match it,
 * then copies the file, face index and weight out of the match.
 */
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
    // Both substitutions must come before the match: the first applies the configuration's rules,
    // the second fills in what is still unset.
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
    // The string belongs to the match, so it is copied before the match is destroyed.
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
        FontFile f{.path = reinterpret_cast<const char*>(file)};
        FcPatternGetInteger(match, FC_INDEX, 0, &f.index);
        int weight = FC_WEIGHT_REGULAR;
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
        // Judged by the face found: bold asked of a family with only a regular face gives false.
        f.bold = weight >= FC_WEIGHT_BOLD;
        found = f;
    }
    FcPatternDestroy(match);
    return found;
}

}  // namespace kit
