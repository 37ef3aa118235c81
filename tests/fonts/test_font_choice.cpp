#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kit/error.h"
#include "kit/font.h"

namespace {

// Run by ctest with FONTCONFIG_FILE naming the fixture setup (fonts.conf.in):
// Courier New and Arial answered by Liberation Mono and Sans with their bold
// cuts, DejaVu Serif offered only as its regular (Book) face, and DejaVu Sans
// with its bold cut as the fallback for any other family. The names are the
// ones those files carry.
struct Choice {
    const char* family;
    bool asked_bold;
    int size;
    const char* face_family;
    const char* face_style;
    bool comes_out_bold;  // by the cut, or, for a regular face, by the renderer
};

const Choice kChoices[] = {
    // What the game asks for.
    {"Courier New", true, 22, "Liberation Mono", "Bold", true},
    {"Courier New", true, 58, "Liberation Mono", "Bold", true},
    {"Arial", true, 16, "Liberation Sans", "Bold", true},
    // A regular request takes the regular cut, untouched.
    {"Courier New", false, 22, "Liberation Mono", "Regular", false},
    {"Arial", false, 16, "Liberation Sans", "Regular", false},
    // No bold cut: the regular face, thickened by the renderer, and only
    // when bold was asked for.
    {"DejaVu Serif", true, 22, "DejaVu Serif", "Book", true},
    {"DejaVu Serif", false, 22, "DejaVu Serif", "Book", false},
    // A missing family: the default face, of the weight asked for.
    {"No Such Family Anywhere", true, 22, "DejaVu Sans", "Bold", true},
    {"No Such Family Anywhere", false, 22, "DejaVu Sans", "Book", false},
};

bool fixture_named(const char* conf) {
    const char* file = std::getenv("FONTCONFIG_FILE");
    return file && std::string(file).ends_with(conf);
}

}  // namespace

TEST(FontChoice, EachRequestGetsTheFixturesFaceForItsFamilyAndWeight) {
    ASSERT_TRUE(fixture_named("/fonts.conf")) << "run through ctest: needs the fixture fonts.conf";
    for (const Choice& c : kChoices) {
        SCOPED_TRACE(std::string(c.family) + (c.asked_bold ? " bold " : " regular ") +
                     std::to_string(c.size));
        const kit::Font font = kit::Font::find(c.family, c.asked_bold, c.size);
        EXPECT_EQ(font.family_name(), c.face_family);
        EXPECT_EQ(font.style_name(), c.face_style);
        EXPECT_EQ(font.bold(), c.comes_out_bold);
        EXPECT_NE(font.path().find("/faces/"), std::string::npos) << font.path();
    }
}

TEST(FontNone, WithNoFontAtAllTheErrorNamesTheFamily) {
    ASSERT_TRUE(fixture_named("/no-fonts.conf"))
        << "run through ctest: needs the fixture no-fonts.conf";
    try {
        kit::Font::find("Courier New", true, 22);
        FAIL() << "a font was found where there is none";
    } catch (const kit::PlatformError& e) {
        EXPECT_STREQ(e.what(), "no font found for \"Courier New\"");
    }
}
