// The page's side of the web platform: the grid of cells, the key queue, the waits and the tones.
"use strict";

var Pickadoro = (function () {
  var kRows = 25;
  var kColumns = 80;
  var kMaxQueuedKeys = 256;
  var kToneLogLength = 512;

  var glyphs = [];          // code page 437 code -> the character shown
  var codeOfCharacter = {}; // a typed character beyond ASCII -> its code page 437 code
  var spans = [];           // the cells, row by row
  var shown = new Uint8Array(kRows * kColumns * 3);
  var keys = [];            // typed ahead, oldest first; each an array of key bytes
  var wakeWaiter = null;    // resolves the program's wait on the next key
  var audio = null;
  var sounding = [];
  var starting = [];        // tones asked for while the audio was still starting
  var stats = { presents: 0, cellsTouched: 0, wakes: 0, timersStarted: 0, lastPresentAt: 0 };
  var toneLog = [];
  var failed = false;

  function extended(scanCode) { return [0, scanCode]; }

  // The keys by the name the browser gives them, as the PC keyboard delivers them.
  var named = {
    ArrowUp: extended(72), ArrowDown: extended(80), ArrowLeft: extended(75),
    ArrowRight: extended(77), Home: extended(71), End: extended(79), PageUp: extended(73),
    PageDown: extended(81), Insert: extended(82), Delete: extended(83), Clear: extended(76),
    Enter: [13], Escape: [27], Backspace: [8],
  };

  // The key bytes for a key event, or null for a key the program never sees
  // (modifiers alone, shortcuts with Ctrl, Alt or Meta, function keys).
  function keyBytes(event) {
    if (event.ctrlKey || event.altKey || event.metaKey) return null;
    var key = event.key;
    if (key === "Tab") return event.shiftKey ? extended(15) : [9];
    // With NumLock off the keypad's keys come as the arrows and the rest by name.
    if (Object.prototype.hasOwnProperty.call(named, key)) return named[key];
    if (key.length === 1) {
      var unit = key.charCodeAt(0);
      if (unit < 128) return [unit];
      if (Object.prototype.hasOwnProperty.call(codeOfCharacter, key)) return [codeOfCharacter[key]];
    }
    return null;
  }

  function className(fg, bg) {
    return "f" + (fg & 15) + " b" + (bg & 7) + (fg & 16 ? " k" : "");
  }

  function buildGrid() {
    var screen = document.getElementById("screen");
    var blankClass = className(7, 0);
    for (var r = 0; r < kRows; ++r) {
      var row = document.createElement("div");
      row.className = "row";
      for (var c = 0; c < kColumns; ++c) {
        var span = document.createElement("span");
        span.className = blankClass;
        span.textContent = " ";
        row.appendChild(span);
        spans.push(span);
      }
      screen.appendChild(row);
    }
    for (var i = 0; i < kRows * kColumns; ++i) {
      shown[3 * i] = 32;
      shown[3 * i + 1] = 7;
      shown[3 * i + 2] = 0;
    }
  }

  // The largest cells, in whole device pixels, that fit the window and keep the
  // font's shape (a cell 1233 font units wide and 2384 high), and the grid centred.
  // The grid is laid out in device pixels and scaled to CSS pixels as a whole, so that
  // every edge between two cells falls between device pixels at any pixel ratio.
  function fitToWindow() {
    var ratio = 1233 / 2384;
    var scale = window.devicePixelRatio || 1;
    var width = window.innerWidth * scale;
    var height = window.innerHeight * scale;
    var cellHeight = Math.max(2, Math.floor(Math.min(height / kRows, width / (kColumns * ratio))));
    var cellWidth = Math.max(1, Math.round(cellHeight * ratio));
    // Rounded up, the width may not fit: a row less height, rather than a narrower cell.
    while (cellWidth * kColumns > width && cellHeight > 2) {
      cellHeight--;
      cellWidth = Math.max(1, Math.round(cellHeight * ratio));
    }
    var style = document.getElementById("screen").style;
    style.setProperty("--cell-width", cellWidth + "px");
    style.setProperty("--cell-height", cellHeight + "px");
    // Centred, on a whole device pixel.
    var left = Math.floor((width - cellWidth * kColumns) / 2);
    var top = Math.floor((height - cellHeight * kRows) / 2);
    style.transform = "scale(" + 1 / scale + ") translate(" + left + "px, " + top + "px)";
  }

  // A refused start (no gesture yet) is tried again on the next key.
  function resumeAudio() {
    var started = audio.resume();
    if (started && started.catch) started.catch(function () {});
  }

  function startAudio() {
    if (audio !== null) {
      if (audio.state === "suspended") resumeAudio();
      return;
    }
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    try {
      audio = new Context();
      // A context runs only some time after it was created or resumed: the tones the
      // key that started it asked for meanwhile sound then, those not yet over.
      audio.onstatechange = function () {
        if (audio.state !== "running") return;
        var all = starting;
        starting = [];
        all.forEach(render);
      };
      resumeAudio();
    } catch (e) {
      audio = null;
    }
  }

  function wake() {
    if (wakeWaiter !== null) {
      var resolve = wakeWaiter;
      wakeWaiter = null;
      resolve();
    }
  }

  function onKeyDown(event) {
    var bytes = keyBytes(event);
    // Browsers let a page start its audio only from a user's gesture.
    startAudio();
    if (bytes === null) return;
    event.preventDefault();
    if (keys.length < kMaxQueuedKeys) keys.push(bytes);
    wake();
  }

  // Seconds on the program's clock (performance.now) to seconds on the audio clock.
  function audioTime(start) {
    if (audio.getOutputTimestamp) {
      var stamp = audio.getOutputTimestamp();
      if (stamp.performanceTime > 0) {
        return stamp.contextTime + start - stamp.performanceTime / 1000;
      }
    }
    return audio.currentTime + start - performance.now() / 1000;
  }

  // One tone of the timeline on the audio clock, unless it is already over.
  function render(tone) {
    try {
      var begin = audioTime(tone.start);
      var end = begin + tone.sounding;
      if (end <= audio.currentTime) return;
      var oscillator = audio.createOscillator();
      var gain = audio.createGain();
      oscillator.type = "square";
      oscillator.frequency.value = tone.frequency;
      gain.gain.value = 0.08;
      oscillator.connect(gain).connect(audio.destination);
      oscillator.start(Math.max(begin, audio.currentTime));
      oscillator.stop(end);
      sounding.push(oscillator);
      oscillator.onended = function () {
        var k = sounding.indexOf(oscillator);
        if (k >= 0) sounding.splice(k, 1);
      };
    } catch (e) {
      // A broken audio device: the game goes on, silent.
    }
  }

  return {
    start: function (heap, index) {
      for (var code = 0; code < 256; ++code) {
        var character = String.fromCodePoint(heap[index + code]);
        glyphs.push(character);
        if (code >= 128 && !(character in codeOfCharacter)) codeOfCharacter[character] = code;
      }
      buildGrid();
      fitToWindow();
      // A zoom changes the device pixel ratio and fires this too.
      window.addEventListener("resize", fitToWindow);
      window.addEventListener("keydown", onKeyDown);
      window.addEventListener("pointerdown", startAudio);
    },

    // Touches only the cells that differ from what the page shows.
    present: function (heap, cells, count) {
      stats.presents++;
      var blinking = [];
      for (var i = 0; i < count; ++i) {
        var at = cells + 3 * i;
        var code = heap[at], fg = heap[at + 1], bg = heap[at + 2];
        var j = 3 * i;
        if (shown[j] !== code) {
          spans[i].textContent = glyphs[code];
          shown[j] = code;
          stats.cellsTouched++;
        }
        if (shown[j + 1] !== fg || (shown[j + 2] & 7) !== (bg & 7)) {
          if (fg & 16 && !(shown[j + 1] & 16)) blinking.push(spans[i]);
          spans[i].className = className(fg, bg);
          shown[j + 1] = fg;
          shown[j + 2] = bg;
          stats.cellsTouched++;
        }
      }
      // All blinking cells on one beat, as on the PC screen, however late each began:
      // every blink counts from the page's start.
      blinking.forEach(function (span) {
        if (!span.getAnimations) return;
        span.getAnimations().forEach(function (animation) { animation.startTime = 0; });
      });
      stats.lastPresentAt = performance.now();
    },

    keyWaiting: function () { return keys.length > 0; },

    readKey: function (heap, out, capacity) {
      if (keys.length === 0) return 0;
      var bytes = keys.shift();
      var n = Math.min(bytes.length, capacity);
      for (var i = 0; i < n; ++i) heap[out + i] = bytes[i];
      return n;
    },

    waitForKey: function (ms) {
      return new Promise(function (resolve) {
        stats.wakes++;
        if (keys.length > 0) {
          resolve();
          return;
        }
        var timer = null;
        if (ms >= 0) {
          stats.timersStarted++;
          timer = setTimeout(wake, ms);
        }
        wakeWaiter = function () {
          if (timer !== null) clearTimeout(timer);
          resolve();
        };
      });
    },

    sleep: function (ms) {
      stats.timersStarted++;
      return new Promise(function (resolve) { setTimeout(resolve, ms); });
    },

    // The tone timeline decides; the audio only renders it, when there is any.
    playTone: function (start, frequency, length) {
      var tone = { start: start, frequency: frequency, sounding: length };
      toneLog.push(tone);
      if (toneLog.length > kToneLogLength) toneLog.shift();
      if (audio === null) return;
      if (audio.state === "running") {
        render(tone);
      } else if (audio.state === "suspended") {
        var now = performance.now() / 1000;
        starting = starting.filter(function (t) { return t.start + t.sounding > now; });
        starting.push(tone);
      }
    },

    stopSound: function () {
      starting = [];
      var all = sounding;
      sounding = [];
      all.forEach(function (oscillator) {
        try { oscillator.stop(); } catch (e) { /* already ended */ }
      });
    },

    // The program itself failed (the WebAssembly runtime stopped, or an error no one
    // caught ended its run): say so on the page, and start afresh on the next key,
    // rather than leave a screen that no longer answers.
    fail: function () {
      if (failed) return;
      failed = true;
      Pickadoro.stopSound();
      window.addEventListener("keydown", function (event) {
        event.preventDefault();
        location.reload();
      });
      var text = "Pickadoro has stopped. Press any key to start it again.";
      var row = document.querySelector("#screen .row");
      if (row === null) {
        document.getElementById("screen").textContent = text;
        return;
      }
      for (var c = 0; c < kColumns; ++c) {
        row.children[c].textContent = c < text.length ? text[c] : " ";
        row.children[c].className = className(15, 4);
      }
    },

    // For the page's tests and measurements.
    stats: stats,
    tones: toneLog,
  };
})();
