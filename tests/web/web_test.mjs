// The web build played in headless Chromium as a phone would: a portrait
// touch screen. Run by scripts/web-test.sh, which serves the page and plays
// reference.script natively first; its output (where to tap, the stored
// values it ended with) and screenshots are what the page is held to.
//   TALGROVE_WEB_URL        the served page
//   TALGROVE_WEB_REFERENCE  folder with reference.out and the native screenshots
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { crop, decodePng, differingShare } from './png.mjs';

const url = process.env.TALGROVE_WEB_URL;
const referenceDir = process.env.TALGROVE_WEB_REFERENCE;
assert.ok(url && referenceDir, 'TALGROVE_WEB_URL and TALGROVE_WEB_REFERENCE are needed');

// "where NAME X Y screen W H" and "pref KEY VALUE" lines of the native run.
const where = {};
const nativePrefs = {};
for (const line of readFileSync(join(referenceDir, 'reference.out'), 'utf8').split('\n')) {
  const w = line.match(/^where (\S+) (\S+) (\S+) screen (\d+) (\d+)$/);
  if (w) where[w[1]] = { x: +w[2], y: +w[3], width: +w[4], height: +w[5] };
  const p = line.match(/^pref (\S+) (.*)$/);
  if (p) nativePrefs[p[1]] = p[2];
}
const references = Object.fromEntries(
  ['base', 'battle', 'pause'].map((name) => [name, decodePng(readFileSync(join(referenceDir, `${name}.png`)))]));

let browser, page;
const log = [];
const pageErrors = [];

before(async () => {
  browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    // Software WebGL: without it the canvas stays black on a machine without a GPU.
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
  });
  // A phone's screen, longer than the game's frame: it is letterboxed, and
  // drawn at the phone's pixel density.
  const context = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  });
  page = await context.newPage();
  page.on('console', (message) => log.push(`${message.type()}: ${message.text()}`));
  page.on('pageerror', (error) => {
    log.push(`page error: ${error.message}`);
    pageErrors.push(error.message);
  });
});

after(async () => {
  if (log.length) console.log(log.slice(-40).join('\n'));
  await browser?.close();
});

const state = () =>
  page.evaluate(() =>
    typeof Module !== 'undefined' && Module.calledRun ? Module.UTF8ToString(Module._talgrove_web_state()) : '');

async function waitForState(wanted, seconds) {
  const end = Date.now() + seconds * 1000;
  let now = '';
  while (Date.now() < end) {
    now = await state();
    if (now === wanted) return;
    await page.waitForTimeout(100);
  }
  assert.fail(`state ${wanted} not reached in ${seconds} s; it is "${now}"`);
}

// Where the game's frame sits in the page: the canvas fills the screen and
// the frame is fitted into it, centred (CSS pixels).
async function frameBox() {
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
async function tap(name) {
  const target = where[name];
  assert.ok(target, `reference.out has no place for ${name}`);
  const frame = await frameBox();
  await page.touchscreen.tap(frame.left + target.x * frame.scale, frame.top + (target.height - target.y) * frame.scale);
}

// The page's screen is the reference screen `name` by regions, and nearer to
// it than to any other reference.
async function expectLooksLike(name) {
  const png = await page.screenshot();
  // Kept beside the references for a look when this fails.
  writeFileSync(join(referenceDir, `web-${name}.png`), png);
  // The frame inside the letterbox, in device pixels.
  const frame = await frameBox();
  const ratio = await page.evaluate(() => window.devicePixelRatio);
  const shot = crop(decodePng(png), frame.left * ratio, frame.top * ratio, frame.width * ratio, frame.height * ratio);
  const shares = Object.fromEntries(
    Object.entries(references).map(([other, image]) => [other, differingShare(shot, image)]));
  const report = JSON.stringify(shares);
  console.log(`  ${name}: share of differing regions against each reference ${report}`);
  assert.ok(shares[name] < 0.2, `the page differs from ${name}.png in too many regions: ${report}`);
  for (const [other, share] of Object.entries(shares))
    if (other !== name) assert.ok(shares[name] < share, `the page looks more like ${other}.png: ${report}`);
}

async function exported() {
  return JSON.parse(await page.evaluate(() => Module.UTF8ToString(Module._talgrove_web_export())));
}

async function savesWritten() {
  // The last committed write reached IndexedDB: nothing under way, nothing waiting.
  await page.evaluate(() => new Promise((resolve) => {
    const started = Module.talgroveSaves || 0;
    const check = () => (!Module.talgroveSaving && (Module.talgroveSaves || 0) > started ? resolve() : setTimeout(check, 50));
    // One more flush after everything so far, then wait for it.
    Module._talgrove_web_flush();
    check();
  }));
}

test('the page starts on the base screen, the portrait frame filling the screen', async () => {
  await page.goto(url);
  await waitForState('GameField', 90);
  await page.waitForTimeout(1000);
  await expectLooksLike('base');
  // Drawn at the phone's pixels, not stretched from fewer.
  const canvas = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return { width: c.width, height: c.height, css: c.clientWidth, ratio: window.devicePixelRatio };
  });
  assert.equal(canvas.width, Math.round(canvas.css * canvas.ratio), JSON.stringify(canvas));
  // The bars beside the frame are the letterbox's black.
  const png = decodePng(await page.screenshot());
  const bar = crop(png, 0, 0, png.width, 20);
  assert.ok(bar.pixels.every((v, i) => i % 4 === 3 || v < 16), 'the bar above the frame is not black');
  const manifest = await page.evaluate(async () => (await fetch('manifest.webmanifest')).json());
  assert.equal(manifest.orientation, 'portrait');
  assert.ok(manifest.icons.some((icon) => icon.sizes === '512x512'));
});

