/*
 * Runs each row of a table through a fresh platform object, setting or clearing the two
 * environment variables first and reading them back while the object lives, to show that a name
 * already set is kept and a missing one becomes the application id.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "kit/platform.h"

namespace {

// SDL 2 takes the X11 class and the Wayland app id from these variables.
constexpr const char* kX11 = "SDL_VIDEO_X11_WMCLASS";
constexpr const char* kWayland = "SDL_VIDEO_WAYLAND_WMCLASS";
constexpr const char* kAppId = "org.quarnex.Quarnex";

struct Names {
    const char* name;
    std::optional<std::string> x11_before, wayland_before;
    std::string x11_after, wayland_after;
};

// The variables are settled separately: in the second row the X11 name stays "players-class" while
// the unset Wayland one still gets kAppId.
const Names kNames[] = {
    {"neither set", std::nullopt, std::nullopt, kAppId, kAppId},
    {"the user's class", "players-class", std::nullopt, "players-class", kAppId},
    {"the user's app id", std::nullopt, "players.app", kAppId, "players.app"},
    {"both the user's", "players-class", "players.app", "players-class", "players.app"},
};

void put(const char* variable, const std::optional<std::string>& value) {
    if (value) {
        setenv(variable, value->c_str(), 1);
    } else {
        // Clears what the row before left, which would otherwise pass for the user's own choice.
        unsetenv(variable);
    }
}

std::string get(const char* variable) {
    const char* value = std::getenv(variable);
    // A std::string must not be built from the null that getenv gives for an unset variable.
    return value ? value : "(unset)";
}

}  // namespace

TEST(WindowNames, TheDesktopEntrysIdUnlessTheUserNamedTheWindowsThemselves) {
    for (const Names& n : kNames) {
        SCOPED_TRACE(n.name);
        put(kX11, n.x11_before);
        put(kWayland, n.wayland_before);
        {
            const kit::Platform platform("Quarnex", kAppId, 64, 48);
            EXPECT_EQ(get(kX11), n.x11_after);
            EXPECT_EQ(get(kWayland), n.wayland_after);
        }
    }
    // The environment belongs to the whole process, so later tests would inherit the last row's
    // names.
    unsetenv(kX11);
    unsetenv(kWayland);
}
