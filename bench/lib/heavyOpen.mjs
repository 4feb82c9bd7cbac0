// The documents made of one construct repeated far past what a writer types (e2e/lib/heavyDocuments.mjs), each opened
// in the real program: the time to its first screen, the longest the page went without a frame from the open until
// three seconds after the first screen, and from Ctrl+W (real keys) to the tab gone and a host call answered. Also a
// paste of 10,000 nested divs through the clipboard. Prints figures, never fails on them.
import { rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { firstScreen, heavyDocuments, nestedDivs, showsFirstScreen } from '../../e2e/lib/heavyDocuments.mjs';
import { callHost, focusMainWindow, withProgram, x11 } from '../../e2e/lib/program.mjs';
import { chipTitles, holdClipboard, tempDir, wait, waitFor } from '../../e2e/lib/steps.mjs';

const LIMIT = Number(process.env.LQ_BENCH_LIMIT_MS ?? 600000);
const s = (x) => (Number.isFinite(x) ? `${(x / 1000).toFixed(2)} s` : 'n/a');

/** In the page: records the longest gap between painted frames in `window.__lqGap` from now on. */
function recordFrameGaps() {
  const out = { worst: 0 };
  window.__lqGap = out;
  let last = performance.now();
  const frame = (t) => {
    out.worst = Math.max(out.worst, t - last);
    last = t;
    if (!out.stop) requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
}

async function closeWithKeys(browser, name, answerDialog) {
  const main = await focusMainWindow();
  const t0 = Date.now();
  await x11('xdotool', ['key', '--window', main, 'ctrl+w']);
  // A changed tab asks first: Discard, as soon as the question shows.
  await waitFor(
    `the tab of ${name} gone`,
    async () => {
      if (answerDialog) await browser.execute(() => document.querySelector('.confirm-btn--confirm')?.click());
      return !(await chipTitles(browser)).includes(name);
    },
    LIMIT,
  );
  await callHost(browser, 'get_recent_files');
  return Date.now() - t0;
}

async function ready(browser) {
  await browser.setTimeout({ script: LIMIT });
  await waitFor('the editor window', () => browser.execute(() => typeof window.__lq_deliver === 'function' && !!document.querySelector('.ProseMirror')), 60000);
}

async function measureDocument(document) {
  const dir = tempDir('heavy-bench');
  const file = join(dir, document.name);
  writeFileSync(file, document.text());
  const row = { name: document.name };
  try {
    await withProgram(async ({ browser }) => {
      await ready(browser);
      await browser.execute(recordFrameGaps);
      const t0 = Date.now();
      await browser.execute((path) => window.__lq_deliver('menu', `file.open-recent::${path}`), file);
      if (document.sourceMode) {
        await waitFor('its tab', async () => (await chipTitles(browser)).includes(document.name), LIMIT);
        await x11('xdotool', ['key', '--window', await focusMainWindow(), 'ctrl+slash']);
      }
      let shown = null;
      await waitFor('the first screen', async () => showsFirstScreen((shown = await firstScreen(browser)), document), LIMIT).catch((err) => {
        throw new Error(`${err.message}; showing ${JSON.stringify(shown)}`);
      });
      row.firstScreen = Date.now() - t0;
      await wait(3000);
      row.worstGap = await browser.execute(() => window.__lqGap.worst);
      row.close = await closeWithKeys(browser, document.name, false);
    });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
  return row;
}

async function measurePaste() {
  const dir = tempDir('heavy-bench');
  const file = join(dir, 'pasted.md');
  writeFileSync(file, 'Start\n');
  const release = await holdClipboard(nestedDivs(), 'text/html');
  const row = { name: 'paste of 10,000 nested divs' };
  try {
    await withProgram(async ({ browser }) => {
      await ready(browser);
      await browser.execute((path) => window.__lq_deliver('menu', `file.open-recent::${path}`), file);
      await waitFor('the file', async () => showsFirstScreen(await firstScreen(browser), { shows: 'Start' }), LIMIT);
      await browser.execute(() => {
        const view = document.querySelector('.document-tab:not(.document-tab--hidden) .ProseMirror');
        view.focus();
      });
      await browser.execute(recordFrameGaps);
      const t0 = Date.now();
      await x11('xdotool', ['key', '--window', await focusMainWindow(), 'ctrl+v']);
      await waitFor('the pasted text', async () => showsFirstScreen(await firstScreen(browser), { shows: 'level 0' }), LIMIT);
      row.firstScreen = Date.now() - t0;
      await wait(3000);
      row.worstGap = await browser.execute(() => window.__lqGap.worst);
      row.close = await closeWithKeys(browser, 'pasted.md', true);
    });
  } finally {
    await release();
    rmSync(dir, { recursive: true, force: true });
  }
  return row;
}

const only = process.argv.slice(2);
const rows = [];
for (const document of heavyDocuments) {
  if (only.length && !only.some((o) => document.name.includes(o))) continue;
  rows.push(await measureDocument(document));
  console.log(JSON.stringify(rows[rows.length - 1]));
}
if (!only.length || only.includes('paste')) {
  rows.push(await measurePaste());
  console.log(JSON.stringify(rows[rows.length - 1]));
}
console.log('\n| document | open (paste) → first screen | longest frame gap until 3 s after | Ctrl+W → tab gone, host answered |');
console.log('|---|---|---|---|');
for (const r of rows) console.log(`| ${r.name} | ${s(r.firstScreen)} | ${s(r.worstGap)} | ${s(r.close)} |`);
