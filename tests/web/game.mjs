// What the page tests share: the phone they play on, the native run's
// places and values, and the game as a page shows it.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { chromium } from 'playwright-core';

export const url = process.env.TALGROVE_WEB_URL;
export const referenceDir = process.env.TALGROVE_WEB_REFERENCE;
assert.ok(url && referenceDir, 'TALGROVE_WEB_URL and TALGROVE_WEB_REFERENCE are needed');

// "where NAME X Y screen W H" and "pref KEY VALUE" lines of the native run.
export const where = {};
export const nativePrefs = {};
for (const line of readFileSync(join(referenceDir, 'reference.out'), 'utf8').split('\n')) {
  const w = line.match(/^where (\S+) (\S+) (\S+) screen (\d+) (\d+)$/);
  if (w) where[w[1]] = { x: +w[2], y: +w[3], width: +w[4], height: +w[5] };
  const p = line.match(/^pref (\S+) (.*)$/);
  if (p) nativePrefs[p[1]] = p[2];
}

export const launchOptions = {
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  // Software WebGL: without it the canvas stays black on a machine without a GPU.
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
};
// A phone's screen, longer than the game's frame, at the phone's pixel density.
export const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

export const launch = () => chromium.launch(launchOptions);

export const state = (page) =>
  page.evaluate(() =>
    typeof Module !== 'undefined' && Module.calledRun && Module._talgrove_web_state
      ? Module.UTF8ToString(Module._talgrove_web_state()) : '');

export async function waitForState(page, wanted, seconds) {
  const end = Date.now() + seconds * 1000;
  let now = '';
  while (Date.now() < end) {
    now = await state(page);
    if (now === wanted) return;
    await page.waitForTimeout(100);
  }
  assert.fail(`state ${wanted} not reached in ${seconds} s; it is "${now}"`);
}

// Where the game's frame sits in the page: the canvas fills the screen and
// the frame is fitted into it, centred (CSS pixels).
export async function frameBox(page) {
  const screen = Object.values(where)[0];
  const box = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  const scale = Math.min(box.width / screen.width, box.height / screen.height);
  return {
    scale,
    left: box.left + (box.width - screen.width * scale) / 2,
    top: box.top + (box.height - screen.height * scale) / 2,
    width: screen.width * scale,
    height: screen.height * scale,
  };
}

// A touch where the native runner says the button is: its screen point
// (origin bottom left) through the letterbox into the canvas.
export async function tap(page, name) {
  const target = where[name];
  assert.ok(target, `reference.out has no place for ${name}`);
  const frame = await frameBox(page);
  await page.touchscreen.tap(frame.left + target.x * frame.scale, frame.top + (target.height - target.y) * frame.scale);
}

export async function exported(page) {
  return JSON.parse(await page.evaluate(() => Module.UTF8ToString(Module._talgrove_web_export())));
}

// The last committed write reached IndexedDB: nothing under way, nothing waiting.
export async function savesWritten(page) {
  await page.evaluate(() => new Promise((resolve) => {
    const started = Module.talgroveSaves || 0;
    const check = () => (!Module.talgroveSaving && (Module.talgroveSaves || 0) > started ? resolve() : setTimeout(check, 50));
    // One more flush after everything so far, then wait for it.
    Module._talgrove_web_flush();
    check();
  }));
}

// The share of one CPU the page's main thread used over `ms` (the browser's
// own task durations), and the frames the game ran and drew meanwhile.
export async function pageLoad(page, ms) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const metrics = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const frames = () => page.evaluate(() => [Module._talgrove_web_frames(0), Module._talgrove_web_frames(1)]);
  const [m0, f0] = [await metrics(), await frames()];
  await page.waitForTimeout(ms);
  const [m1, f1] = [await metrics(), await frames()];
  await cdp.detach();
  return {
    cpu: (m1.TaskDuration - m0.TaskDuration) / (m1.Timestamp - m0.Timestamp),
    frames: f1[0] - f0[0],
    drawn: f1[1] - f0[1],
  };
}
