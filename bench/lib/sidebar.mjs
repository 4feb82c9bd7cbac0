// The sidebar over 5,000 Markdown files in 200 folders in the real program: how long a change on
// disk takes from the host's "folder-changed" to the tree redrawn, and the longest frame gap
// meanwhile (the page's longest task, which is what typing waits for). Prints figures, never fails on them.
import { mkdirSync, mkdtempSync, renameSync, rmSync, unlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startProgram } from '../../e2e/lib/program.mjs';
import { openFolder, wait } from '../../e2e/lib/steps.mjs';

const folders = 200;
const filesPerFolder = 25;

const fmt = (ms) => `${ms.toFixed(0)} ms`;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

/** Installs the page-side probe: frame gaps, and the arrival of every "folder-changed" event. */
function installProbe() {
  const probe = { gaps: [], changes: [] };
  let last = performance.now();
  const frame = (t) => {
    probe.gaps.push({ at: t, gap: t - last });
    last = t;
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
  const deliver = window.__lq_deliver;
  window.__lq_deliver = (event, payload) => {
    if (event === 'folder-changed') probe.changes.push(performance.now());
    deliver(event, payload);
  };
  window.__lqSidebarProbe = probe;
}

/**
 * Waits in the page until `present` (a file name) shows in the tree and `absent` does not, and
 * answers the time from the first "folder-changed" after `since` and the longest frame gap from
 * then until the tree was redrawn.
 */
function waitForTree(present, absent, since, done) {
  const probe = window.__lqSidebarProbe;
  const names = () => new Set([...document.querySelectorAll('.sidebar-tree .sidebar-entry')].map((e) => e.textContent));
  const t0 = performance.now();
  let finished = false;
  // The tree is read again only when the page changes it, so the watching costs the page nothing meanwhile.
  const observer = new MutationObserver(() => check());
  const timeout = setTimeout(() => {
    finish();
    done({ error: `the tree did not follow within 20 s (${probe.changes.filter((t) => t >= since).length} "folder-changed" events)` });
  }, 20000);
  const finish = () => {
    finished = true;
    observer.disconnect();
    clearTimeout(timeout);
  };
  const check = () => {
    if (finished) return;
    const shown = names();
    if ((present && !shown.has(present)) || (absent && shown.has(absent))) return;
    const changed = performance.now();
    finish();
    requestAnimationFrame(() => {
      const drawn = performance.now();
      const first = probe.changes.find((t) => t >= since);
      if (first === undefined) return done({ error: 'the tree changed without a "folder-changed" event' });
      const during = probe.gaps.filter((g) => g.at > first && g.at <= drawn + 1).map((g) => g.gap);
      const long = probe.gaps.filter((g) => g.at > first && g.at <= drawn + 1 && g.gap > 40).map((g) => `${(g.at - g.gap - first).toFixed(0)}+${g.gap.toFixed(0)}`);
      done({ ms: drawn - first, changed: changed - first, maxGap: Math.max(0, ...during), entries: shown.size, long });
    });
  };
  observer.observe(document.querySelector('.sidebar'), { childList: true, subtree: true, characterData: true });
  check();
}

async function main() {
  const dir = mkdtempSync(join(tmpdir(), 'lq-bench-sidebar-'));
  for (let f = 0; f < folders; f++) {
    const folder = join(dir, `folder-${String(f).padStart(3, '0')}`);
    mkdirSync(folder);
    for (let i = 0; i < filesPerFolder; i++) writeFileSync(join(folder, `note-${String(i).padStart(2, '0')}.md`), `# Note ${f}.${i}\n\nSome text.\n`);
  }
  const program = await startProgram();
  const { browser } = program;
  try {
    await browser.waitUntil(() => browser.execute(() => !!document.querySelector('.ProseMirror')), { timeout: 20000 });
    await wait(1000);
    await browser.execute(installProbe);
    const t0 = Date.now();
    await openFolder(browser, dir);
    const rows = await browser.waitUntil(
      async () => {
        const n = await browser.execute(() => document.querySelectorAll('.sidebar-tree .sidebar-entry').length);
        // The host lists at most 5,000 entries (folders count too) and says the rest is cut.
        return n >= 4990 && n;
      },
      { timeout: 120000, interval: 50 },
    );
    const notice = await browser.execute(() => document.querySelector('.error-banner-text')?.textContent ?? 'none');
    console.log(`sidebar, opening the folder: ${rows} rows shown ${fmt(Date.now() - t0)} after Ctrl+Shift+O, the dialog included (notice: ${notice})`);
    await wait(1000);

    // Each round changes the folder from outside the program, as another program does.
    const rounds = [
      { what: 'a new file', act: (r) => writeFileSync(join(dir, 'folder-100', `added-${r}.md`), 'new\n'), present: (r) => `added-${r}.md` },
      { what: 'a renamed file', act: (r) => renameSync(join(dir, 'folder-050', `old-${r}.md`), join(dir, 'folder-050', `renamed-${r}.md`)), present: (r) => `renamed-${r}.md`, absent: (r) => `old-${r}.md`, before: (r) => writeFileSync(join(dir, 'folder-050', `old-${r}.md`), 'x\n') },
      { what: 'a removed file', act: (r) => unlinkSync(join(dir, 'folder-150', `gone-${r}.md`)), absent: (r) => `gone-${r}.md`, before: (r) => writeFileSync(join(dir, 'folder-150', `gone-${r}.md`), 'x\n') },
    ];
    const results = [];
    for (let r = 0; r < 5; r++) {
      for (const round of rounds) {
        if (round.before) {
          round.before(r);
          await browser.waitUntil(
            () => browser.execute((name) => [...document.querySelectorAll('.sidebar-tree .sidebar-entry')].some((e) => e.textContent === name), round.absent?.(r) ?? ''),
            { timeout: 10000 },
          );
          await wait(400);
        }
        const since = await browser.execute(() => performance.now());
        const pending = browser.executeAsync(waitForTree, round.present?.(r) ?? null, round.absent?.(r) ?? null, since);
        round.act(r);
        const result = await pending;
        if (result.error) throw new Error(`${round.what}: ${result.error}`);
        results.push({ ...result, what: round.what });
        if (process.env.LQ_BENCH_DETAIL) console.log(round.what, `changed at ${result.changed.toFixed(0)}, drawn at ${result.ms.toFixed(0)}, long frames ${result.long}`);
        await wait(400);
      }
    }
    const ms = results.map((r) => r.ms);
    const gaps = results.map((r) => r.maxGap);
    console.log(
      `sidebar, a change on disk to the tree redrawn (${results.length} changes: new, renamed and removed files, ${results[0].entries} rows): ` +
        `median ${fmt(median(ms))}, max ${fmt(Math.max(...ms))} (150 ms of it the quiet time before listing again)`,
    );
    console.log(`sidebar, longest frame gap while refreshing: median ${fmt(median(gaps))}, max ${fmt(Math.max(...gaps))}`);
  } finally {
    await program.close();
    rmSync(dir, { recursive: true, force: true });
  }
}

await main();
