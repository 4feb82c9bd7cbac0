// Documents made of one construct repeated far past what a writer types (a line of 100,000
// backticks, a table 5,000 columns wide, 1.6 MB of link definitions, a 1 MB line in source mode,
// a 1.1 MB word, a paste of 10,000 nested divs): each opens, shows its first screen, answers
// Ctrl+W and closes, also when the session brings it back at the next start.
import { mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { assert, test } from './lib/harness.mjs';
import { firstScreen, heavyDocuments, nestedDivs, showsFirstScreen } from './lib/heavyDocuments.mjs';
import { callHost, focusMainWindow, withProgram, x11 } from './lib/program.mjs';
import { chipTitles, holdClipboard, tempDir, wait, waitFor } from './lib/steps.mjs';

/** Generous, for a machine busy with other work: before, each of these held the page for minutes. */
const LIMIT = 60000;

/** Waits (up to LIMIT) for the first screen to show `shows`; answers the ms it took from `since`. */
async function firstScreenShown(browser, document, since) {
  let shown = null;
  await waitFor(`the first screen of ${document.name}`, async () => showsFirstScreen((shown = await firstScreen(browser)), document), LIMIT).catch((err) => {
    throw new Error(`${err.message}; showing ${JSON.stringify(shown)}`);
  });
  return Date.now() - since;
}

/** The elements the active tab's formatted view lays out (those with a box: far blocks of a long document have none). */
const laidOutElements = (browser) =>
  browser.execute(() => {
    const view = document.querySelector('.document-tab:not(.document-tab--hidden) .ProseMirror');
    return view ? [...view.getElementsByTagName('*')].filter((e) => e.getClientRects().length > 0).length : 0;
  });

/** Ctrl+W as real keys into the window, answered by the tab leaving and a host call made and answered; the ms it took. */
async function closeWithKeys(browser, name, answerDialog = false) {
  const main = await focusMainWindow();
  const t0 = Date.now();
  await x11('xdotool', ['key', '--window', main, 'ctrl+w']);
  if (answerDialog) {
    await waitFor('the unsaved-changes question', () => browser.execute(() => !!document.querySelector('.confirm-btn--confirm')), LIMIT);
    await browser.execute(() => document.querySelector('.confirm-btn--confirm').click());
  }
  await waitFor(`the tab of ${name} gone`, async () => !(await chipTitles(browser)).includes(name), LIMIT);
  const reply = await callHost(browser, 'get_recent_files');
  assert(reply.ok, `the host call was answered: ${JSON.stringify(reply)}`);
  return Date.now() - t0;
}

/** Opens `path` as its Open Recent menu item does; answers once its tab is there. */
async function openRecent(browser, path) {
  await waitFor('the editor window ready', () => browser.execute(() => typeof window.__lq_deliver === 'function' && !!document.querySelector('.ProseMirror')), LIMIT);
  await browser.execute((path) => window.__lq_deliver('menu', `file.open-recent::${path}`), path);
}

/** Turns the source view on with its shortcut, as a writer does. */
async function toSourceMode() {
  const main = await focusMainWindow();
  await x11('xdotool', ['key', '--window', main, 'ctrl+slash']);
}

for (const document of heavyDocuments) {
  test(`${document.name} opens, shows its first screen and closes with Ctrl+W`, async () => {
    const dir = tempDir('heavy');
    const file = join(dir, document.name);
    writeFileSync(file, document.text());
    try {
      await withProgram(async ({ browser }) => {
        // A frozen page answers no script: the driver gives up instead of waiting for minutes.
        await browser.setTimeout({ script: LIMIT });
        const t0 = Date.now();
        await openRecent(browser, file);
        if (document.sourceMode) {
          await waitFor(`${document.name} in its tab`, async () => (await chipTitles(browser)).includes(document.name), LIMIT);
          await toSourceMode();
        }
        const shown = await firstScreenShown(browser, document, t0);
        // Tens of thousands of elements in one block are minutes of layout: such a block shows as its text.
        const elements = await laidOutElements(browser);
        assert(elements < 2000, `the first screen lays out few elements (${elements})`);
        const closed = await closeWithKeys(browser, document.name);
        console.log(`    first screen ${shown} ms after the open (${elements} elements); closed ${closed} ms after Ctrl+W`);
      });
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });
}

test('a session that brings back the line of 100,000 backticks does not trap the writer', async () => {
  const dir = tempDir('heavy');
  const home = tempDir('heavy-home');
  const [document] = heavyDocuments;
  const file = join(dir, document.name);
  writeFileSync(file, document.text());
  const dataDir = join(home, '.config', 'app.lumenquill.editor');
  mkdirSync(dataDir, { recursive: true });
  writeFileSync(join(dataDir, 'session.json'), JSON.stringify({ openPaths: [file], activePath: file }));
  try {
    await withProgram(
      async ({ browser }) => {
        await browser.setTimeout({ script: LIMIT });
        const t0 = Date.now();
        const shown = await firstScreenShown(browser, document, t0);
        const closed = await closeWithKeys(browser, document.name);
        console.log(`    restored: first screen ${shown} ms after the start; closed ${closed} ms after Ctrl+W`);
        // Closed for good: the session left holds no trap for the next start.
        await wait(1200);
      },
      { home },
    );
  } finally {
    rmSync(dir, { recursive: true, force: true });
    rmSync(home, { recursive: true, force: true });
  }
});

test('a paste of 10,000 nested divs leaves a window that shows it and closes with Ctrl+W', async () => {
  const dir = tempDir('heavy');
  const file = join(dir, 'pasted.md');
  writeFileSync(file, 'Start\n');
  const release = await holdClipboard(nestedDivs(), 'text/html');
  try {
    await withProgram(async ({ browser }) => {
      await browser.setTimeout({ script: LIMIT });
      await openRecent(browser, file);
      await firstScreenShown(browser, { name: 'pasted.md', shows: 'Start' }, Date.now());
      await browser.execute(() => {
        const view = document.querySelector('.document-tab:not(.document-tab--hidden) .ProseMirror');
        view.focus();
        const range = document.createRange();
        range.selectNodeContents(view.querySelector('p'));
        range.collapse(false);
        getSelection().removeAllRanges();
        getSelection().addRange(range);
      });
      const main = await focusMainWindow();
      const t0 = Date.now();
      await x11('xdotool', ['key', '--window', main, 'ctrl+v']);
      await waitFor(
        'the pasted text',
        () => browser.execute(() => document.querySelector('.document-tab:not(.document-tab--hidden) .ProseMirror')?.textContent.includes("level 0")),
        LIMIT,
      );
      const shown = Date.now() - t0;
      const closed = await closeWithKeys(browser, 'pasted.md', true);
      console.log(`    pasted and shown ${shown} ms after Ctrl+V; closed ${closed} ms after Ctrl+W`);
    });
  } finally {
    await release();
    rmSync(dir, { recursive: true, force: true });
  }
});
