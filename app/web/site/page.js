// The page around the game's canvas: the loading screen and its bar, the one
// tab that plays, sound after the first touch, the browser's back gesture as
// the phone's back key, the export link and the offline copy. The game
// itself (talgrove.js) reads the canvas size, the touches and the keys
// through SDL.
'use strict';

const canvas = document.getElementById('canvas');
const loading = document.getElementById('loading');
const elsewhere = document.getElementById('elsewhere');
const elsewhereText = document.getElementById('elsewhereText');
const takeOver = document.getElementById('takeOver');
const exportLink = document.getElementById('export');
const developer = new URLSearchParams(location.search).get('dev') === '1';

var Module = {
  canvas: canvas,
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  // Called by the game when it stops for good (its saves cannot be written).
  talgroveStopped: (message) => showElsewhere('Talgrove stopped: ' + message, false),
  // The game's first frame is on the screen.
  talgroveFirstFrame: () => {
    Module.talgroveFirstFrameAt = performance.now();
    // Behind the canvas, not gone: the browser's measure of the first
    // start keeps the loading screen's paint as the page's largest.
    loading.classList.add('behind');
    if (developer || Module._talgrove_web_developer()) exportLink.hidden = false;
    keepOffline();
  },
};

function showElsewhere(text, offerTakeOver) {
  elsewhereText.textContent = text;
  takeOver.hidden = !offerTakeOver;
  loading.classList.add('behind');
  elsewhere.hidden = false;
}

// The loading bar: the bytes of the game and its data read so far, of the
// sizes the build wrote into the page.
const sizes = JSON.parse(loading.dataset.bytes);
const total = Object.values(sizes).reduce((a, b) => a + b, 0);
const received = {};
const megabytes = (bytes) => (bytes / 1e6).toFixed(1);
function showProgress() {
  const done = Math.min(total, Object.values(received).reduce((a, b) => a + b, 0));
  const share = total ? Math.round((100 * done) / total) : 0;
  document.getElementById('fill').style.width = share + '%';
  document.getElementById('bar').setAttribute('aria-valuenow', String(share));
  document.getElementById('bytes').textContent = `${megabytes(done)} MB of ${megabytes(total)} MB`;
}

// The response's body, counted into the bar as it arrives.
function counted(name, response) {
  if (!response.ok) throw new Error(`${name}: ${response.status}`);
  received[name] = 0;
  const counter = new TransformStream({
    transform(chunk, controller) {
      received[name] += chunk.byteLength;
      showProgress();
      controller.enqueue(chunk);
    },
  });
  return new Response(response.body.pipeThrough(counter), { headers: response.headers });
}

function failed(error) {
  console.error(error);
  showElsewhere('Talgrove could not be loaded. Check the connection and reload the page.', false);
}

// Both downloads start at once; the wasm compiles while it arrives. The
// game's script runs once the data is in, as it asks for it at once.
function load() {
  showProgress();
  // From the offline copy the wasm is compiled as it is: the browser then
  // keeps its compiled code for the next start.
  const kept = navigator.serviceWorker && navigator.serviceWorker.controller;
  const wasm = fetch('talgrove.wasm')
    .then((response) => WebAssembly.compileStreaming(kept ? response : counted('talgrove.wasm', response)));
  Module.instantiateWasm = (imports, receive) => {
    wasm.then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
      .catch(failed);
    return {};
  };
  fetch('talgrove.data')
    .then((response) => counted('talgrove.data', response).arrayBuffer())
    .then((data) => {
      Module.getPreloadedPackage = () => data;
      const script = document.createElement('script');
      script.src = 'talgrove.js';
      document.body.appendChild(script);
    })
    .catch(failed);
}

