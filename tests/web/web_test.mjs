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
import { crop, decodePng, differingShare } from './png.mjs';
import * as game from './game.mjs';
import { url, referenceDir, nativePrefs } from './game.mjs';

const references = Object.fromEntries(
  ['base', 'battle', 'pause'].map((name) => [name, decodePng(readFileSync(join(referenceDir, `${name}.png`)))]));

let browser, page;
const log = [];
const pageErrors = [];

before(async () => {
  browser = await game.launch();
  const context = await browser.newContext(game.phone);
  // The phone's vibration motor, as the page asks for it.
  await context.addInitScript(() => {
    window.talgroveVibrations = [];
    navigator.vibrate = (pattern) => {
      window.talgroveVibrations.push(pattern);
      return true;
    };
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

const state = () => game.state(page);
const waitForState = (wanted, seconds) => game.waitForState(page, wanted, seconds);
const frameBox = () => game.frameBox(page);
const tap = (name) => game.tap(page, name);
const exported = () => game.exported(page);
const savesWritten = () => game.savesWritten(page);
const vibrations = () => page.evaluate(() => window.talgroveVibrations.length);

// A screen that does not change is not drawn, and the game's loop slows
// down: well under one per cent of a core for the page.
async function expectStill(name) {
  // The loop slows after half a second of unchanged frames.
  await page.waitForTimeout(1500);
  const load = await game.pageLoad(page, 5000);
  console.log(`  ${name}: ${(100 * load.cpu).toFixed(2)}% of a core, ${load.frames} frames run, ${load.drawn} drawn in 5 s`);
  assert.equal(load.drawn, 0, `${name}: frames drawn on a still screen`);
  assert.ok(load.frames <= 30, `${name}: ${load.frames} frames run in 5 s on a still screen`);
  assert.ok(load.cpu < 0.01, `${name}: the page took ${(100 * load.cpu).toFixed(2)}% of a core`);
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
  // The game covers the loading screen, and the export link is for developers only.
  assert.equal(await page.evaluate(() => document.elementFromPoint(195, 422).id), 'canvas');
  assert.equal(await page.isVisible('#export'), false);
});

test('a tap on BATTLE starts the battle, and the sound and a vibration with it', async () => {
  await tap('startGameButton');
  await waitForState('Game', 10);
  assert.deepEqual(await page.evaluate(() => window.talgroveVibrations), [15], 'the battle button\'s light impact');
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

test('a paused battle draws nothing and costs under 1% of a core', async () => {
  await page.evaluate(() => history.back());
  await waitForState('Game paused', 10);
  try {
    await expectStill('paused battle');
  } finally {
    await page.keyboard.press('Escape');
    await waitForState('Game', 10);
  }
});

test('the page going to the background pauses the battle', async () => {
  await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
  await waitForState('Game paused', 10);
  await page.keyboard.press('Escape');
  await waitForState('Game', 10);
  await page.evaluate(() => window.dispatchEvent(new FocusEvent('focus')));
});

test('the first level is won by taps alone, each buy and the victory vibrating', async () => {
  const work = () => page.evaluate(() => [Module._talgrove_web_frames(0), Module._talgrove_web_frames(2)]);
  const [frames, ms] = await work();
  const end = Date.now() + 300 * 1000;
  let now = await state();
  while (now !== 'Victory' && Date.now() < end) {
    if (now === 'Game') await tap('unit1Button');
    await page.waitForTimeout(400);
    now = await state();
  }
  assert.equal(now, 'Victory');
  const [framesAfter, msAfter] = await work();
  console.log(`  the battle: ${framesAfter - frames} frames, ${((msAfter - ms) / (framesAfter - frames)).toFixed(2)} ms each to tick and draw`);
  // A light impact for the battle button and each unit bought, a medium one for the victory screen.
  const played = await page.evaluate(() => window.talgroveVibrations);
  assert.ok(played.filter((ms) => ms === 15).length >= 2, JSON.stringify(played));
  assert.equal(played.at(-1), 30, JSON.stringify(played));
});

test('the reward is claimed', async () => {
  // The claim button shows once the result screen has come in.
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

test('vibration switched off in the pause panel stays off', async () => {
  // A fresh phone: the switch starts on.
  const context = await browser.newContext(game.phone);
  await context.addInitScript(() => {
    window.talgroveVibrations = [];
    navigator.vibrate = (pattern) => window.talgroveVibrations.push(pattern) > 0;
  });
  const other = await context.newPage();
  try {
    await other.goto(url);
    await game.waitForState(other, 'GameField', 90);
    await game.tap(other, 'startGameButton');
    await game.waitForState(other, 'Game', 10);
    await other.keyboard.press('Escape');
    await game.waitForState(other, 'Game paused', 10);
    await game.tap(other, 'vibrationButton');
    await other.waitForTimeout(300);
    assert.equal((await game.exported(other)).prefs.vibration, 0);
    await other.keyboard.press('Escape');
    await game.waitForState(other, 'Game', 10);
    const before = await other.evaluate(() => window.talgroveVibrations.length);
    assert.equal(before, 1, 'the battle button, with the switch still on');
    // As long as the first buys take in the other test, with the switch on.
    for (let i = 0; i < 15; ++i) {
      await game.tap(other, 'unit1Button');
      await other.waitForTimeout(400);
    }
    assert.equal(await game.state(other), 'Game');
    assert.equal(await other.evaluate(() => window.talgroveVibrations.length), before, 'a vibration with the switch off');
  } finally {
    await context.close();
  }
});

test('the page ran without a script error', () => {
  assert.deepEqual(pageErrors, []);
});
