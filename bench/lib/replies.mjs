// Small and medium record replies in the real program: the time from the page's call to a usable
// value, for a record of 25 fields (load_preferences) and a folder listing of 300 entries
// (list_markdown_folder, under the size at which long texts leave the reply). Prints figures, never
// fails on them.
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startProgram } from '../../e2e/lib/program.mjs';

const runs = Number(process.env.RUNS ?? 400);

/** In the page: `runs` sequential calls, each timed from the call to the value (parsed when it came as text). */
function timeCalls(cmd, args, runs, done) {
  const times = [];
  let bytes = 0;
  const one = (left) => {
    if (left === 0) return done(JSON.stringify({ times, bytes }));
    const t0 = performance.now();
    window.webkit.messageHandlers.lq.postMessage({ cmd, args: JSON.stringify(args) }).then((r) => {
      const value = 'json' in r ? JSON.parse(r.json) : r.value;
      times.push(performance.now() - t0);
      bytes = JSON.stringify(value).length;
      one(left - 1);
    });
  };
  one(runs);
}

const quantile = (xs, q) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * q))];

const folder = mkdtempSync(join(tmpdir(), 'lq-bench-replies-'));
for (let i = 0; i < 300; i++) writeFileSync(join(folder, `note ${String(i).padStart(3, '0')}.md`), '# note\n');
const program = await startProgram();
try {
  const { browser } = program;
  await browser.waitUntil(async () => (await browser.execute(() => document.readyState)) === 'complete');
  for (const [name, cmd, args] of [
    ['record of 25 fields (load_preferences)', 'load_preferences', {}],
    ['folder listing of 300 entries (list_markdown_folder)', 'list_markdown_folder', { path: folder }],
  ]) {
    await browser.executeAsync(timeCalls, cmd, args, 20); // warm up
    const { times, bytes } = JSON.parse(await browser.executeAsync(timeCalls, cmd, args, runs));
    console.log(
      `${name}, ${bytes} bytes of JSON: median ${quantile(times, 0.5).toFixed(3)} ms, p95 ${quantile(times, 0.95).toFixed(3)} ms over ${runs} calls`,
    );
  }
} finally {
  await program.close();
  rmSync(folder, { recursive: true, force: true });
}
