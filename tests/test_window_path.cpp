/*
 * Checks which window paths come back for a video driver and a user's framebuffer setting, in what
 * order, and what the first is called.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "kit/window_path.h"

namespace {

// The hint each try sets, in order: "0" the driver's own framebuffer, "-" for
// SDL's own choice (and for the user's setting, which SDL reads itself).
std::vector<std::string> hints(const std::vector<kit::WindowPath>& paths) {
    std::vector<std::string> out;
    for (const kit::WindowPath& p : paths) {
        out.push_back(p.hint.value_or("-"));
    }
    return out;
}

TEST(WindowPath, SharedMemoryFirstOnlyOnX11AndTheUsersChoiceAlone) {
    struct Case {
        const char* driver;
        const char* user;
        std::vector<std::string> hints;
    };
    // A null user means the variable is unset and gives two tries, the second with the other hint;
    // a set one, even "0", gives a single try with no hint.
    const Case cases[] = {
        {"x11", nullptr, {"0", "-"}},
        {"wayland", nullptr, {"-", "0"}},
        {"kmsdrm", nullptr, {"-", "0"}},
        {"dummy", nullptr, {"-", "0"}},
        {"x11", "1", {"-"}},
        {"wayland", "0", {"-"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hints(kit::window_paths(c.driver, c.user)), c.hints)
            << c.driver << " with SDL_FRAMEBUFFER_ACCELERATION " << (c.user ? c.user : "unset");
    }
}

TEST(WindowPath, EveryPathHasANameForTheFailureMessage) {
    EXPECT_EQ(kit::window_paths("x11", nullptr)[0].name, "shared memory");
    // Index 0 is the try made first, which on wayland carries no hint; with a user's setting, the
    // name spells out its value instead.
    EXPECT_EQ(kit::window_paths("wayland", nullptr)[0].name, "SDL's default surface");
    EXPECT_EQ(kit::window_paths("wayland", "0")[0].name, "SDL_FRAMEBUFFER_ACCELERATION=0");
}

}  // namespace