// One tab plays: it holds the lock while it runs. Another tab that opens
// the game waits with a button to take over; the tab that loses the lock
// stops and writes nothing more.
let playing = false;
const forever = new Promise(() => {});
function play() {
  elsewhere.hidden = true;
  if (!playing) {
    playing = true;
    loading.classList.remove('behind');
    // The loading screen is painted before the downloads take the line.
    requestAnimationFrame(() => setTimeout(load, 0));
  }
  return forever;
}
function lost(error) {
  if (!playing) {
    showElsewhere('Talgrove is open in another tab', true);
    return;
  }
  if (error.name !== 'AbortError') return console.warn(error);
  if (Module._talgrove_web_leave) Module._talgrove_web_leave();
  Module.talgroveLeft = true;
  showElsewhere('Talgrove is now open in another tab. This tab has stopped and saves nothing more.', true);
}
takeOver.addEventListener('click', () => {
  // A stopped tab's game is behind the one that took over: it starts afresh.
  if (playing) {
    sessionStorage.setItem('talgroveTakeOver', '1');
    location.reload();
    return;
  }
  navigator.locks.request('talgrove', { steal: true }, play).catch(lost);
});
if (navigator.locks) {
  const steal = sessionStorage.getItem('talgroveTakeOver') === '1';
  sessionStorage.removeItem('talgroveTakeOver');
  // A reload's page may come before the lock of the page it replaces is
  // gone: it waits a moment for it.
  navigator.locks.request('talgrove', steal ? { steal: true } : { signal: AbortSignal.timeout(1500) }, play)
    .catch(lost);
} else {
  // No locks here: the saves' generation check still keeps the newer save.
  play();
}

// Browsers let a page play sound only after the player touched it.
function startSound() {
  const context = Module.SDL2 && Module.SDL2.audioContext;
  if (context && context.state !== 'running') context.resume();
}

// The back gesture (a phone's back key or button) goes to the game as
// Escape: it opens the pause panel in a battle. One history entry is kept
// for it to take; browsers accept it only after a touch.
let backArmed = false;
function armBack() {
  if (backArmed) return;
  backArmed = true;
  history.pushState({ talgrove: true }, '');
}
window.addEventListener('popstate', () => {
  if (Module._talgrove_web_back) Module._talgrove_web_back();
  history.pushState({ talgrove: true }, '');
});

// A still screen runs the game twice a second; anything the player
// does brings it back to every animation frame at once.
function wake() {
  if (Module.calledRun && Module._talgrove_web_wake) Module._talgrove_web_wake();
}
for (const type of ['touchstart', 'touchend', 'mousedown', 'keydown']) {
  document.addEventListener(type, () => { wake(); startSound(); armBack(); }, { capture: true, passive: true });
}
for (const type of ['resize', 'focus', 'blur', 'orientationchange']) window.addEventListener(type, wake);
canvas.addEventListener('contextmenu', (event) => event.preventDefault());

// A hidden page gets no more frames (the game pauses when it sees the next
// one): its files go to IndexedDB now, while the page can still write.
// The sound stops with it, and comes back with the page.
document.addEventListener('visibilitychange', () => {
  wake();
  const context = Module.SDL2 && Module.SDL2.audioContext;
  if (document.hidden) {
    if (Module.calledRun) Module._talgrove_web_flush();
    if (context) context.suspend();
  } else if (context && backArmed) {
    context.resume();
  }
});

// A file of what the game keeps (stored values, analytics lines); the link
// is for developers, players export from the settings panel.
function exportData() {
  if (!Module._talgrove_web_export) return;
  const text = Module.UTF8ToString(Module._talgrove_web_export());
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([text], { type: 'application/json' }));
  link.download = 'talgrove-data.json';
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}
Module.talgroveExport = exportData;
exportLink.addEventListener('click', (event) => {
  event.preventDefault();
  exportData();
});

// The offline copy, once the game runs: its files are then in the browser's
// HTTP cache, and the worker's copy costs no second download.
function keepOffline() {
  if ('serviceWorker' in navigator && window.isSecureContext) {
    navigator.serviceWorker.register('sw.js').catch((error) => console.warn('no offline copy: ' + error));
  }
}
