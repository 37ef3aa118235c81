#pragma once

#include <optional>
#include <string>

namespace kit {

// A font file the system offers for a family and weight: the face to open in
// it, and whether that face is a bold cut of its own.
struct FontFile {
    std::string path;
    int index = 0;
    bool bold = false;
};

// Asks the system's font service for the family's face of that weight, or for
// the system's default face when the family is missing. Nothing when the
// system has no font at all. Each system answers in a file of its own.
std::optional<FontFile> find_font_file(const std::string& family, bool bold);

}  // namespace kit
