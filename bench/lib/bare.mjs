// The bare baseline: a minimal WebKitGTK 4.1 window (baseline/bare_window.c) showing a bare
// ProseMirror page (baseline/bare-page.mjs) built from our own node_modules.
import { execFileSync, spawn } from 'node:child_process';
import { mkdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { treePssMb } from './processMemory.mjs';

const root = resolve(import.meta.dirname, '..', '..');
const source = join(root, 'bench', 'baseline');
const out = join(root, 'build', 'bench-baseline');

const newer = (a, b) => {
  try {
    return statSync(a).mtimeMs > statSync(b).mtimeMs;
  } catch {
    return true;
  }
};

/**
 * Builds the window program and a page of bench/baseline (`name`.mjs, shown in bare-page.html's
 * frame) when their sources changed; answers the program and the page's URL.
 */
export async function prepareBaseline(name = 'bare-page') {
  mkdirSync(out, { recursive: true });
  const program = join(out, 'bare-window');
  if (newer(join(source, 'bare_window.c'), program)) {
    const flags = execFileSync('pkg-config', ['--cflags', '--libs', 'webkit2gtk-4.1'], { encoding: 'utf8' }).trim().split(/\s+/);
    execFileSync('cc', ['-O2', '-o', program, join(source, 'bare_window.c'), ...flags], { stdio: 'inherit' });
  }
  const { build } = await import('rolldown');
  await build({
    input: join(source, `${name}.mjs`),
    output: { file: join(out, `${name}.js`), format: 'iife', minify: true },
    logLevel: 'silent',
  });
  const html = readFileSync(join(source, 'bare-page.html'), 'utf8').replace('bare-page.js', `${name}.js`);
  writeFileSync(join(out, `${name}.html`), html);
  return { program, page: pathToFileURL(join(out, `${name}.html`)).href };
}

/**
 * Starts the bare window on `url`; answers { pid, messages, next(test), result }: `next` resolves with the
 * first posted message (from now on) that `test` accepts, `result` once the page says it is done
 * (or `timeoutMs` passed) with the messages it posted, the ms from start to load finished and the
 * PSS in MB just before the end.
 */
export function startBareWindow(program, url, timeoutMs = 900000) {
  const started = process.hrtime.bigint();
  const child = spawn(program, [url], { stdio: ['ignore', 'pipe', 'pipe'] });
  const result = { messages: [], loadMs: NaN, pssMb: NaN };
  const waiting = [];
  let buffered = '';
  let err = '';
  let ok;
  let fail;
  const done = new Promise((a, b) => {
    ok = a;
    fail = b;
  });
  const timer = setTimeout(() => finish(new Error(`bare window gave no result within ${timeoutMs} ms\n${err}`)), timeoutMs);
  function finish(error) {
    clearTimeout(timer);
    child.kill();
    for (const w of waiting.splice(0)) w.fail(error ?? new Error('bare window ended'));
    if (error) fail(error);
    else ok(result);
  }
  child.stderr.on('data', (d) => (err += d));
  child.on('exit', (code) => finish(new Error(`bare window ended (${code}) early\n${err}`)));
  child.stdout.on('data', (d) => {
    buffered += d;
    let nl;
    while ((nl = buffered.indexOf('\n')) >= 0) {
      const line = buffered.slice(0, nl);
      buffered = buffered.slice(nl + 1);
      const m = /^load-finished (\d+)$/.exec(line);
      if (m) {
        result.loadMs = Number(BigInt(m[1]) - started) / 1e6;
        if (!url.includes('?')) {
          result.pssMb = treePssMb(child.pid);
          finish();
        }
        continue;
      }
      const message = JSON.parse(line);
      if (message.lost) return finish(new Error(`bare window: ${message.lost}`));
      if (message.done) {
        result.pssMb = treePssMb(child.pid);
        return finish();
      }
      result.messages.push(message);
      for (let i = 0; i < waiting.length; i++) {
        if (waiting[i].test(message)) {
          waiting.splice(i, 1)[0].ok(message);
          break;
        }
      }
    }
  });
  const next = (test) => new Promise((a, b) => waiting.push({ test, ok: a, fail: b }));
  return { pid: child.pid, messages: result.messages, next, result: done };
}

/**
 * Runs the bare window on `url` until the page says it is done (or `timeoutMs`); answers the
 * messages it posted, the ms from start to load finished and the PSS in MB just before the end.
 */
export function runBareWindow(program, url, timeoutMs = 900000) {
  return startBareWindow(program, url, timeoutMs).result;
}
