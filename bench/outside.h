#pragma once

#include <string>
#include <vector>

#include "bench/stats.h"

// Measuring a program from outside, as a player runs it: in a process of its
// own on the X display in $DISPLAY, or on a Wayland compositor that shows its
// output in a window there, with its presents timed by the preloaded stamping
// library or by the X server, and its costs read from the kernel's accounting.
namespace outside {

// Presents are stamped two ways, as neither serves every system measured.
// The X server's DAMAGE reports see any program's drawing into its own X
// window, a Windows build's under Wine too, where no preload reaches; on X11
// they agree with the preloaded library's stamps to hundredths of a
// millisecond. Under Wayland the game draws into weston, whose X11 backend
// repaints its own window on Xvfb on a cycle set by its repaint window, not
// by the game's commits: every 20 ms or so at weston's defaults, so one frame
// in six never reaches that window, and with the window widened to 12 ms
// every frame does, 15 and 20 ms apart by turns. Reports on weston's window
// time weston, not the game, and they come for its other repaints too (a
// surface going away), so the first after a launch is not the game's. There
// the preloaded library, in the game's own thread, is the only clock of its
// presents; the main table stamps X11 the same way, so that its columns
// compare, and so that each present has the game's own time and texts beside
// it (bench/stamp_file.h).
enum class Stamping {
    preload,  // the preloaded library, in the program's thread as each present returns
    damage,   // the X server's DAMAGE reports on the program's window, as they arrive
};

struct Subject {
    std::string label;
    std::string program;
    std::vector<std::string> env;  // NAME=value on top of the bench's own; -NAME unsets
    // The X window that takes the typed keys: empty for the program's own,
    // found by its process; a Wayland compositor's window otherwise.
    std::string key_window;
    std::vector<std::string> args = {};  // the program's
    // Each way gives figures of its own from the same processes.
    std::vector<Stamping> stamping = {Stamping::preload};
    std::string window_name = {};  // the window the X server's reports are read from
    // The program's helper processes, counted apart from it: those other
    // processes whose environment holds this NAME=value (a Wine prefix's
    // server and services).
    std::string helpers_env = {};
};

struct Settings {
    std::string shim;      // the present-stamping library
    std::string work_dir;  // where the stamp files go
    int launches = 5;      // fresh processes timed to their first frame
    double title_s = 5;    // CPU measured on the title screen
    double play_s = 10;    // CPU, pacing and memory measured while playing
    // When set, every interval between presents while playing is added to this
    // file, a line each: scene, window system, program, stamping, milliseconds.
    std::string intervals_file = {};
    std::string scene = "as it is";  // what else the machine was given to do
};

// What a launch spent before its first present, in ms: the time to its
// libraries loaded, and the start-up work every build of the game must do,
// each the wall time of the library calls it is made of.
struct StartUp {
    double libraries_ms = 0;  // fork to the libraries loaded and started
    double fonts_ms = 0;      // the faces found and opened
    double mixer_ms = 0;      // SDL's audio started and the mixer's device opened
    double sounds_ms = 0;     // the sounds synthesized and handed to the mixer
    double required_ms() const { return fonts_ms + mixer_ms + sounds_ms; }
};

// The pacing (bench::Pacing) is that of the intervals between presents while
// playing.
struct Figures : bench::Pacing {
    std::string error;              // empty when every figure was taken
    std::vector<double> launch_ms;  // fork to first frame presented, each launch
    std::vector<StartUp> start_up;  // each launch's, where the preloaded library stamps
    double title_cpu_ms = 0;        // whole-process CPU per frame presented
    double play_cpu_ms = 0;
    // The game's own time in a frame, from its first event poll to its
    // present's return, as the page measures its frames: the mean over the
    // frames presented, where the preloaded library stamps (0 elsewhere).
    double title_frame_ms = 0;
    double play_frame_ms = 0;
    // SDL_ttf's CPU rendering the texts, per frame presented, and the texts
    // rendered per frame, where the preloaded library stamps (0 elsewhere).
    double title_texts_cpu_ms = 0;
    double play_texts_cpu_ms = 0;
    double title_texts = 0;
    double play_texts = 0;
    double play_core_share = 0;  // of one core, while playing
    double peak_rss_mib = 0;     // VmHWM after the play
    int threads = 0;             // likewise
    double others_busy = 0;      // share of all cores other processes used
    // The helpers' CPU per frame presented while playing, and their resident
    // memory together after it, each shared page split among its sharers (the
    // same libraries are mapped in all of them).
    double helpers_cpu_ms = 0;
    double helpers_pss_mib = 0;
};

// The figures of each of the subject's ways of stamping, in its order.
std::vector<Figures> measure_each(const Subject& subject, const Settings& settings);
Figures measure(const Subject& subject, const Settings& settings);

// Processes that keep a core busy each, at ordinary priority, as a build or a
// browser beside the game would; stopped by stop_busy.
std::vector<int> start_busy(int count);
void stop_busy(const std::vector<int>& pids);

// How late this machine wakes a thread that sleeps to an absolute deadline on
// CLOCK_MONOTONIC with the least timer slack, as the game's clock does, once a
// frame for `frames` frames: the oversleeps in milliseconds.
std::vector<double> oversleeps_ms(int frames);

// Their distribution, and what a clock whose margin covered a given share of
// them would spin per frame and let through.
void print_oversleeps(const std::vector<double>& late);

}  // namespace outside
