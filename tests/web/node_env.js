// Emscripten gives a program under Node an environment of its own: the test
// runner's variables (SDL's dummy drivers among them) are passed on to it.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  for (var name in process.env) {
    ENV[name] = process.env[name];
  }
});
