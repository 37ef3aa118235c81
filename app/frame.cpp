// Composing and presenting one frame.
#include "app/game.h"
#include "objects/constants.h"
#include "render/effects.h"
#include "render/hud.h"
#include "render/screens.h"
#include "render/text.h"

namespace quarnex {

// The qualified name is needed: inside the class a plain draw_text would find this member, not the
// free function.
void Game::draw_text(std::string_view text, const kit::Font& font, kit::Color color, int x, int y,
                     bool center) {
    quarnex::draw_text(screen_, text, font, color, x, y, center);
}

void Game::draw() {
    const kit::Point offset = shake_offsets(rng_, shake_amount);
    platform_->frame();  // points screen_ at the window's pixels wherever it can
    // Only what the last frame drew is put back: the window keeps its pixels.
    screen_.clear_written(frame_ground);
    done(FramePart::fill);
    starfield.draw(screen_);
    done(FramePart::starfield);
    switch (state) {
        case STATE_START:
            draw_start_screen();
            break;
        case STATE_PLAYING:
            // Only the pictures shake; rects, and so every collision, stay put.
            for (const auto& sprite : all_sprites.view()) {
                screen_.blit(sprite->image, sprite->rect.x + offset.x, sprite->rect.y + offset.y);
            }
            done(FramePart::sprites);
            draw_hud(screen_, *font_main, {score, wave, lives, player->multi_shot_timer});
            break;
        case STATE_GAMEOVER:
            draw_end_screen();
            break;
    }
    done(FramePart::texts);
    draw_scanlines(screen_);
    done(FramePart::scanlines);
    platform_->present(screen_);
    done(FramePart::present);
}

void Game::draw_start_screen() {
    quarnex::draw_start_screen(screen_, {*font_main, *font_title}, high_score, title_aliens_);
}

void Game::draw_end_screen() {
    quarnex::draw_end_screen(screen_, {*font_main, *font_title},
                             {score, wave, ufos_destroyed, total_hits, total_shots});
}

}  // namespace quarnex
