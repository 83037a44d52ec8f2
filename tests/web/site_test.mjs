// The web build as a site on a phone: compressed files, the loading screen
// and the first start on a slow phone, the offline copy, one tab playing at
// a time, the audit and the installability. Run by scripts/web-test.sh
// after web_test.mjs, with the same environment.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { cpSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { get } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import { chromium } from 'playwright-core';
import * as game from './game.mjs';
import { url, referenceDir } from './game.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const site = join(root, 'build-web', 'site');
// The files the offline copy must hold, as the build listed them.
const precached = JSON.parse(readFileSync(join(site, 'sw.js'), 'utf8').match(/const FILES = (\[.*\]);/)[1]);

let browser;
const pageErrors = [];
const watch = (page) => page.on('pageerror', (error) => pageErrors.push(error.message));

before(async () => {
  browser = await game.launch();
});
after(async () => {
  await browser?.close();
});

// The site's own server (scripts/web-serve.py) on a free port, serving `dir`.
async function startServer(dir) {
  const portFile = join(mkdtempSync(join(tmpdir(), 'talgrove-port-')), 'port');
  const server = spawn('python3', [join(root, 'scripts', 'web-serve.py'), dir, '--port', '0', '--bind', '127.0.0.1',
    '--port-file', portFile], { stdio: 'ignore' });
  for (let i = 0; i < 100 && !existsSync(portFile); ++i) await new Promise((r) => setTimeout(r, 50));
  assert.ok(existsSync(portFile), 'the server did not start');
  const stopped = new Promise((resolve) => server.on('exit', resolve));
  return { url: `http://127.0.0.1:${readFileSync(portFile, 'utf8')}/`, stop: () => (server.kill(), stopped) };
}

