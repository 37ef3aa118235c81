#pragma once

#include <optional>
#include <string>

#include "kit/font_lookup.h"

namespace kit {

// Where the page keeps the faces it ships, in the program's own file system.
inline constexpr const char* kBundledFontFolder = "/fonts";

// The page has no font service: it ships the faces the game asks for, the
// Liberation faces Debian gives for its families (Liberation Mono for Courier
// New, Liberation Sans for Arial), bold cuts only, as the game draws nothing
// else. A family is matched to a face by name, its metric twin's or a generic
// one, without regard to case; any other family gets Liberation Sans, and
// with that gone any face left in `folder`. Nothing when there is none.
std::optional<FontFile> find_bundled_font(const std::string& folder, const std::string& family,
                                          bool bold);

}  // namespace kit
