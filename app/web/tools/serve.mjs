// A static server for the site on 127.0.0.1 only: the right types (wasm streams only as
// application/wasm), the gzip copy of a file when the browser takes it, and no caching headers
// of its own, so the service worker is what keeps the site offline.
//   node serve.mjs SITE_DIR PORT
import { createServer } from 'node:http';
import { existsSync, readFileSync, statSync } from 'node:fs';
import { extname, join, normalize, sep } from 'node:path';

const [site, portText] = process.argv.slice(2);
const port = Number(portText);
if (!site || !Number.isInteger(port)) {
  console.error('usage: node serve.mjs SITE_DIR PORT');
  process.exit(2);
}
const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};
const root = normalize(site) + sep;

function fileFor(url) {
  let path;
  try {
    path = decodeURIComponent(new URL(url, 'http://127.0.0.1').pathname);
  } catch {
    return null;  // a malformed address names no file
  }
  const file = normalize(join(root, path.endsWith('/') ? `${path}index.html` : path));
  return file.startsWith(root) && existsSync(file) && statSync(file).isFile() ? file : null;
}

createServer((req, res) => {
  const file = fileFor(req.url);
  if (!file) {
    res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
    return;
  }
  const headers = { 'Content-Type': TYPES[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' };
  let body;
  if (/\bgzip\b/.test(req.headers['accept-encoding'] || '') && existsSync(`${file}.gz`)) {
    body = readFileSync(`${file}.gz`);
    headers['Content-Encoding'] = 'gzip';
  } else {
    body = readFileSync(file);
  }
  headers['Content-Length'] = body.length;
  res.writeHead(200, headers).end(req.method === 'HEAD' ? undefined : body);
}).on('error', (err) => {
  console.error(`serve: cannot serve on 127.0.0.1:${port}: ${err.message}`);
  process.exit(1);
}).listen(port, '127.0.0.1', () => console.log(`serving ${site} on http://127.0.0.1:${port}/`));
