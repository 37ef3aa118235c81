#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "kit/web/bundled_fonts.h"

namespace kit {
namespace {

struct Face {
    const char* file;
    std::array<std::string_view, 4> families;  // its own, its metric twin's, two generic
};

// The default face first.
constexpr std::array<Face, 2> kFaces{{
    {"LiberationSans-Bold.ttf", {"Liberation Sans", "Arial", "Helvetica", "sans-serif"}},
    {"LiberationMono-Bold.ttf", {"Liberation Mono", "Courier New", "Courier", "monospace"}},
}};

bool same_name(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

std::optional<FontFile> present(const std::string& folder, const Face& face) {
    const std::string path = folder + "/" + face.file;
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    // Every shipped face is a bold cut: a regular request gets it too, as
    // fontconfig gives a family's bold cut when that is all it has.
    return FontFile{.path = path, .index = 0, .bold = true};
}

}  // namespace

std::optional<FontFile> find_bundled_font(const std::string& folder, const std::string& family,
                                          bool) {
    for (const Face& face : kFaces) {
        const bool named = std::any_of(face.families.begin(), face.families.end(),
                                       [&](std::string_view f) { return same_name(f, family); });
        if (named) {
            if (auto found = present(folder, face)) {
                return found;
            }
        }
    }
    for (const Face& face : kFaces) {
        if (auto found = present(folder, face)) {
            return found;
        }
    }
    return std::nullopt;
}

std::optional<FontFile> find_font_file(const std::string& family, bool bold) {
    return find_bundled_font(kBundledFontFolder, family, bold);
}

}  // namespace kit
