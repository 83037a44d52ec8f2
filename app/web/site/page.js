// The page around the game's canvas: loading status, sound after the first
// touch, the browser's back gesture as the phone's back key, the export
// link and the offline copy. The game itself (talgrove.js) reads the canvas
// size, the touches and the keys through SDL.
'use strict';

const canvas = document.getElementById('canvas');
const status = document.getElementById('status');

var Module = {
  canvas: canvas,
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  setStatus: (text) => {
    // "Downloading data... (n/m)" while the content package loads.
    if (text) status.textContent = text.replace(/\(\d+\/\d+\)/, '').trim();
  },
  onRuntimeInitialized: () => { status.style.display = 'none'; },
  // Called by the game when it stops for good (its saves cannot be written).
  talgroveStopped: (message) => {
    status.style.display = '';
    status.textContent = 'Talgrove stopped: ' + message;
  },
};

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

for (const type of ['touchstart', 'touchend', 'mousedown', 'keydown']) {
  document.addEventListener(type, () => { startSound(); armBack(); }, { capture: true, passive: true });
}
canvas.addEventListener('contextmenu', (event) => event.preventDefault());

// A hidden page gets no more frames (the game pauses when it sees the next
// one): its files go to IndexedDB now, while the page can still write.
// The sound stops with it, and comes back with the page.
document.addEventListener('visibilitychange', () => {
  const context = Module.SDL2 && Module.SDL2.audioContext;
  if (document.hidden) {
    if (Module.calledRun) Module._talgrove_web_flush();
    if (context) context.suspend();
  } else if (context && backArmed) {
    context.resume();
  }
});

// A file of what the game keeps (stored values, analytics lines), for
// developers looking at a phone's game.
document.getElementById('export').addEventListener('click', (event) => {
  event.preventDefault();
  if (!Module._talgrove_web_export) return;
  const text = Module.UTF8ToString(Module._talgrove_web_export());
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([text], { type: 'application/json' }));
  link.download = 'talgrove-data.json';
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
});

if ('serviceWorker' in navigator && window.isSecureContext) {
  navigator.serviceWorker.register('sw.js').catch((error) => console.warn('no offline copy: ' + error));
}
