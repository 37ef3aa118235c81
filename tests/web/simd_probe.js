// The page's WebAssembly SIMD probe (data/web/shell.html) asks what it means
// to: Node, which has SIMD, validates it, and binaryen's validator refuses it
// with SIMD turned off and takes it with SIMD alone turned on. A probe that
// any WebAssembly passes would let a browser without SIMD fetch the program;
// one that no browser passes would keep every browser from the game.
//
//   node simd_probe.js SHELL_HTML WASM_OPT
"use strict";
const assert = require("node:assert");
const { spawnSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const test = require("node:test");

const [shell, wasmOpt] = process.argv.slice(2);
const found = /var SIMD_PROBE = \[([^\]]*)\];/.exec(fs.readFileSync(shell, "utf8"));
assert.ok(found, `no SIMD_PROBE in ${shell}`);
const probe = new Uint8Array(found[1].replace(/\/\/[^\n]*/g, "").split(",").map(Number));

function binaryen(...features) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "simd-probe-"));
  try {
    fs.writeFileSync(path.join(dir, "probe.wasm"), probe);
    const run = spawnSync(wasmOpt, [path.join(dir, "probe.wasm"), "--mvp-features", ...features,
                                    "-o", path.join(dir, "out.wasm")], { encoding: "utf8" });
    assert.ok(!run.error, `${wasmOpt}: ${run.error}`);
    return run;
  } finally {
    fs.rmSync(dir, { recursive: true });
  }
}

test("the probe is a module Node's WebAssembly takes", () => {
  assert.ok(probe.every((byte) => Number.isInteger(byte) && byte >= 0 && byte <= 255));
  assert.strictEqual(WebAssembly.validate(probe), true);
});

test("the probe needs SIMD, and nothing else beyond WebAssembly's first version", () => {
  const without = binaryen();
  assert.notStrictEqual(without.status, 0, "valid with SIMD turned off");
  assert.match(without.stderr, /all used (features|types) should be allowed/);
  const simd = binaryen("--enable-simd");
  assert.strictEqual(simd.status, 0, `refused with SIMD on: ${simd.stderr}`);
});
