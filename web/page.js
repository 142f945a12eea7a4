// The page around the game: its command line from the address, its lines in the log (shown with
// ?log; it is for tests and tools) and what it says to the player on one line, its picture
// on the canvas, its keys from the page, and the waits of its frame pacing on animation frames.
"use strict";

(function () {
  const log = document.getElementById("log");
  const message = document.getElementById("message");
  const canvas = document.getElementById("screen");
  const context = canvas.getContext("2d");
  const picture = context.createImageData(canvas.width, canvas.height);
  // The address as a command line (web/address.js): the desktop game's options that mean
  // something here, a recorded run from the page's own folder, and the page's log.
  const folder = new URL(".", window.location.href).href;
  const address = FarrunAddress.read(window.location.search, folder);
  const args = address.args;
  // A browser asked for less motion plays with motion = reduced: no shake, no flash, still sparks.
  if (window.matchMedia && window.matchMedia("(prefers-reduced-motion: reduce)").matches) args.push("--motion", "reduced");
  const demoFile = address.demoFile;
  if (address.log) log.hidden = false;

  // A line for the player, under the canvas (a refused file, storage that is missing), in the log
  // too: the latest few things said, each once, on one line; the whole of it in its tooltip.
  const saidShown = 3;
  const said = [];
  function say(line) {
    if (!said.includes(line)) said.push(line);
    if (said.length > saidShown) said.shift();
    message.textContent = said.join(" · ");
    message.title = message.textContent;
    log.textContent += line + "\n";
    console.warn(line);
  }

  for (const problem of address.problems) say("farrun: the page's address: " + problem);

  // A line of the game's output: in the page's log and the console alike. "OFF" is the game's
  // last line: what quits on the desktop (a close, Q, E) returns to the title in a page, as a
  // new run of the program (a demo's run stays ended, with its lines shown).
  const offLine = "OFF";
  function print(line) {
    log.textContent += line + "\n";
    console.log(line);
    if (line === offLine && demoFile === null) setTimeout(() => Module.callMain(args), 0);
  }
  // The game's standard error: its lines for the player begin with its name, as on a terminal.
  const playerPrefix = "farrun: ";
  function printError(line) {
    if (line.startsWith(playerPrefix)) {
      say(line);
      return;
    }
    log.textContent += line + "\n";
    console.warn(line);
  }

  // SDL 1.2's key symbols of the browser's keys (KeyboardEvent.code), the ones the game can bind.
  const keySyms = {
    ArrowUp: 273, ArrowDown: 274, ArrowRight: 275, ArrowLeft: 276,
    Backspace: 8, Tab: 9, Enter: 13, NumpadEnter: 271, Pause: 19, Escape: 27, Space: 32,
    Comma: 44, Minus: 45, Period: 46, Slash: 47, Semicolon: 59, Equal: 61,
    BracketLeft: 91, Backslash: 92, BracketRight: 93, Backquote: 96, Quote: 39, Delete: 127,
    Insert: 277, Home: 278, End: 279, PageUp: 280, PageDown: 281,
    ShiftRight: 303, ShiftLeft: 304, ControlRight: 305, ControlLeft: 306, AltRight: 307, AltLeft: 308,
  };
  for (let i = 0; i < 26; i++) keySyms["Key" + String.fromCharCode(65 + i)] = 97 + i;
  for (let i = 0; i < 10; i++) keySyms["Digit" + i] = 48 + i;
  for (let i = 1; i <= 12; i++) keySyms["F" + i] = 281 + i;
  // The page's own: fullscreen (the browser keeps F11 and Esc for itself).
  const fullscreenCode = "KeyF";

  const kindShift = 65536;   // web/sdl/SDL_webvideo.c: kind in bits 16 and up, key symbol below
  const KEY_UP = 0, KEY_DOWN = 1, FOCUS_LOST = 2, FOCUS_GAINED = 3;
  const inputs = [];

  function onKey(event, down) {
    if (event.code === fullscreenCode) {
      if (down && !event.repeat) toggleFullscreen();
      event.preventDefault();
      return;
    }
    const sym = keySyms[event.code];
    if (sym === undefined) return;
    event.preventDefault();
    if (down && event.repeat) return;   // SDL 1.2 repeats nothing unless asked
    inputs.push((down ? KEY_DOWN : KEY_UP) * kindShift + sym);
    if (down && Module.farrunFirstKey) Module.farrunFirstKey();
  }
  window.addEventListener("keydown", (e) => onKey(e, true));
  window.addEventListener("keyup", (e) => onKey(e, false));
  window.addEventListener("blur", () => inputs.push(FOCUS_LOST * kindShift));
  window.addEventListener("focus", () => inputs.push(FOCUS_GAINED * kindShift));

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.getElementById("stage").requestFullscreen().catch(() => {});
  }
  document.getElementById("fullscreen").addEventListener("click", toggleFullscreen);

  // The largest whole enlargement of the picture that fits the window, crisp.
  function fit() {
    const n = Math.max(1, Math.min(Math.floor(window.innerWidth / canvas.width),
                                   Math.floor((window.innerHeight - 40) / canvas.height)));
    canvas.style.width = canvas.width * n + "px";
    canvas.style.height = canvas.height * n + "px";
  }
  window.addEventListener("resize", fit);
  document.addEventListener("fullscreenchange", fit);
  fit();

  // The latest flipped picture not yet on the canvas, converted from 5-6-5 to RGBA (each channel
  // shifted up to eight bits, as classic SDL 1.2 shows a 5-6-5 screen in a 24-bit X window).
  let pending = null;
  function paint() {
    if (pending === null) return;
    const { pixels, w, h, pitch } = pending;
    const from = new Uint16Array(Module.HEAPU8.buffer, pixels, (pitch / 2) * h);
    const to = picture.data;
    for (let y = 0; y < h; y++) {
      let i = y * (pitch / 2), o = y * w * 4;
      for (let x = 0; x < w; x++, i++, o += 4) {
        const p = from[i];
        to[o] = (p >> 11) << 3;
        to[o + 1] = ((p >> 5) & 0x3f) << 2;
        to[o + 2] = (p & 0x1f) << 3;
        to[o + 3] = 255;
      }
    }
    context.putImageData(picture, 0, 0);
    pending = null;
  }
  function paintEachFrame() {
    paint();
    requestAnimationFrame(paintEachFrame);
  }
  requestAnimationFrame(paintEachFrame);

  // A turn for the browser when the game has held it for longer than a frame: a task, not an
  // animation frame (fast).
  const breatheMs = 16;
  let lastTurn = performance.now();
  function macrotask() {
    return new Promise((resolve) => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => resolve();
      channel.port2.postMessage(0);
    });
  }
  function nextAnimationFrame() {
    return new Promise((resolve) => requestAnimationFrame(resolve));
  }

  // The pacing's waits: until ms from now, minus what the previous wait overran, the wait ending
  // on an animation frame. The lateness carried is at most one step, so a stall (a hidden tab)
  // is not made up in a rush.
  const stepMs = 16;
  let carried = 0;

  // The saves (best score, best run, settings) under the game's home folder, kept in the
  // browser's storage file by file (web/saves.js): read in before the game starts, written out
  // every second and when the page is left.
  const savesHome = "/home/web_user";   // emscripten's HOME
  const saveEveryMs = 1000;
  const saves = FarrunSaves(savesHome, say, () => Module.farrunSyncs++);
  const saveOut = () => saves.save();

  // Sound: Web Audio asks for a block of samples at a time and the game's mixer fills it
  // (web/sdl/SDL_webaudio.c). The browser holds it until the first key; the page resumes it then.
  const minBlock = 256, maxBlock = 16384;   // what a ScriptProcessorNode takes, powers of two
  let audio = null;
  function audioOpen(freq, channels, samples) {
    const AudioContextClass = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextClass) return 0;
    let block = minBlock;
    while (block < samples && block < maxBlock) block *= 2;
    const context = new AudioContextClass({ sampleRate: freq });
    const node = context.createScriptProcessor(block, 0, channels);
    const bytes = block * channels * 2;
    const buffer = Module._malloc(bytes);
    node.onaudioprocess = (event) => {
      Module._web_audio_fill(buffer, bytes);
      const samplesIn = new Int16Array(Module.HEAPU8.buffer, buffer, block * channels);
      for (let c = 0; c < channels; c++) {
        const out = event.outputBuffer.getChannelData(c);
        for (let i = 0; i < block; i++) out[i] = samplesIn[i * channels + c] / 32768;
      }
      for (let i = 0; i < samplesIn.length; i++) Module.farrunAudioPeak = Math.max(Module.farrunAudioPeak, Math.abs(samplesIn[i]));
      Module.farrunAudioBlocks++;
    };
    node.connect(context.destination);
    audio = { context, node, buffer };
    return 1;
  }
  function audioClose() {
    if (audio === null) return;
    audio.node.disconnect();
    audio.context.close();
    Module._free(audio.buffer);
    audio = null;
  }

  var Module = {
    arguments: args,
    canvas: canvas,
    print: print,
    printErr: printError,
    // A flipped picture: noted, and painted at the next animation frame (the browser shows
    // nothing sooner); a null picture (SDL's video closing) paints what is pending first.
    farrunShow(pixels, w, h, pitch) {
      if (pixels === 0) {
        paint();
        pending = null;
        return;
      }
      pending = { pixels, w, h, pitch };
    },
    // The game hides the mouse's cursor over its picture (web/sdl/SDL_webvideo.c).
    farrunShowCursor(shown) {
      canvas.style.cursor = shown ? "" : "none";
    },
    // The first connected gamepad, for SDL's joystick (web/sdl/SDL_webjoystick.c): its left stick
    // (-32768 to 32767), its first buttons, and in the browser's standard layout its d-pad.
    farrunReadPad(axes, naxes, buttons, nbuttons, dpad) {
      const pads = navigator.getGamepads ? Array.from(navigator.getGamepads()) : [];
      const pad = pads.find((p) => p && p.connected) || null;
      const standard = pad !== null && pad.mapping === "standard";
      for (let i = 0; i < naxes; i++) {
        const value = pad !== null && i < pad.axes.length ? Math.round(pad.axes[i] * 32767) : 0;
        Module.HEAP16[(axes >> 1) + i] = Math.max(-32768, Math.min(32767, value));
      }
      const pressed = (i) => pad !== null && i < pad.buttons.length && pad.buttons[i].pressed ? 1 : 0;
      for (let i = 0; i < nbuttons; i++) Module.HEAPU8[buttons + i] = pressed(i);
      const dpadButtons = [12, 13, 14, 15];   // up, down, left, right in the standard layout
      dpadButtons.forEach((b, i) => { Module.HEAPU8[dpad + i] = standard ? pressed(b) : 0; });
    },
    farrunNextInput() {
      return inputs.length > 0 ? inputs.shift() : -1;
    },
    farrunTurnDue() {
      return performance.now() - lastTurn >= breatheMs;
    },
    async farrunYield() {
      await macrotask();
      lastTurn = performance.now();
    },
    async farrunWait(ms) {
      const target = performance.now() + ms - carried;
      while (performance.now() < target) await nextAnimationFrame();
      carried = Math.min(performance.now() - target, stepMs);
      lastTurn = performance.now();
    },
    farrunSyncs: 0,   // rounds of saving ended with every changed file kept (tests wait on it)
    farrunAudioBlocks: 0,   // blocks Web Audio has played: none until the browser lets sound start
    farrunAudioPeak: 0,     // the loudest sample played so far
    farrunAudioOpen: audioOpen,
    farrunAudioClose: audioClose,
    farrunFirstKey() {
      // A quit may close the context before the resume is done: nothing is left to resume then.
      if (audio !== null && audio.context.state !== "running") audio.context.resume().catch(() => {});
    },
    preRun: [
      function () {
        Module.addRunDependency("saves");
        saves.load(() => {
          Module.removeRunDependency("saves");
          setInterval(saveOut, saveEveryMs);
          window.addEventListener("pagehide", saveOut);
        });
      },
      function () {
        if (demoFile === null) return;
        FS.mkdir("/demo");
        Module.addRunDependency("demo");
        fetch(demoFile)
          .then((r) => {
            if (!r.ok) throw new Error(demoFile + ": " + r.status + " " + r.statusText);
            return r.arrayBuffer();
          })
          .then((bytes) => FS.writeFile("/demo/" + demoFile.split("/").pop(), new Uint8Array(bytes)))
          .catch((error) => say("farrun: " + error.message))
          .finally(() => Module.removeRunDependency("demo"));
      },
    ],
  };
  window.Module = Module;
})();
