// Measures the real program under WebKitWebDriver; prints figures, never fails on them.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { callHost, programPath, startProgram } from '../../e2e/lib/program.mjs';

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const ms = (x) => `${x.toFixed(1)} ms`;

// 1. Process start to the first page call reaching the host (the host logs the
//    moment on its monotonic clock when LQ_BENCH_STARTUP is set).
async function firstCall() {
  const home = mkdtempSync(join(tmpdir(), 'lq-bench-'));
  try {
    const started = process.hrtime.bigint();
    const child = spawn(programPath, [], {
      env: { ...process.env, HOME: home, XDG_CONFIG_HOME: join(home, '.config'), LQ_BENCH_STARTUP: '1' },
      stdio: ['ignore', 'ignore', 'pipe'],
    });
    const at = await new Promise((ok, fail) => {
      let err = '';
      const timer = setTimeout(() => fail(new Error(`no page call within 20 s:\n${err}`)), 20000);
      child.stderr.on('data', (d) => {
        err += d;
        const m = /first page call at monotonic (\d+) ns/.exec(err);
        if (m) {
          clearTimeout(timer);
          ok(BigInt(m[1]));
        }
      });
    });
    child.kill();
    return Number(at - started) / 1e6;
  } finally {
    rmSync(home, { recursive: true, force: true });
  }
}

const runs = [];
for (let i = 0; i < 5; i++) runs.push(await firstCall());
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
    const times = [];
    for (let i = 0; i < 3; i++) {
      const r = JSON.parse(
        await browser.executeAsync(
          (path, done) => {
            const t0 = performance.now();
            window.webkit.messageHandlers.lq
              .postMessage({ cmd: 'read_document', args: JSON.stringify({ path }) })
              .then((reply) => {
                const t = performance.now() - t0;
                done(JSON.stringify({ t, ok: reply.ok, len: reply.ok ? reply.value.content.length : 0, error: reply.error }));
              });
          },
          path,
        ),
      );
      if (!r.ok) throw new Error(`read_document failed: ${JSON.stringify(r.error)}`);
      times.push(r.t);
    }
    console.log(`25 MiB ${name} document through read_document to a usable page object: median ${ms(median(times))} (${times.map((t) => t.toFixed(0)).join(', ')} ms)`);
  }
} finally {
  await p.close();
}
