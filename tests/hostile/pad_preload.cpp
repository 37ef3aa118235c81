/* A game controller for the real game binary, from outside: preloaded into
 * the game's process (LD_PRELOAD), it reads one command a line from the pipe
 * named by QUARNEX_TEST_PAD and works SDL's virtual joystick, a game
 * controller with SDL's own buttons and axes, in the game's own SDL:
 *
 *   attach               plug a pad in
 *   button N 0|1         let go of / press SDL game controller button N
 *   axis N VALUE         set axis N (-32768 to 32767)
 *   detach               unplug it
 *
 * Each command waits until the game has started SDL's game controllers. The
 * game itself knows nothing of it: SDL sees one more pad plugged in. */
#include <SDL.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static SDL_Joystick* pad;
static SDL_JoystickID pad_id = -1;

static void wait_for_controllers(void) {
    while (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        struct timespec tick = {0, 10 * 1000 * 1000};
        nanosleep(&tick, NULL);
    }
}

static void attach(void) {
    SDL_VirtualJoystickDesc desc;
    memset(&desc, 0, sizeof desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Quarnex test pad";
    int index = SDL_JoystickAttachVirtualEx(&desc);
    pad = index >= 0 ? SDL_JoystickOpen(index) : NULL;
    pad_id = pad ? SDL_JoystickInstanceID(pad) : -1;
    if (!pad) {
        fprintf(stderr, "pad_preload: no virtual pad: %s\n", SDL_GetError());
    }
}

static void detach(void) {
    if (!pad) {
        return;
    }
    SDL_JoystickClose(pad);
    pad = NULL;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == pad_id) {
            SDL_JoystickDetachVirtual(i);
        }
    }
}

static void* serve(void* path) {
    FILE* in = fopen((const char*)path, "r");
    if (!in) {
        perror("pad_preload: the command pipe");
        return NULL;
    }
    char line[128];
    while (fgets(line, sizeof line, in)) {
        int n = 0, value = 0;
        wait_for_controllers();
        if (strncmp(line, "attach", 6) == 0) {
            attach();
        } else if (strncmp(line, "detach", 6) == 0) {
            detach();
        } else if (pad && sscanf(line, "button %d %d", &n, &value) == 2) {
            SDL_JoystickSetVirtualButton(pad, n, (Uint8)value);
        } else if (pad && sscanf(line, "axis %d %d", &n, &value) == 2) {
            SDL_JoystickSetVirtualAxis(pad, n, (Sint16)value);
        }
    }
    fclose(in);
    return NULL;
}

__attribute__((constructor)) static void start(void) {
    const char* path = getenv("QUARNEX_TEST_PAD");
    pthread_t thread;
    if (path && pthread_create(&thread, NULL, serve, (void*)path) == 0) {
        pthread_detach(thread);
    }
}
