// The page's font lookup over the faces it ships. The test program carries
// them where the page has them (/fonts); the cases with faces missing copy
// them into folders of their own in the program's memory file system.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "kit/font.h"
#include "kit/font_lookup.h"
#include "kit/web/bundled_fonts.h"

namespace {

namespace fs = std::filesystem;

const std::string kMono = "/fonts/LiberationMono-Bold.ttf";
const std::string kSans = "/fonts/LiberationSans-Bold.ttf";

struct Case {
    const char* name;
    const char* family;
    bool bold;
    const std::string* file;
};

class WebFontLookup : public testing::TestWithParam<Case> {};

// Every family a face answers for, whatever the case of its letters; every
// other family the default face; a regular request the bold cut, the only
// one shipped.
TEST_P(WebFontLookup, FindsTheShippedFace) {
    const Case& c = GetParam();
    const std::optional<kit::FontFile> found = kit::find_font_file(c.family, c.bold);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->path, *c.file);
    EXPECT_EQ(found->index, 0);
    EXPECT_TRUE(found->bold);
}

INSTANTIATE_TEST_SUITE_P(Families, WebFontLookup,
                         testing::Values(Case{"CourierNew", "Courier New", true, &kMono},
                                         Case{"CourierNewLowerCase", "courier new", true, &kMono},
                                         Case{"CourierNewRegular", "Courier New", false, &kMono},
                                         Case{"Courier", "Courier", true, &kMono},
                                         Case{"LiberationMono", "Liberation Mono", true, &kMono},
                                         Case{"Monospace", "monospace", true, &kMono},
                                         Case{"Arial", "Arial", true, &kSans},
                                         Case{"ArialUpperCase", "ARIAL", true, &kSans},
                                         Case{"Helvetica", "Helvetica", true, &kSans},
                                         Case{"LiberationSans", "Liberation Sans", true, &kSans},
                                         Case{"SansSerif", "sans-serif", true, &kSans},
                                         Case{"NotShipped", "DejaVu Serif", true, &kSans},
                                         Case{"PrefixOfAName", "Courier New X", true, &kSans},
                                         Case{"Empty", "", true, &kSans}),
                         [](const auto& info) { return std::string(info.param.name); });

class MissingFaces : public testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    void ship(const std::string& face) { fs::copy_file(face, folder_ / fs::path(face).filename()); }
    std::optional<kit::FontFile> find(const char* family) {
        return kit::find_bundled_font(folder_.string(), family, true);
    }
    fs::path folder_;
};

// Without the default face, a family not shipped, and one whose face is
// gone, get whatever face is left rather than none.
TEST_F(MissingFaces, AnyFaceLeftStandsInForTheDefault) {
    ship(kMono);
    const std::string mono = (folder_ / "LiberationMono-Bold.ttf").string();
    for (const char* family : {"Arial", "DejaVu Serif", "Courier New"}) {
        const std::optional<kit::FontFile> found = find(family);
        ASSERT_TRUE(found) << family;
        EXPECT_EQ(found->path, mono) << family;
    }
}

TEST_F(MissingFaces, NoFaceAtAllFindsNothing) {
    EXPECT_FALSE(find("Arial"));
    EXPECT_FALSE(find("Courier New"));
    // A folder of the face's name is no face.
    fs::create_directories(folder_ / "LiberationSans-Bold.ttf");
    EXPECT_FALSE(find("Arial"));
}

// What the game opens: the faces' own names and bold style, as on Linux,
// where fontconfig gives the same files for the same families.
TEST(WebFonts, TheGameOpensTheLiberationBoldFaces) {
    const kit::Font hud = kit::Font::find("Courier New", true, 22);
    EXPECT_EQ(hud.family_name(), "Liberation Mono");
    EXPECT_EQ(hud.style_name(), "Bold");
    const kit::Font capsule = kit::Font::find("Arial", true, 16);
    EXPECT_EQ(capsule.family_name(), "Liberation Sans");
    EXPECT_EQ(capsule.style_name(), "Bold");
}

}  // namespace
