// Plays the browser build in the machine's Chromium as a phone would: a portrait viewport with
// touch at twice the pixel density, the site served from 127.0.0.1 with no isolation headers.
// Prints one line per check and a total; exits 1 when any check failed.
//   node tests/web/browser.mjs SITE_DIR MODULES_DIR [PORT]
// MODULES_DIR holds puppeteer-core (.ci/jobs/web.sh installs it there); the browser is
// $CHROMIUM, else the first chromium on PATH. Screenshots go to SITE_DIR/../browser-shots/.
import { mkdirSync, readFileSync, statSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';

import { PHONE, launchPhone, openGame, serveSite } from './chromium.mjs';

const [siteArg, modulesArg, portArg] = process.argv.slice(2);
if (!siteArg || !modulesArg) {
  console.error('usage: node tests/web/browser.mjs SITE_DIR MODULES_DIR [PORT]');
  process.exit(2);
}
const site = resolve(siteArg);
const port = Number(portArg || 8614);
const shots = join(dirname(site), 'browser-shots');
mkdirSync(shots, { recursive: true });

// The budget a phone on a slow line can bear.
const WASM_GZIP_BUDGET = 2.5e6;
const DATA_BUDGET = 3.5e6;
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// ---- The game, seen through the page.
class Game {
  constructor(page) { this.page = page; }

  async open() {
    return Math.round(await openGame(this.page, `http://127.0.0.1:${port}/`));
  }

  // [x, y, active] in viewport pixels.
  async where(target) {
    const answer = await this.page.evaluate((t) => {
      const box = document.getElementById('canvas').getBoundingClientRect();
      return [Module.ccall('mindlark_web_locate', 'string', ['string'], [t]), box.left, box.top];
    }, target);
    const parts = answer[0].split(' ');
    if (parts.length !== 3 || parts.some((p) => Number.isNaN(Number(p)))) throw new Error(`${target}: ${answer[0]}`);
    return [Number(parts[0]) + answer[1], Number(parts[1]) + answer[2], parts[2] === '1'];
  }

  async until(what, test, timeout = 10_000) {
    const end = Date.now() + timeout;
    for (;;) {
      if (await test()) return;
      if (Date.now() > end) throw new Error(`waited ${timeout / 1000} s for ${what}`);
      await sleep(50);
    }
  }

  // Waits for the object to be there and active: a puzzle loads a moment after it is asked for.
  async active(target, timeout) {
    let last = '';
    await this.until(`${target} to show`, async () => {
      try {
        return (await this.where(target))[2];
      } catch (err) {
        last = err.message;
        return false;
      }
    }, timeout).catch((err) => { throw new Error(last ? `${err.message} (${last})` : err.message); });
  }

  async tap(target) {
    const [x, y, active] = await this.where(target);
    if (!active) throw new Error(`${target} is not showing, so it cannot be tapped`);
    await this.page.touchscreen.tap(x, y);
  }

  async drag(from, to, ms = 400) {
    const [x0, y0] = await this.where(from);
    const [x1, y1] = await this.where(to);
    const steps = 12;
    await this.page.touchscreen.touchStart(x0, y0);
    for (let i = 1; i <= steps; i++) {
      await sleep(ms / steps);
      await this.page.touchscreen.touchMove(x0 + ((x1 - x0) * i) / steps, y0 + ((y1 - y0) * i) / steps);
    }
    await this.page.touchscreen.touchEnd();
  }

  // The game's log in the data folder, as the browser's storage will keep it.
  log() {
    return this.page.evaluate(() => {
      try { return FS.readFile('/data/mindlark.log', { encoding: 'utf8' }); } catch { return ''; }
    });
  }

  focused() { return this.page.evaluate(() => document.activeElement && document.activeElement.id); }

  shot(name) { return this.page.screenshot({ path: join(shots, `${name}.png`) }); }
}

// ---- The checks, in order: each leaves the game where the next one starts.
const checks = [];
const check = (name, run) => checks.push({ name, run });

check('size budget', async () => {
  const wasm = gzipSync(readFileSync(join(site, 'mindlark.wasm')), { level: 9 }).length;
  const data = statSync(join(site, 'mindlark.data')).size;
  const sizes = `wasm ${(wasm / 1e6).toFixed(2)} MB gzipped, data ${(data / 1e6).toFixed(2)} MB`;
  if (wasm > WASM_GZIP_BUDGET || data > DATA_BUDGET) throw new Error(`${sizes}: over 2.5 MB and 3.5 MB`);
  return sizes;
});

check('first frame', async (game) => {
  const ms = await game.open();
  await game.shot('first-frame');
  return `${ms} ms to the first frame`;
});

check('fills the viewport at the screen density, and follows rotation', async (game) => {
  const size = () => game.page.evaluate(() => {
    const c = document.getElementById('canvas');
    return [c.width, c.height, c.clientWidth, c.clientHeight, innerWidth, innerHeight, devicePixelRatio];
  });
  const fits = ([w, h, cw, ch, iw, ih, dpr]) => cw === iw && ch === ih && w === Math.round(iw * dpr) && h === Math.round(ih * dpr);
  await game.until('the canvas to fill the portrait viewport', async () => fits(await size()));
  await game.page.setViewport({ ...PHONE, width: PHONE.height, height: PHONE.width, isLandscape: true });
  await game.until('the canvas to follow the rotation', async () => fits(await size()), 5000);
  await sleep(300);
  await game.shot('landscape');
  await game.page.setViewport(PHONE);
  await game.until('the canvas to turn back', async () => fits(await size()), 5000);
  const [w, h] = await size();
  return `${w}x${h} pixels`;
});

check('a tap opens the menu', async (game) => {
  await game.tap('@OnMenu');
  await game.active('@OnSoundClick');
  await sleep(600);
  await game.shot('menu');
});

check('a switch is saved to the browser storage', async (game) => {
  await game.tap('@OnSoundClick');
  await game.active('@SoundOffMarker', 3000);
  // Noted in the game's log only once the browser's storage holds it.
  await game.until('the switch to be saved', async () => (await game.log()).includes('written SoundIs=OFF'));
  await game.tap('@OnMenuPanelClose');
  await sleep(800);
});

check('the switch survives a reload', async (game) => {
  await game.open();
  await game.tap('@OnMenu');
  await game.active('@OnSoundClick');
  await sleep(800);  // the panel pops in: its buttons are where they belong once it has
  if (!(await game.where('@SoundOffMarker'))[2]) throw new Error('the sound switch is back on after the reload');
  await game.tap('@OnMenuPanelClose');
  await sleep(600);
});

// Puzzles 1 to 3 by touch, as a player reaches the first typed one.
const solvedThenNext = async (game, extra) => {
  await game.active('@Panel', 5000);
  await sleep(3500);
  if (extra) await extra();
  await game.tap('@OnNext');
  await sleep(1600);
};

check('touch plays the first puzzles', async (game) => {
  await game.active('@Digit1');
  await sleep(600);
  await game.drag('@Digit1', '410,600');
  await solvedThenNext(game);
  await game.active('@Option_Watermelon');
  await game.tap('@Option_Watermelon');
  await solvedThenNext(game);
  await game.active('@Option_Sun');
  await game.tap('@Option_Sun');
  await solvedThenNext(game, async () => {
    await game.active('@RateUs', 3000);
    await game.tap('@negativeButton');
    await sleep(500);
  });
  await game.active('@AnswerField');
});

check('typing through the hidden field solves a typed puzzle', async (game) => {
  await game.tap('@AnswerField');
  await game.until('the hidden field to take the focus', async () => (await game.focused()) === 'typing', 3000);
  await game.page.keyboard.type('84');
  await game.page.keyboard.press('Backspace');
  await sleep(200);
  await game.shot('typed');
  await game.page.keyboard.press('Enter');
  await game.active('@Panel', 5000);
  await game.until('the hidden field to let go of the focus', async () => (await game.focused()) !== 'typing', 3000);
  await sleep(1000);
  await game.shot('typed-solved');
});

check('plays offline once loaded', async (game) => {
  await game.page.evaluate(() => navigator.serviceWorker.ready);
  await game.page.setOfflineMode(true);
  try {
    await game.open();
    await game.tap('@OnMenu');
    await game.active('@OnSoundClick');
  } finally {
    await game.page.setOfflineMode(false);
  }
});

// Two tabs would each write their own copy of the data folder over the other's.
check('a second tab waits, saying the game is open in another, and plays on once that one closes', async (game) => {
  const second = await game.page.browser().newPage();
  await second.goto(`http://127.0.0.1:${port}/`, { waitUntil: 'load' });
  const status = () => second.$eval('#loading-status', (e) => e.textContent);
  await game.until('the second tab to say so', async () => (await status()).includes('open in another tab'), 10_000);
  await sleep(2000);
  if (await second.evaluate(() => window.mindlarkFirstFrameAt)) throw new Error('the second tab started the game as well');
  await second.screenshot({ path: join(shots, 'second-tab.png') });
  await game.page.close();
  game.page = second;
  await second.waitForFunction(() => window.mindlarkFirstFrameAt, { timeout: 90_000 });
  await game.tap('@OnMenu');
  await game.active('@OnSoundClick');
  await sleep(800);
  if (!(await game.where('@SoundOffMarker'))[2]) throw new Error('the first tab\'s sound switch did not reach the second');
});

async function main() {
  const server = await serveSite(site, port);
  const browser = await launchPhone(modulesArg);
  const game = new Game(await browser.newPage());
  const problems = [];
  game.page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  game.page.on('console', (m) => { if (m.type() === 'error') problems.push(`console: ${m.text()}`); });
  let passed = 0;
  let failed = 0;
  try {
    for (const { name, run } of checks) {
      try {
        const said = await run(game);
        console.log(`ok   ${name}${said ? ` (${said})` : ''}`);
        passed++;
      } catch (err) {
        console.log(`FAIL ${name}: ${err.message}`);
        await game.shot(`failed-${name.replace(/\W+/g, '-')}`).catch(() => {});
        failed++;
        break;  // the later checks start where this one should have left the game
      }
    }
  } finally {
    await browser.close();
    server.kill();
  }
  if (problems.length) console.log(`the page reported:\n  ${problems.slice(0, 20).join('\n  ')}`);
  const skipped = checks.length - passed - failed;
  console.log(`browser checks: ${passed} passed, ${failed} failed${skipped ? `, ${skipped} skipped` : ''}`);
  process.exit(failed ? 1 : 0);
}

main().catch((err) => {
  console.error(`browser checks: ${err.stack || err}`);
  process.exit(1);
});
