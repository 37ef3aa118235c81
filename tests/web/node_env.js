// Emscripten gives a program under Node an environment of its own: the test
// runner's variables (SDL's dummy drivers among them) are passed on to it.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  for (var name in process.env) {
    ENV[name] = process.env[name];
  }
});

// Node 20 has no navigator, which every browser has and SDL's gamepad driver
// reads as it starts: an empty one is a browser without the Gamepad API, so
// the tests' pads are SDL's virtual ones alone.
if (typeof navigator === "undefined") {
  globalThis.navigator = {};
}
