// The page's side of the web machine (src/platform/web/web_machine.cpp):
// input queued for the game, the canvas, the waits, the speaker, the note,
// and the saved games' folder kept in IndexedDB.
Module.vgx = (function () {
  var queue = [];
  var keyIndex = {};
  var canvas = null;
  var context = null;
  var frameW = 640;
  var frameH = 480;
  var wakeCurrent = null;
  var zeroWaits = [];
  var channel = new MessageChannel();
  var audio = null;
  var oscillator = null;
  var gain = null;
  var toneHz = 0;
  var frames = 0;
  var firstFrameAt = 0;

  function resume(fire) {
    try {
      fire();
    } catch (e) {
      // The game's exit ends the run by an exception; the page stays.
      if (!(e instanceof ExitStatus) && e !== 'unwind') throw e;
    }
  }

  channel.port1.onmessage = function () {
    var waits = zeroWaits;
    zeroWaits = [];
    waits.forEach(resume);
  };

  function push(kind, a, b) {
    queue.push([kind, a, b || 0]);
    if (wakeCurrent) wakeCurrent();
  }

  // The speaker: a square wave, started on the first gesture (browsers
  // let a page make a sound only after one).
  function startAudio() {
    if (audio) return;
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    audio = new Context();
    oscillator = audio.createOscillator();
    oscillator.type = 'square';
    gain = audio.createGain();
    gain.gain.value = 0;
    oscillator.connect(gain);
    gain.connect(audio.destination);
    oscillator.start();
    setTone(toneHz);
  }

  // A silent speaker suspends the audio output after a while, so that a
  // waiting page costs no audio thread.
  var suspendTimer = 0;
  function setTone(hz) {
    toneHz = hz;
    if (!audio) return;
    clearTimeout(suspendTimer);
    if (hz > 0 && audio.state === 'suspended') audio.resume();
    var now = audio.currentTime;
    if (hz > 0) oscillator.frequency.setValueAtTime(hz, now);
    gain.gain.setValueAtTime(hz > 0 ? 0.12 : 0, now);
    if (hz <= 0) {
      suspendTimer = setTimeout(function () {
        if (toneHz <= 0) audio.suspend();
      }, 1000);
    }
  }

  function gamePoint(e) {
    var r = canvas.getBoundingClientRect();
    var x = Math.floor((e.clientX - r.left) * 640 / r.width);
    var y = Math.floor((e.clientY - r.top) * 480 / r.height);
    return [Math.max(0, Math.min(639, x)), Math.max(0, Math.min(479, y))];
  }

  function listen() {
    window.addEventListener('keydown', function (e) {
      startAudio();
      var named = keyIndex[e.key];
      if (named !== undefined) {
        push(1, named);
      } else if (e.ctrlKey && !e.altKey && /^[a-zA-Z]$/.test(e.key)) {
        push(2, e.key.toLowerCase().charCodeAt(0) - 96);
      } else if (!e.ctrlKey && !e.altKey && !e.metaKey && e.key.length === 1 &&
                 e.key.charCodeAt(0) >= 32 && e.key.charCodeAt(0) <= 126) {
        push(2, e.key.charCodeAt(0));
      } else {
        return; // the browser's own key
      }
      e.preventDefault();
    });
    canvas.addEventListener('mousemove', function (e) {
      var p = gamePoint(e);
      push(3, p[0], p[1]);
    });
    canvas.addEventListener('mousedown', function (e) {
      startAudio();
      var p = gamePoint(e);
      push(3, p[0], p[1]);
      push(4, e.buttons & 7);
      e.preventDefault();
    });
    window.addEventListener('mouseup', function (e) { push(4, e.buttons & 7); });
    canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
    canvas.addEventListener('wheel', function (e) {
      if (e.deltaY !== 0) push(5, e.deltaY < 0 ? 1 : -1);
      e.preventDefault();
    }, {passive: false});
  }

  return {
    start: function (keyNames) {
      keyNames.split(',').forEach(function (name, i) { keyIndex[name] = i; });
      canvas = Module.canvas;
      context = canvas.getContext('2d', {alpha: false});
      listen();
    },
    takeEvent: function (out) {
      if (queue.length === 0) return 0;
      var e = queue.shift();
      HEAP32[out >> 2] = e[0];
      HEAP32[(out >> 2) + 1] = e[1];
      HEAP32[(out >> 2) + 2] = e[2];
      return 1;
    },
    setMode: function (w, h) {
      frameW = w;
      frameH = h;
      canvas.width = w;
      canvas.height = h;
      canvas.dataset.mode = w + 'x' + h;
    },
    put: function (rgb, w, h, x, y, rw, rh) {
      var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgb, w * h * 4);
      context.putImageData(new ImageData(pixels, w, h), 0, 0, x, y, rw, rh);
      if (frames++ === 0) firstFrameAt = performance.now();
    },
    wait: function (ms, wakeUp) {
      var done = false;
      var timer = 0;
      function fire() {
        if (done) return;
        done = true;
        wakeCurrent = null;
        clearTimeout(timer);
        resume(wakeUp);
      }
      if (ms <= 0 || queue.length > 0) {
        // A message comes back at once, without the timers' 4 ms clamp.
        zeroWaits.push(fire);
        channel.port2.postMessage(0);
        return;
      }
      wakeCurrent = function () {
        wakeCurrent = null;
        zeroWaits.push(fire);
        channel.port2.postMessage(0);
      };
      timer = setTimeout(fire, Math.floor(ms));
    },
    tone: setTone,
    note: function (text) {
      var note = document.getElementById('note');
      if (note) {
        note.textContent = text;
        note.style.display = text ? 'block' : 'none';
      }
    },
    // For the page and its tests: how many puts, and when the first came.
    stats: function () { return {frames: frames, firstFrameAt: firstFrameAt}; },
  };
})();

// The saved games live in IndexedDB: the folder is read in before the game
// starts, and a save's fsync writes it out before the game says "saved".
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/saves');
  FS.mount(IDBFS, {}, '/saves');
  addRunDependency('saves');
  FS.syncfs(true, function (err) {
    if (err) console.log('vargolex: the saved games could not be read: ' + err);
    removeRunDependency('saves');
  });
});
