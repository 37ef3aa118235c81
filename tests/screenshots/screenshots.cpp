// Renders the pictures of the front page from the game's own frames: the title
// screen, and a moment of play with the formation, the bunkers, a shot in
// flight and an explosion. The game runs headless from a fixed seed, driven
// one frame at a time as the tests drive it, so the same build and the same
// fonts give the same pixels. Each picture is written as a binary PPM; the
// script around it converts or compares them.
//
//   quarnex_screenshots DIR     writes DIR/title.ppm and DIR/play.ppm
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/game.h"

namespace {

constexpr std::uint64_t kSeed = 37;

void write_ppm(const kit::Surface& s, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << s.width() << ' ' << s.height() << "\n255\n";
    std::vector<char> row(static_cast<std::size_t>(s.width()) * 3);
    for (int y = 0; y < s.height(); ++y) {
        const std::uint32_t* p = s.pixels() + static_cast<std::ptrdiff_t>(y) * s.width();
        for (int x = 0; x < s.width(); ++x) {
            const kit::Color c = kit::Surface::unpack(p[x]);
            row[3 * x] = static_cast<char>(c.r);
            row[3 * x + 1] = static_cast<char>(c.g);
            row[3 * x + 2] = static_cast<char>(c.b);
        }
        out.write(row.data(), static_cast<std::streamsize>(row.size()));
    }
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

void frame(quarnex::Game& game, std::vector<kit::Event> events = {}) {
    game.step(events);
}

// The moment of play: the cannon fires from the gap between the middle
// bunkers; a few frames after its first shot has hit an alien, while the
// particles still fly, a second shot is on its way up.
bool play_moment(quarnex::Game& game) {
    frame(game, {kit::Event::key_down(kit::Key::Space)});
    for (int f = 0; f < 20; ++f) {
        frame(game);
    }
    frame(game, {kit::Event::key_down(kit::Key::Space)});
    int hit_at = -1;
    for (int f = 0; f < 120; ++f) {
        std::vector<kit::Event> events;
        if (hit_at >= 0 && f == hit_at + 2) {
            events.push_back(kit::Event::key_down(kit::Key::Space));
        }
        frame(game, events);
        if (hit_at < 0 && game.total_hits > 0) {
            hit_at = f;
        }
        if (hit_at >= 0 && f == hit_at + 8) {
            return game.state == quarnex::STATE_PLAYING && !game.particles.empty() &&
                   !game.player_bullets.empty() && game.aliens.size() == 54 &&
                   !game.shields.empty();
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: quarnex_screenshots DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    try {
        {
            quarnex::Game game({.seed = kSeed});
            // Long enough for the starfield to have moved from where it starts.
            for (int f = 0; f < 30; ++f) {
                frame(game);
            }
            write_ppm(game.screen(), dir + "/title.ppm");
        }
        quarnex::Game game({.seed = kSeed});
        if (!play_moment(game)) {
            std::fprintf(stderr,
                         "quarnex_screenshots: the scripted play no longer shows a shot, an "
                         "explosion, 54 aliens and the bunkers at its moment; change the script "
                         "in tests/screenshots/screenshots.cpp\n");
            return 1;
        }
        write_ppm(game.screen(), dir + "/play.ppm");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quarnex_screenshots: %s\n", e.what());
        return 1;
    }
    return 0;
}
