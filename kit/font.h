#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "kit/color.h"
#include "kit/surface.h"

typedef struct _TTF_Font TTF_Font;

namespace kit {

// Starts the font renderer once more (each start wants its own stop): the
// platform does at its start, and a font found before any platform exists
// (a tool's, a test's) does it itself. Throws PlatformError when it cannot.
void start_font_renderer();

// A system font found through the system's font service by family, weight
// and pixel size.
class Font {
  public:
    // Falls back to the system's default face when the family is missing;
    // throws PlatformError when no font can be found or opened at all.
    static Font find(const std::string& family, bool bold, int size);

    // Where the font was found, for diagnostics and tests.
    const std::string& path() const { return path_; }
    // The face's own names, as the file gives them ("Liberation Mono",
    // "Bold"), and whether text comes out bold: by the face's own cut, or by
    // the renderer thickening a regular face where the family has no bold cut.
    std::string family_name() const;
    std::string style_name() const;
    bool bold() const;
    int line_height() const;

    // Antialiased text in the colour on a transparent surface.
    Surface render(std::string_view text, Color color) const;

  private:
    struct Closer {
        void operator()(TTF_Font* f) const;
    };
    Font(TTF_Font* font, std::string path);

    std::unique_ptr<TTF_Font, Closer> font_;
    std::string path_;
};

}  // namespace kit