test('a tap on BATTLE starts the battle, and the sound with it', async () => {
  await tap('startGameButton');
  await waitForState('Game', 10);
  await page.waitForTimeout(1000);
  await expectLooksLike('battle');
  // The sound runs once touched (browsers hold it until then), and the game feeds it.
  const audio = await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
  assert.equal(audio, 'running');
});

// What the game plays now ("music NAME VOLUME" / "effect NAME VOLUME" lines)
// and the loudest sample of SDL's audio output over the last moment.
const sounds = () =>
  page.evaluate(() => Module.UTF8ToString(Module._talgrove_web_sounds()).split('\n').filter(Boolean)
    .map((line) => { const [kind, name, volume] = line.split(' '); return { kind, name, volume: +volume }; }));
const outputLevel = () =>
  page.evaluate(() => {
    const probe = window.talgroveProbe;
    if (!probe) return 0;
    const samples = new Float32Array(probe.fftSize);
    probe.getFloatTimeDomainData(samples);
    return samples.reduce((top, s) => Math.max(top, Math.abs(s)), 0);
  });

test('after the first touch the music plays and a tap sounds its effect, heard at the output', async () => {
  // A probe on the node SDL feeds the speakers through.
  const probed = await page.evaluate(() => {
    const context = Module.SDL2 && Module.SDL2.audioContext;
    const node = Module.SDL2 && Module.SDL2.audio && Module.SDL2.audio.scriptProcessorNode;
    if (!context || !node) return false;
    window.talgroveProbe = context.createAnalyser();
    window.talgroveProbe.fftSize = 2048;
    node.connect(window.talgroveProbe);
    // Pulled by the speakers through a silent gain, so the probe runs.
    const silent = context.createGain();
    silent.gain.value = 0;
    window.talgroveProbe.connect(silent);
    silent.connect(context.destination);
    return true;
  });
  assert.ok(probed, "SDL's audio output is not there to listen to");
  await tap('unit1Button');  // bought or refused: either has its sound
  const end = Date.now() + 3000;
  let music, effect, level = 0, now = [];
  while (Date.now() < end && !(music && effect && level > 0.01)) {
    now = await sounds();
    music ||= now.find((s) => s.kind === 'music' && s.volume > 0);
    effect ||= now.find((s) => s.kind === 'effect' && s.volume > 0);
    level = Math.max(level, await outputLevel());
    await page.waitForTimeout(50);
  }
  assert.ok(music, `no music sounds: ${JSON.stringify(now)}`);
  assert.equal(music.name, 'music_battle');
  assert.ok(effect, `no effect sounded after the tap: ${JSON.stringify(now)}`);
  assert.ok(level > 0.01, `the audio output stays silent (loudest sample ${level})`);
  console.log(`  heard: ${music.name} and ${effect.name}, loudest output sample ${level.toFixed(3)}`);
});

test("the browser's back gesture opens the pause panel, Escape closes it", async () => {
  await page.evaluate(() => history.back());
  await waitForState('Game paused', 10);
  await page.waitForTimeout(300);
  await expectLooksLike('pause');
  await page.keyboard.press('Escape');
  await waitForState('Game', 10);
});

test('the page going to the background pauses the battle', async () => {
  await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
  await waitForState('Game paused', 10);
  await page.keyboard.press('Escape');
  await waitForState('Game', 10);
  await page.evaluate(() => window.dispatchEvent(new FocusEvent('focus')));
});

test('the first level is won by taps alone, and its reward claimed', async () => {
  const end = Date.now() + 300 * 1000;
  let now = await state();
  while (now !== 'Victory' && Date.now() < end) {
    if (now === 'Game') await tap('unit1Button');
    await page.waitForTimeout(400);
    now = await state();
  }
  assert.equal(now, 'Victory');
  await page.waitForTimeout(1500);
  await tap('claimButton');
  await waitForState('GameField', 30);
  const prefs = (await exported()).prefs;
  assert.equal(String(prefs.Level), nativePrefs.Level);
});

test('a reload keeps the level and the wallets', async () => {
  await savesWritten();
  const before = await exported();
  await page.reload();
  await waitForState('GameField', 90);
  const after = await exported();
  for (const key of ['Level', 'coinsSave', 'hardCurrencySave']) {
    assert.equal(String(after.prefs[key]), nativePrefs[key], `${key} after the reload, against the native run`);
  }
  assert.deepEqual(after.prefs, before.prefs);
  // The services' files are kept with the store.
  assert.ok(Object.keys(after.files).some((file) => file.endsWith('.jsonl')), Object.keys(after.files).join(' '));
});

test('the page ran without a script error', () => {
  assert.deepEqual(pageErrors, []);
});
