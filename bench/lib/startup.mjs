// Measures the real program under WebKitWebDriver; prints figures, never fails on them.
import { mkdtempSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { startProgram } from '../../e2e/lib/program.mjs';
import { readDocumentTimes } from './bigReply.mjs';
import { msUntilHostLogs } from './programClock.mjs';

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const ms = (x) => `${x.toFixed(1)} ms`;

// 1. Process start to the first page call reaching the host.
const runs = [];
for (let i = 0; i < 5; i++) runs.push(await msUntilHostLogs('first page call'));
console.log(`process start -> first page call at the host: median ${ms(median(runs))} (${runs.map((r) => r.toFixed(0)).join(', ')} ms)`);

const p = await startProgram();
try {
  const { browser } = p;
  // 2. Small-call round trip: sequential calls from the page.
  const rt = JSON.parse(
    await browser.executeAsync((done) => {
      const post = () => window.webkit.messageHandlers.lq.postMessage({ cmd: 'plugin:app|version', args: '{}' });
      (async () => {
        for (let i = 0; i < 50; i++) await post();
        const n = 1000;
        const t0 = performance.now();
        for (let i = 0; i < n; i++) await post();
        done(JSON.stringify({ mean: (performance.now() - t0) / n }));
      })();
    }),
  );
  console.log(`small call round trip (plugin:app|version, mean of 1000): ${rt.mean.toFixed(3)} ms`);

  // 3. A 25 MiB document as the reply of read_document (read, decode, bridge).
  const dir = mkdtempSync(join(p.home, 'docs-'));
  const size = 25 * 1024 * 1024 - 1024;
  const ascii = join(dir, 'ascii.md');
  const mixed = join(dir, 'mixed.md');
  writeFileSync(ascii, 'The quick brown fox jumps over the lazy dog. '.repeat(Math.ceil(size / 45)).slice(0, size));
  const unit = 'é — 中文 😀 Grüße. ';
  writeFileSync(mixed, Buffer.from(unit.repeat(Math.ceil(size / Buffer.byteLength(unit)))).subarray(0, size - 64).toString('utf8').replace(/\uFFFD+$/, ''));
  for (const [name, path] of [
    ['ASCII', ascii],
    ['non-ASCII', mixed],
  ]) {
    const times = await readDocumentTimes(browser, path);
    console.log(`25 MiB ${name} document through read_document to a usable page object: median ${ms(median(times))} (${times.map((t) => t.toFixed(0)).join(', ')} ms)`);
  }
} finally {
  await p.close();
}