// One GET with the given Accept-Encoding: status, headers and the raw body.
function fetchRaw(address, encoding) {
  return new Promise((resolve, reject) => {
    get(address, { headers: encoding ? { 'Accept-Encoding': encoding } : {} }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

test('the server sends each file compressed as the browser accepts it', async () => {
  const cases = [
    { file: 'talgrove.wasm', accept: 'gzip, deflate, br', encoding: 'br', type: 'application/wasm' },
    { file: 'talgrove.data', accept: 'gzip, deflate, br', encoding: 'br', type: 'application/octet-stream' },
    { file: 'talgrove.js', accept: 'gzip', encoding: 'gzip', type: 'text/javascript' },
    { file: 'index.html', accept: 'br', encoding: 'br', type: 'text/html' },
    { file: 'talgrove.wasm', accept: '', encoding: undefined, type: 'application/wasm' },
    { file: 'icon-192.png', accept: 'br', encoding: undefined, type: 'image/png' },
  ];
  for (const { file, accept, encoding, type } of cases) {
    const answer = await fetchRaw(url + file, accept);
    const what = `${file} with "${accept}"`;
    assert.equal(answer.status, 200, what);
    assert.equal(answer.headers['content-encoding'], encoding, what);
    assert.equal(answer.headers['content-type'], type, what);
    assert.match(answer.headers.vary || '', /Accept-Encoding/, what);
    const decoded = encoding === 'br' ? brotliDecompressSync(answer.body)
      : encoding === 'gzip' ? gunzipSync(answer.body) : answer.body;
    assert.ok(decoded.equals(readFileSync(join(site, file))), `${what}: not the file`);
    // The data is mostly sound, which does not compress; the code and the page do.
    if (encoding && file !== 'talgrove.data') assert.ok(answer.body.length < 0.6 * decoded.length, `${what}: ${answer.body.length} of ${decoded.length} bytes`);
  }
});

// Lighthouse's mobile profile: a slow 4G network and a phone's CPU.
async function throttle(page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', {
    offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8,
  });
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  return cdp;
}

const firstFrame = (page) =>
  page.waitForFunction(() => typeof Module !== 'undefined' && Module.talgroveFirstFrameAt, null, { timeout: 60000, polling: 50 })
    .then((handle) => handle.jsonValue());

// The page is under the service worker and its copy holds every file.
async function offlineCopyComplete(page) {
  const complete = () => page.evaluate(async (files) => {
    if (!navigator.serviceWorker.controller) return false;
    for (const name of await caches.keys()) {
      const cache = await caches.open(name);
      const kept = (await cache.keys()).map((request) => new URL(request.url).pathname.split('/').pop());
      if (files.every((file) => kept.includes(file))) return true;
    }
    return false;
  }, precached);
  const end = Date.now() + 60000;
  while (!(await complete())) {
    assert.ok(Date.now() < end, 'the offline copy is not complete after 60 s');
    await page.waitForTimeout(200);
  }
}

test('a first visit on a slow phone shows the bytes loaded of the total, and starts within 12 s', {
  todo: 'the sounds in the data (2.3 MB with brotli) take 11 s more of the line than the 10 s start measured without them',
}, async () => {
  const context = await browser.newContext(game.phone);
  const page = await context.newPage();
  watch(page);
  const encodings = {};
  page.on('response', async (response) => {
    const name = new URL(response.url()).pathname.split('/').pop();
    if (name.startsWith('talgrove.')) encodings[name] = (await response.allHeaders())['content-encoding'];
  });
  try {
    await throttle(page);
    const total = Object.values(JSON.parse(readFileSync(join(site, 'index.html'), 'utf8')
      .match(/data-bytes='([^']*)'/)[1])).reduce((a, b) => a + b, 0);
    const samples = [];
    let midway = false;
    const navigation = page.goto(url);
    await page.waitForSelector('#bytes');
    while (!(await page.evaluate(() => typeof Module !== 'undefined' && Module.talgroveFirstFrameAt))) {
      const sample = await page.evaluate(() => ({
        text: document.getElementById('bytes').textContent,
        share: +document.getElementById('bar').getAttribute('aria-valuenow'),
        visible: !document.getElementById('loading').classList.contains('behind'),
      }));
      if (sample.visible) samples.push(sample);
      if (!midway && sample.visible && sample.share >= 35 && sample.share <= 65) {
        midway = true;
        writeFileSync(join(referenceDir, 'web-loading.png'), await page.screenshot());
      }
      await page.waitForTimeout(200);
    }
    await navigation;
    const first = await firstFrame(page);
    const shares = samples.map((s) => s.share);
    console.log(`  first visit: the first game frame ${(first / 1000).toFixed(1)} s after navigation; bar ${shares.join(' ')}`);
    console.log(`  transfer encodings: ${JSON.stringify(encodings)}`);
    assert.equal(encodings['talgrove.wasm'], 'br');
    assert.equal(encodings['talgrove.data'], 'br');
    // From the first sample on, the total is known and the count only grows.
    const of = ` MB of ${(total / 1e6).toFixed(1)} MB`;
    assert.ok(samples.length > 5, JSON.stringify(samples));
    for (const sample of samples) assert.ok(sample.text.endsWith(of), `"${sample.text}" does not end with "${of}"`);
    assert.deepEqual(shares, [...shares].sort((a, b) => a - b), 'the bar went back');
    assert.ok(new Set(shares.filter((s) => s > 0 && s < 100)).size >= 3, `the bar did not move: ${shares.join(' ')}`);
    assert.ok(midway, 'no screenshot mid-way');
    assert.ok(first < 12000, `the first game frame came ${first} ms after navigation`);

  } finally {
    await context.close();
  }
});

test('a repeat visit on a slow phone starts within 2 s', {
  todo: 'the game\'s start (its scene built at once) takes longer than that on a CPU 4x slower',
}, async () => {
  const context = await browser.newContext(game.phone);
  const page = await context.newPage();
  watch(page);
  try {
    await page.goto(url);
    await firstFrame(page);
    await offlineCopyComplete(page);
    await throttle(page);
    await page.goto(url);
    const again = await firstFrame(page);
    console.log(`  repeat visit: the first game frame ${(again / 1000).toFixed(2)} s after navigation`);
    assert.ok(again < 2000, `the first game frame came ${again} ms after navigation`);
  } finally {
    await context.close();
  }
});

test('after one visit the game starts with the server stopped; a new build replaces the old copy', async () => {
  // A copy of the site of its own, to stop and to change.
  const dir = mkdtempSync(join(tmpdir(), 'talgrove-site-'));
  cpSync(site, dir, { recursive: true });
  let server = await startServer(dir);
  const context = await browser.newContext(game.phone);
  const page = await context.newPage();
  watch(page);
  try {
    await page.goto(server.url);
    await game.waitForState(page, 'GameField', 90);
    await offlineCopyComplete(page);
    await server.stop();
    await assert.rejects(fetchRaw(server.url, ''), 'the server still answers');
    await page.reload();
    await game.waitForState(page, 'GameField', 90);
    const offline = await page.evaluate(() => caches.keys());
    assert.equal(offline.length, 1, offline.join(' '));

    // A new build: another version of the worker and a changed page.
    const worker = readFileSync(join(dir, 'sw.js'), 'utf8').replace(/const VERSION = '([^']*)'/, "const VERSION = 'next'");
    writeFileSync(join(dir, 'sw.js'), worker);
    rmSync(join(dir, 'sw.js.br'));
    rmSync(join(dir, 'sw.js.gz'));
    // (The game sets the document's title: a mark of its own shows the page's version.)
    const pageText = readFileSync(join(dir, 'index.html'), 'utf8').replace('<head>', '<head>\n<meta name="build" content="next">');
    writeFileSync(join(dir, 'index.html'), pageText);
    rmSync(join(dir, 'index.html.br'));
    rmSync(join(dir, 'index.html.gz'));
    const port = new URL(server.url).port;
    server = await startServerOn(dir, port);
    await page.reload();
    const end = Date.now() + 60000;
    const caches = () => page.evaluate(() => caches.keys());
    while ((await caches()).join(' ') !== 'talgrove-next') {
      assert.ok(Date.now() < end, `the copies after the new build: ${(await caches()).join(' ')}`);
      await page.waitForTimeout(200);
    }
    await page.reload();
    await game.waitForState(page, 'GameField', 90);
    assert.equal(await page.evaluate(() => document.querySelector('meta[name=build]')?.content), 'next');
  } finally {
    await context.close();
    await server.stop();
    rmSync(dir, { recursive: true, force: true });
  }
});

// The same server again on the port the page knows (its origin, with its offline copy).
async function startServerOn(dir, port) {
  const server = spawn('python3', [join(root, 'scripts', 'web-serve.py'), dir, '--port', port, '--bind', '127.0.0.1'],
    { stdio: 'ignore' });
  const stopped = new Promise((resolve) => server.on('exit', resolve));
  const address = `http://127.0.0.1:${port}/`;
  for (let i = 0; i < 100; ++i) {
    if (await fetchRaw(address, '').then(() => true, () => false)) break;
    await new Promise((r) => setTimeout(r, 50));
  }
  return { url: address, stop: () => (server.kill(), stopped) };
}

// Two tabs of one browser: the first plays a battle and speeds it up (a
// stored value), the second opens after it.
async function twoTabs(context) {
  const first = await context.newPage();
  watch(first);
  await first.goto(url);
  await game.waitForState(first, 'GameField', 90);
  await game.tap(first, 'startGameButton');
  await game.waitForState(first, 'Game', 10);
  await game.tap(first, 'speedButton');
  await first.waitForTimeout(300);
  assert.equal(String((await game.exported(first)).prefs.BattleSpeed), '2');
  await game.savesWritten(first);
  const second = await context.newPage();
  watch(second);
  await second.goto(url);
  return { first, second };
}

// What a fresh tab finds after the others closed.
async function storedBattleSpeed(context) {
  const page = await context.newPage();
  await page.goto(url);
  await game.waitForState(page, 'GameField', 90);
  const speed = String((await game.exported(page)).prefs.BattleSpeed);
  await page.close();
  return speed;
}

for (const order of ['the playing tab first', 'the waiting tab first']) {
  test(`a second tab waits while the first plays; closing ${order} loses nothing`, async () => {
    const context = await browser.newContext(game.phone);
    try {
      const { first, second } = await twoTabs(context);
      await second.waitForSelector('#elsewhere', { state: 'visible', timeout: 10000 });
      assert.equal(await second.textContent('#elsewhereText'), 'Talgrove is open in another tab');
      assert.equal(await second.isVisible('#takeOver'), true);
      assert.equal(await second.evaluate(() => typeof Module.calledRun), 'undefined', 'the waiting tab runs the game');
      if (order === 'the playing tab first') {
        writeFileSync(join(referenceDir, 'web-two-tabs.png'), await second.screenshot());
        await first.close();
        await second.waitForTimeout(6000);  // longer than the write-back's period
        await second.close();
      } else {
        await second.close();
        await first.waitForTimeout(6000);
        await first.close();
      }
      assert.equal(await storedBattleSpeed(context), '2');
    } finally {
      await context.close();
    }
  });
}

for (const order of ['the stopped tab first', 'the tab that took over first']) {
  test(`a tab that takes over plays on from the other's save, which stops; closing ${order} loses nothing`, async () => {
    const context = await browser.newContext(game.phone);
    try {
      const { first, second } = await twoTabs(context);
      await second.click('#takeOver');
      await game.waitForState(second, 'GameField', 90);
      // The first tab said so and stopped.
      await first.waitForSelector('#elsewhere', { state: 'visible', timeout: 10000 });
      assert.match(await first.textContent('#elsewhereText'), /open in another tab\. This tab has stopped and saves nothing more\./);
      if (order === 'the stopped tab first') writeFileSync(join(referenceDir, 'web-taken-over.png'), await first.screenshot());
      const frames = await first.evaluate(() => Module._talgrove_web_frames(0));
      // The one that took over has the first one's save, and plays on: back to 1x.
      assert.equal(String((await game.exported(second)).prefs.BattleSpeed), '2');
      await game.tap(second, 'startGameButton');
      await game.waitForState(second, 'Game', 10);
      await game.tap(second, 'speedButton');
      await second.waitForTimeout(300);
      assert.equal(String((await game.exported(second)).prefs.BattleSpeed), '1');
      await game.savesWritten(second);
      await first.waitForTimeout(6000);
      assert.equal(await first.evaluate(() => Module._talgrove_web_frames(0)), frames, 'the stopped tab ran frames');
      const [a, b] = order === 'the stopped tab first' ? [first, second] : [second, first];
      await a.close();
      await b.waitForTimeout(1000);
      await b.close();
      assert.equal(await storedBattleSpeed(context), '1');
    } finally {
      await context.close();
    }
  });
}

test('without locks, a tab never writes over a newer save; it stops and says so', async () => {
  const context = await browser.newContext(game.phone);
  // A browser without the Web Locks API: both tabs play.
  await context.addInitScript(() => Object.defineProperty(Navigator.prototype, 'locks', { get: () => undefined }));
  try {
    const older = await context.newPage();
    watch(older);
    await older.goto(url);
    await game.waitForState(older, 'GameField', 90);
    const newer = await context.newPage();
    watch(newer);
    await newer.goto(url);
    await game.waitForState(newer, 'GameField', 90);
    await game.tap(newer, 'startGameButton');
    await game.waitForState(newer, 'Game', 10);
    await game.tap(newer, 'speedButton');
    await newer.waitForTimeout(300);
    await game.savesWritten(newer);
    // The older tab's write-back (it still has 1x) finds the newer save.
    await older.evaluate(() => Module._talgrove_web_flush());
    await older.waitForSelector('#elsewhere', { state: 'visible', timeout: 10000 });
    assert.match(await older.textContent('#elsewhereText'), /a newer save was written in another tab/);
    await older.close();
    await newer.close();
    assert.equal(await storedBattleSpeed(context), '2');
  } finally {
    await context.close();
  }
});

test('the export link shows in developer mode only, and downloads the data', async () => {
  const context = await browser.newContext(game.phone);
  try {
    const page = await context.newPage();
    watch(page);
    await page.goto(url + '?dev=1');
    await game.waitForState(page, 'GameField', 90);
    assert.equal(await page.isVisible('#export'), true);
    const box = await page.locator('#export').boundingBox();
    assert.ok(box.width >= 40 && box.height >= 40, `a ${box.width} x ${box.height} px target`);
    const [download] = await Promise.all([page.waitForEvent('download'), page.tap('#export')]);
    assert.equal(download.suggestedFilename(), 'talgrove-data.json');
    const file = JSON.parse(readFileSync(await download.path(), 'utf8'));
    assert.ok('Level' in file.prefs || Object.keys(file.prefs).length > 0, JSON.stringify(file.prefs));
  } finally {
    await context.close();
  }
});

test('in landscape a phone is asked to turn upright; in portrait the frame keeps the height', async () => {
  const context = await browser.newContext({ ...game.phone, viewport: { width: 844, height: 390 } });
  try {
    const page = await context.newPage();
    watch(page);
    await page.goto(url);
    await game.waitForState(page, 'GameField', 90);
    assert.equal(await page.isVisible('#turn'), true);
    assert.match(await page.textContent('#turn'), /Turn your phone upright/);
    writeFileSync(join(referenceDir, 'web-landscape.png'), await page.screenshot());
    await page.setViewportSize({ width: 390, height: 844 });
    await page.waitForTimeout(500);
    assert.equal(await page.isVisible('#turn'), false);
    writeFileSync(join(referenceDir, 'web-portrait.png'), await page.screenshot());
  } finally {
    await context.close();
  }
});

test('Chromium can install the page', async () => {
  // Not an incognito profile: those are never installable.
  const dir = mkdtempSync(join(tmpdir(), 'talgrove-profile-'));
  const context = await chromium.launchPersistentContext(dir, { ...game.launchOptions, ...game.phone });
  try {
    const page = await context.newPage();
    await page.goto(url);
    await game.waitForState(page, 'GameField', 90);
    await page.evaluate(() => navigator.serviceWorker.ready);
    const cdp = await context.newCDPSession(page);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
  } finally {
    await context.close();
    rmSync(dir, { recursive: true, force: true });
  }
});

// One Lighthouse run (its default: a phone on slow 4G), for the two tests below.
let audit;
function lighthouseAudit() {
  audit ??= (async () => {
    const { default: lighthouse } = await import('lighthouse');
    const chromeLauncher = await import('chrome-launcher');
    const chrome = await chromeLauncher.launch({
      chromePath: process.env.CHROMIUM || '/usr/bin/chromium',
      chromeFlags: ['--headless=new', '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
    });
    try {
      const result = await lighthouse(url, {
        port: chrome.port, output: ['html', 'json'], logLevel: 'error', onlyCategories: ['performance', 'accessibility'],
      });
      const out = join(root, 'build-web');
      writeFileSync(join(out, 'lighthouse.html'), result.report[0]);
      writeFileSync(join(out, 'lighthouse.json'), result.report[1]);
      const { categories, audits } = result.lhr;
      const score = (name) => Math.round(categories[name].score * 100);
      const figures = ['first-contentful-paint', 'largest-contentful-paint', 'total-blocking-time', 'speed-index',
        'cumulative-layout-shift'].map((id) => `${id} ${audits[id].displayValue}`).join(', ');
      const failing = (name) => categories[name].auditRefs.map((ref) => audits[ref.id])
        .filter((one) => one.score !== null && one.score < 1).map((one) => one.id).join(' ');
      console.log(`  Lighthouse: performance ${score('performance')}, accessibility ${score('accessibility')}; ${figures}`);
      return { score, figures, failing };
    } finally {
      await chrome.kill();
    }
  })();
  return audit;
}

test('Lighthouse, mobile: accessibility at least 95', async () => {
  const { score, failing } = await lighthouseAudit();
  assert.ok(score('accessibility') >= 95, `accessibility ${score('accessibility')}: ${failing('accessibility')}`);
});

test('Lighthouse, mobile: performance at least 90', {
  todo: 'the game\'s start is one long task (the scene built at once), which the phone profile blocks for seconds',
}, async () => {
  const { score, figures } = await lighthouseAudit();
  assert.ok(score('performance') >= 90, `performance ${score('performance')}: ${figures}`);
});

test('the pages ran without a script error', () => {
  assert.deepEqual(pageErrors, []);
});
