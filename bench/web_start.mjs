// The browser build's start: the site's sizes, and the time from the start of the navigation to
// the game's first frame in Chromium at a phone's size, a first visit (a fresh profile: nothing
// cached, no service worker) and a return visit (served by the service worker), at full speed
// and with the CPU slowed 4×. The full-speed first visit is the baseline of the same run.
// Prints a Markdown table. bench/web.sh builds the site and runs it.
//   node bench/web_start.mjs SITE_DIR MODULES_DIR [PORT] [RUNS]
import { readFileSync, statSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';

import { launchPhone, openGame, serveSite } from '../tests/web/chromium.mjs';

const [siteArg, modulesArg, portArg, runsArg] = process.argv.slice(2);
if (!siteArg || !modulesArg) {
  console.error('usage: node bench/web_start.mjs SITE_DIR MODULES_DIR [PORT] [RUNS]');
  process.exit(2);
}
const site = resolve(siteArg);
const port = Number(portArg || 8616);
const runs = Number(runsArg || 7);
const url = `http://127.0.0.1:${port}/`;
const FIRST_FRAME_TARGET_MS = 3000;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const mb = (bytes) => `${(bytes / 1e6).toFixed(2)} MB`;

// One first visit and one return visit in a fresh profile, at the given slowdown.
async function visits(browser, slowdown) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    const cdp = await page.createCDPSession();
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: slowdown });
    const first = await openGame(page, url);
    await page.evaluate(() => navigator.serviceWorker.ready);
    const again = await openGame(page, url);
    return { first, again };
  } finally {
    await context.close();
  }
}

async function main() {
  const server = await serveSite(site, port);
  const browser = await launchPhone(modulesArg);
  const times = { 1: { first: [], again: [] }, 4: { first: [], again: [] } };
  try {
    // Interleaved, so the machine's noise falls on every kind alike.
    for (let i = 0; i < runs; i++) {
      for (const slowdown of [1, 4]) {
        const { first, again } = await visits(browser, slowdown);
        times[slowdown].first.push(first);
        times[slowdown].again.push(again);
      }
    }
  } finally {
    await browser.close();
    server.kill();
  }

  const size = (name) => statSync(join(site, name)).size;
  const gzipped = (name) => gzipSync(readFileSync(join(site, name)), { level: 9 }).length;
  const baseline = median(times[1].first);
  const rows = [
    ['wasm', mb(size('mindlark.wasm')), `${mb(gzipped('mindlark.wasm'))} gzipped; ≤ 2.5 MB gzipped`,
     `${(gzipped('mindlark.wasm') / 2.5e6).toFixed(2)}`, gzipped('mindlark.wasm') <= 2.5e6 ? 'yes' : 'NO'],
    ['data (assets and fonts)', mb(size('mindlark.data')), `${mb(gzipped('mindlark.data'))} gzipped; ≤ 3.5 MB`,
     `${(size('mindlark.data') / 3.5e6).toFixed(2)}`, size('mindlark.data') <= 3.5e6 ? 'yes' : 'NO'],
    ['JavaScript (page and runtime)', mb(size('mindlark.js') + size('page.js')),
     `${mb(gzipped('mindlark.js') + gzipped('page.js'))} gzipped`, '—', '—'],
  ];
  for (const [slowdown, kind, what] of [[1, 'first', 'first visit'], [1, 'again', 'return visit (offline copy)'],
                                         [4, 'first', 'first visit, CPU 4× slower'],
                                         [4, 'again', 'return visit, CPU 4× slower']]) {
    const ms = median(times[slowdown][kind]);
    const target = slowdown === 4 ? `; ≤ ${FIRST_FRAME_TARGET_MS / 1000} s` : '';
    rows.push([`first frame, ${what}, median of ${runs}`, `${(ms / 1000).toFixed(2)} s`,
               `full-speed first visit ${(baseline / 1000).toFixed(2)} s${target}`, `${(ms / baseline).toFixed(2)}×`,
               slowdown === 4 ? (ms <= FIRST_FRAME_TARGET_MS ? 'yes' : 'NO') : '—']);
  }
  console.log('| what | ours | baseline / target | ratio | met? |');
  console.log('|---|---|---|---|---|');
  for (const row of rows) console.log(`| ${row.join(' | ')} |`);
}

main().catch((err) => {
  console.error(`web_start: ${err.stack || err}`);
  process.exit(1);
});
