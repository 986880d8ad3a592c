// The machine's Chromium driven as a phone, and the site served beside it, for the browser
// checks (tests/web/browser.mjs) and the start-up benchmark (bench/web_start.mjs).
import { execFileSync, spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));

// A portrait phone with touch at twice the pixel density.
export const PHONE = { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch { /* not this one */ }
  }
  throw new Error('no chromium on PATH (set CHROMIUM to its path)');
}

// MODULES_DIR holds puppeteer-core; the browser is $CHROMIUM, else the first chromium on PATH.
export async function launchPhone(modulesDir) {
  const puppeteer = createRequire(join(resolve(modulesDir), 'package.json'))('puppeteer-core');
  // Software WebGL, and none of the background traffic a closed network refuses.
  const args = ['--headless=new', '--disable-gpu', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-quic',
                '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--autoplay-policy=no-user-gesture-required'];
  // Chromium refuses to start as root with its sandbox; a player's browser keeps it.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: chromiumPath(), args, defaultViewport: PHONE, headless: true });
}

// The site on 127.0.0.1:PORT by the same server as `scripts/web --serve`; kill() stops it.
export async function serveSite(site, port) {
  const server = spawn(process.execPath, [join(here, '../../app/web/tools/serve.mjs'), resolve(site), String(port)],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  await new Promise((ready, failed) => {
    server.stdout.once('data', ready);
    server.once('exit', (code) => failed(new Error(`the server stopped (exit ${code})`)));
  });
  return server;
}

// Loads the page and waits for the game's first frame; the milliseconds from the start of the
// navigation to it, by the page's own clock.
export async function openGame(page, url, timeout = 90_000) {
  await page.goto(url, { waitUntil: 'load', timeout });
  await page.waitForFunction(() => window.mindlarkFirstFrameAt || document.querySelector('#loading.failed'), { timeout });
  const failed = await page.$eval('#loading', (e) => e.classList.contains('failed') && e.textContent);
  if (failed) throw new Error(`the page says: ${failed.trim()}`);
  return page.evaluate(() => window.mindlarkFirstFrameAt);
}
