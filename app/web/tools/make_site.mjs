// Completes build-web/site/: the page's own files beside the built game, a service worker that
// knows every file of this build (its cache is named after their contents, so a new build
// replaces the old copy), and a gzip copy of each large file for servers that send those.
//   node make_site.mjs SITE_DIR PAGE_SOURCES
import { createHash } from 'node:crypto';
import { copyFileSync, readFileSync, readdirSync, statSync, unlinkSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync, constants } from 'node:zlib';

const [site, sources] = process.argv.slice(2);
if (!site || !sources) {
  console.error('usage: node make_site.mjs SITE_DIR PAGE_SOURCES');
  process.exit(2);
}
for (const name of readdirSync(sources)) {
  if (name !== 'sw.template.js') copyFileSync(join(sources, name), join(site, name));
}
for (const name of readdirSync(site)) if (name.endsWith('.gz')) unlinkSync(join(site, name));

const files = readdirSync(site).filter((n) => statSync(join(site, n)).isFile() && n !== 'sw.js').sort();
const hash = createHash('sha256');
for (const name of files) hash.update(name).update(readFileSync(join(site, name)));
const version = hash.digest('hex').slice(0, 16);
const worker = readFileSync(join(sources, 'sw.template.js'), 'utf8')
  .replace('@VERSION@', version)
  .replace('@FILES@', JSON.stringify(['./', ...files]));
writeFileSync(join(site, 'sw.js'), worker);

for (const name of [...files, 'sw.js']) {
  const body = readFileSync(join(site, name));
  if (body.length < 1024 || /\.(png)$/.test(name)) continue;
  writeFileSync(join(site, `${name}.gz`), gzipSync(body, { level: constants.Z_BEST_COMPRESSION }));
}
console.log(`site ${site}: ${files.length + 1} files, version ${version}`);
