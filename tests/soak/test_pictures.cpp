// The picture checker on frames of play that the game drew, and on copies of
// them doctored by hand: each broken rule must be named.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kit/draw.h"
#include "objects/constants.h"
#include "tests/soak/checker_session.h"
#include "tests/soak/picture_checker.h"

using namespace quarnex;
using quarnex::soak::Session;

namespace {

TEST(Pictures, ShakenFramesOfPlayPass) {
    Session s;
    s.start();
    soak::PictureChecker pictures;
    for (int shake : {20, 12, 8}) {
        s.game.shake_amount = shake;
        for (int i = 0; i < 25; ++i) {
            s.game.step();
            ASSERT_EQ(pictures.check(s.game, s.game.screen()), std::nullopt)
                << "shake " << shake << ", frame " << i;
        }
    }
}

TEST(Pictures, NamesEveryMisplacedPicture) {
    struct Case {
        const char* what;
        int multi_shot = 0;  // frames given to the cannon before the frame is drawn
        std::function<void(Game&, kit::Surface&)> doctor;
        const char* expected;
    };
    const Case cases[] = {
        {"an alien drawn apart from the others", 0,
         [](Game& game, kit::Surface& frame) {
             const auto& alien = *game.aliens.view()[20];
             kit::draw::fill_rect(frame, alien.rect, BLACK);
             frame.blit(alien.image, alien.rect.x + 5, alien.rect.y);
         },
         "the sprites' pictures do not move together within a shake of 0"},
        {"the score moved", 0,
         [](Game& game, kit::Surface& frame) {
             const kit::Surface text = game.font_main->render("SCORE: 0000", WHITE);
             kit::draw::fill_rect(frame, {20, 20, text.width(), text.height()}, BLACK);
             frame.blit(text, 24, 20);
         },
         "the HUD text \"SCORE: 0000\" is not drawn with its corner at 20, 20"},
        {"the lives moved", 0,
         [](Game& game, kit::Surface& frame) {
             const kit::Surface text = game.font_main->render("LIVES: 3", GREEN);
             kit::draw::fill_rect(frame, {650, 20, text.width(), text.height()}, BLACK);
             frame.blit(text, 650, 22);
         },
         "the HUD text \"LIVES: 3\""},
        {"the multi-shot bar moved", 300,
         [](Game&, kit::Surface& frame) {
             kit::draw::fill_rect(frame, {20, 50, 100, 6}, BLACK);
             kit::draw::fill_rect(frame, {26, 50, 99, 6}, YELLOW, 3);
         },
         "the multi-shot bar of 99 px is not drawn from 20, 50"},
        {"a star moved", 0,
         [](Game& game, kit::Surface& frame) {
             // A star in the open between the formation and the bunkers, off the
             // scanlines, drawn 3 px to the right of its place.
             for (const Star& star : game.starfield.stars) {
                 const int y = static_cast<int>(star.y);
                 if (star.x > 20 && star.x < 760 && y > 300 && y < 460 && y % 4 != 0 &&
                     (y + star.size - 1) % 4 != 0) {
                     const auto grey = static_cast<std::uint8_t>(star.brightness);
                     kit::draw::fill_rect(frame, {star.x, y, star.size, star.size}, BLACK);
                     kit::draw::fill_rect(frame, {star.x + 3, y, star.size, star.size},
                                          {grey, grey, grey});
                     return;
                 }
             }
             FAIL() << "no star in the open";
         },
         "is not drawn at"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        s.start();
        s.game.player->multi_shot_timer = c.multi_shot;
        ASSERT_EQ(s.frame(), std::nullopt);
        kit::Surface frame = s.game.screen();
        ASSERT_EQ(soak::PictureChecker().check(s.game, frame), std::nullopt);
        c.doctor(s.game, frame);
        const auto failure = soak::PictureChecker().check(s.game, frame);
        ASSERT_TRUE(failure.has_value());
        EXPECT_NE(failure->find(c.expected), std::string::npos) << *failure;
    }
}

TEST(Pictures, AShakeThatMovesNothingIsCaught) {
    // Frames drawn unshaken, checked as if the counter stood at 20: each of them
    // had a chance of 1 in 41 x 41 to come out unshaken.
    Session s;
    s.start();
    soak::PictureChecker pictures;
    std::optional<std::string> failure;
    int frames = 0;
    while (!failure && frames < 10) {
        ASSERT_EQ(s.frame(), std::nullopt);
        s.game.shake_amount = 20;
        failure = pictures.check(s.game, s.game.screen());
        s.game.shake_amount = 0;
        ++frames;
    }
    ASSERT_TRUE(failure.has_value());
    EXPECT_NE(failure->find("the pictures stood still through shaking frames"), std::string::npos)
        << *failure;
    EXPECT_EQ(frames, 3);  // (1/1681)^2 is above one in 10^9, (1/1681)^3 below
}

}  // namespace
