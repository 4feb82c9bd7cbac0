// Keys reach only the document on screen. A writer clicks into one document, switches to another
// the way users do (a new tab, a tab click, the sidebar, File › Open, Open Recent, closing a tab,
// source mode, the sidebar's New File, a restored session) and types at once, with real keys sent
// to the focused window and nothing focused by the test. The keys land in the document now shown;
// every other document keeps its text, in its editor and in its file, after autosave had its
// chance to write.
import { mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { assert, assertEqual, test } from './lib/harness.mjs';
import { artifactsDir, focusMainWindow, requestWindowClose, withProgram, x11 } from './lib/program.mjs';
import { clickAt, clickElement, openFile, openFolder, pickMenuItem, tempDir, wait, waitFor } from './lib/steps.mjs';

const typed = 'Shopping';
const files = {
  'letter.md': 'Dear Ann,\n\nThanks for the visit.\n\nBest, Tom\n',
  'notes.md': '# Notes\n\nMilk and bread\n',
};

const dataDir = (home) => join(home, '.config', 'app.lumenquill.editor');

/** Every tab's id, title and the text each of its surfaces shows, in tab order, with the active id. */
const tabContents = (browser) =>
  browser.execute(() => ({
    activeId: document.querySelector('.tab-chip--active')?.getAttribute('data-tab-id') ?? null,
    tabs: [...document.querySelectorAll('.tab-chip')].map((chip) => {
      const id = chip.getAttribute('data-tab-id');
      const tab = document.querySelector(`.document-tab[data-tab-id="${id}"]`);
      return {
        id,
        title: chip.querySelector('.tab-chip-name')?.textContent ?? '',
        formatted: tab?.querySelector('.ProseMirror')?.textContent ?? null,
        source: tab?.querySelector('.source-view .cm-content')?.textContent ?? null,
      };
    }),
  }));

/** The surface of the active tab the user sees: its source view in source mode, else its formatted view. */
const shownText = async (browser) => {
  const { activeId, tabs } = await tabContents(browser);
  const tab = tabs.find((t) => t.id === activeId);
  return tab ? (tab.source ?? tab.formatted) : null;
};

/** Clicks with the pointer into the end of the shown document's last paragraph (or source line). */
const clickIntoText = (browser) =>
  clickElement(browser, 'the text of the shown document', () => {
    const tab = document.querySelector('.document-tab:not(.document-tab--hidden)');
    const lines = tab?.querySelectorAll('.source-view .cm-line');
    const blocks = lines?.length ? lines : tab?.querySelectorAll('.ProseMirror p');
    return blocks?.length ? blocks[blocks.length - 1] : null;
  });

/** Waits until the active tab is titled `title` and shows `text`. */
const waitShown = (browser, title, text) =>
  waitFor(`${title} shown with its text`, async () => {
    const { activeId, tabs } = await tabContents(browser);
    const tab = tabs.find((t) => t.id === activeId);
    return tab?.title === title && (tab.source ?? tab.formatted)?.includes(text);
  });

const key = (name) => x11('xdotool', ['key', name]);

/** The native menu: File opened with the pointer, then walked with keys. */
async function pickFromFileMenu(keys) {
  await x11('xdotool', ['mousemove', '20', '12', 'click', '1']);
  await wait(400);
  for (const k of keys) {
    await key(k);
    await wait(150);
  }
}

/** Answers the page's prompt with `text` typed over its proposal. */
async function answerPrompt(browser, text, { submit = true } = {}) {
  await waitFor('the prompt with the focus', () => browser.execute(() => document.activeElement?.classList.contains('confirm-input')));
  await focusMainWindow();
  await key('ctrl+a');
  await x11('xdotool', ['type', '--delay', '20', text]);
  await waitFor('the answer typed', () => browser.execute((t) => document.activeElement?.value === t, text));
  if (submit) await key('Return');
}

const openLetterAndClickIn = async ({ browser, dir }) => {
  await openFile(browser, join(dir, 'letter.md'));
  await waitShown(browser, 'letter.md', 'Best, Tom');
  await clickIntoText(browser);
};

const routes = [
  {
    name: 'Ctrl+N',
    before: openLetterAndClickIn,
    route: () => key('ctrl+n'),
    shows: { title: 'Untitled', text: '' },
  },
  {
    name: 'a click on another tab',
    before: async (ctx) => {
      await openFile(ctx.browser, join(ctx.dir, 'notes.md'));
      await openLetterAndClickIn(ctx);
    },
    route: ({ browser }) =>
      clickElement(browser, 'the chip of notes.md', () => [...document.querySelectorAll('.tab-chip-name')].find((n) => n.textContent === 'notes.md')),
    shows: { title: 'notes.md', text: 'Milk and bread' },
  },
  {
    name: 'a sidebar entry',
    before: async (ctx) => {
      await openFolder(ctx.browser, ctx.dir);
      await openLetterAndClickIn(ctx);
    },
    route: ({ browser }) =>
      clickElement(browser, 'notes.md in the sidebar', () => [...document.querySelectorAll('.sidebar-tree .sidebar-entry')].find((e) => e.textContent === 'notes.md')),
    shows: { title: 'notes.md', text: 'Milk and bread' },
  },
  {
    name: 'File › Open',
    before: openLetterAndClickIn,
    route: ({ browser, dir }) => openFile(browser, join(dir, 'notes.md')),
    shows: { title: 'notes.md', text: 'Milk and bread' },
  },
  {
    name: 'Open Recent',
    // notes.md is in the recent list before letter.md is opened, so the list reads letter.md, notes.md.
    home: (home, dir) => {
      mkdirSync(dataDir(home), { recursive: true });
      writeFileSync(join(dataDir(home), 'recent-files.json'), JSON.stringify({ entries: [{ path: join(dir, 'notes.md'), lastOpenedMs: 1000 }] }));
    },
    before: openLetterAndClickIn,
    // File, down to Open Recent (the fourth entry), into it, the second item.
    route: () => pickFromFileMenu(['Down', 'Down', 'Down', 'Down', 'Right', 'Down', 'Return']),
    shows: { title: 'notes.md', text: 'Milk and bread' },
  },
  {
    name: 'closing the tab',
    before: async (ctx) => {
      await openFile(ctx.browser, join(ctx.dir, 'notes.md'));
      await openLetterAndClickIn(ctx);
    },
    route: () => key('ctrl+w'),
    shows: { title: 'notes.md', text: 'Milk and bread' },
  },
  {
    name: 'source mode on',
    before: openLetterAndClickIn,
    route: () => key('ctrl+slash'),
    shows: { title: 'letter.md', text: 'Best, Tom', source: true },
  },
  {
    name: 'source mode off',
    before: async (ctx) => {
      await openFile(ctx.browser, join(ctx.dir, 'letter.md'));
      await waitShown(ctx.browser, 'letter.md', 'Best, Tom');
      await focusMainWindow();
      await key('ctrl+slash');
      await waitFor('the source view', () => ctx.browser.execute(() => !!document.querySelector('.document-tab:not(.document-tab--hidden) .source-view .cm-line')));
      await clickIntoText(ctx.browser);
    },
    route: () => key('ctrl+slash'),
    shows: { title: 'letter.md', text: 'Best, Tom', source: false },
  },
  {
    name: "the sidebar's New File",
    before: async (ctx) => {
      await openFolder(ctx.browser, ctx.dir);
      await openLetterAndClickIn(ctx);
    },
    route: async ({ browser }) => {
      await clickElement(browser, 'the folder heading', () => [...document.querySelectorAll('.sidebar-heading')].find((h) => h.textContent === 'Folder'), { button: 3 });
      await pickMenuItem(browser, 'New File');
      await answerPrompt(browser, 'draft');
    },
    shows: { title: 'draft.md', text: '' },
    created: 'draft.md',
  },
  {
    name: 'a restored session',
    home: (home, dir) => {
      mkdirSync(dataDir(home), { recursive: true });
      const openPaths = ['letter.md', 'notes.md'].map((name) => join(dir, name));
      writeFileSync(join(dataDir(home), 'session.json'), JSON.stringify({ openPaths, activePath: openPaths[1] }));
    },
    before: async ({ browser }) => {
      await waitShown(browser, 'notes.md', 'Milk and bread');
      await waitFor('both files read in', async () => (await tabContents(browser)).tabs.map((t) => t.title).join() === 'letter.md,notes.md');
    },
    route: async () => {},
    shows: { title: 'notes.md', text: 'Milk and bread' },
    screenshot: 'keyboard-focus-restored-session.png',
  },
];

for (const r of routes) {
  test(`after ${r.name} the keys land in the document shown, and no other document or file changes`, async () => {
    const dir = tempDir('focus');
    const home = tempDir('focus-home');
    for (const [name, text] of Object.entries(files)) writeFileSync(join(dir, name), text);
    r.home?.(home, dir);
    try {
      await withProgram(
        async ({ browser }) => {
          await waitFor('the editor page', () => browser.execute(() => !!document.querySelector('.ProseMirror')), 20000);
          const ctx = { browser, dir };
          await r.before(ctx);
          const before = await tabContents(browser);
          await r.route(ctx);
          await waitShown(browser, r.shows.title, r.shows.text);
          if (r.shows.source !== undefined)
            await waitFor(r.shows.source ? 'the source view' : 'the formatted view', async () => {
              const { activeId, tabs } = await tabContents(browser);
              return (tabs.find((t) => t.id === activeId)?.source !== null) === r.shows.source;
            });
          const shown = await tabContents(browser);
          // The writer sees the document and types; the window manager keeps the window focused.
          await focusMainWindow();
          await wait(300);
          await x11('xdotool', ['type', '--delay', '40', typed]);
          await wait(2500); // past the autosave delay
          if (r.screenshot) await x11('import', ['-window', 'root', join(artifactsDir, r.screenshot)]);

          // Every fault is listed, the damage to other documents first.
          const faults = [];
          const after = await tabContents(browser);
          for (const tab of before.tabs) {
            const later = after.tabs.find((t) => t.id === tab.id);
            if (!later) continue; // closed by the route
            if (tab.id !== after.activeId && later.formatted !== tab.formatted)
              faults.push(`the hidden tab ${tab.title} changed: ${JSON.stringify(tab.formatted)} became ${JSON.stringify(later.formatted)}`);
            if (tab.id === after.activeId && r.shows.source && later.formatted !== tab.formatted)
              faults.push(`the formatted view behind the source view changed: ${JSON.stringify(tab.formatted)} became ${JSON.stringify(later.formatted)}`);
          }
          const now = after.tabs.find((t) => t.id === after.activeId);
          for (const [name, text] of Object.entries(files)) {
            const onDisk = readFileSync(join(dir, name), 'utf8');
            if (name === now?.title ? !onDisk.includes(typed) : onDisk !== text) faults.push(`${name} on disk: ${JSON.stringify(onDisk)}`);
          }
          if (after.activeId !== shown.activeId) faults.push(`another tab shown: ${now?.title}`);
          const was = shown.tabs.find((t) => t.id === shown.activeId);
          const surface = r.shows.source ? 'source' : 'formatted';
          if (!(now?.[surface]?.includes(typed) && now[surface].replace(typed, '') === was[surface]))
            faults.push(`the keys are not in the document shown: ${JSON.stringify(was[surface])} became ${JSON.stringify(now?.[surface])}`);
          if (r.created && readFileSync(join(dir, r.created), 'utf8') !== typed)
            faults.push(`${r.created} on disk: ${JSON.stringify(readFileSync(join(dir, r.created), 'utf8'))}`);
          assert(faults.length === 0, faults.join('; '));
        },
        { home },
      );
    } finally {
      rmSync(dir, { recursive: true, force: true });
      rmSync(home, { recursive: true, force: true });
    }
  });
}

/**
 * Runs `fn` with the program started over a folder holding `texts` (file name to text), with
 * autosave off so that only Ctrl+S writes.
 */
async function withFolder(texts, fn) {
  const dir = tempDir('focus');
  const home = tempDir('focus-home');
  for (const [name, text] of Object.entries(texts)) writeFileSync(join(dir, name), text);
  mkdirSync(dataDir(home), { recursive: true });
  writeFileSync(join(dataDir(home), 'preferences.json'), JSON.stringify({ autoSave: false }));
  try {
    await withProgram(
      async ({ browser }) => {
        await waitFor('the editor page', () => browser.execute(() => !!document.querySelector('.ProseMirror')), 20000);
        await fn({ browser, dir });
      },
      { home },
    );
  } finally {
    rmSync(dir, { recursive: true, force: true });
    rmSync(home, { recursive: true, force: true });
  }
}

// Dialogs hold the keyboard while they are open and hand it back when they close. The writer
// works in letter.md (autosave off, so only Ctrl+S writes), a dialog comes up, a few keys are
// typed at it, it is answered with Escape or Enter, and the writer goes on typing at once: the
// stray keys are nowhere, the keys after it are in the document, and Ctrl+S writes them.

const stray = 'zq';
const dialogShown = (browser) => browser.execute(() => document.querySelector('.confirm-dialog')?.textContent ?? null);
const letterText = (browser) => browser.execute(() => document.querySelector('.document-tab:not(.document-tab--hidden) .ProseMirror')?.textContent ?? null);

/** Another program rewrites `file`; waits for the reload question. */
async function changeOutside(browser, file, text) {
  await wait(1200); // past the host's window for the program's own writes
  writeFileSync(file, text);
  await waitFor('the reload question', async () => (await dialogShown(browser))?.includes('changed outside LumenQuill'));
}

/** Opens letter.md, lets another program rewrite it, and answers Reload with the pointer. */
async function openAndReload({ browser, dir }) {
  await openLetterAndClickIn({ browser, dir });
  await changeOutside(browser, join(dir, 'letter.md'), 'Their text\n');
  await clickElement(browser, 'the Reload button', () => document.querySelector('.confirm-btn--confirm'));
  await waitFor('the reloaded text', async () => (await letterText(browser))?.includes('Their text'));
}

const dialogCases = [
  {
    name: '"File changed externally" after an earlier reload',
    open: async (ctx) => {
      await openAndReload(ctx);
      await changeOutside(ctx.browser, join(ctx.dir, 'letter.md'), 'Third text\n');
    },
    answer: 'Escape', // Keep my changes
    // The reloaded editor opens at the start of its text.
    file: 'letter.md',
    onDisk: `${typed}Their text\n`,
  },
  {
    name: '"Unsaved changes" after a reload',
    open: async (ctx) => {
      await openAndReload(ctx);
      await x11('xdotool', ['type', '--delay', '40', 'Draft ']);
      await key('ctrl+w');
      await waitFor('the close question', async () => (await dialogShown(ctx.browser))?.includes('Unsaved changes'));
    },
    answer: 'Return', // the focused Cancel
    file: 'letter.md',
    onDisk: `Draft ${typed}Their text\n`,
  },
  {
    name: 'the close guard, cancelled',
    open: async (ctx) => {
      await openLetterAndClickIn(ctx);
      await x11('xdotool', ['type', '--delay', '40', ' Draft']);
      await requestWindowClose('LumenQuill');
      await waitFor('the close question', async () => (await dialogShown(ctx.browser))?.includes('Discard & quit'));
    },
    answer: 'Escape',
    file: 'letter.md',
    onDisk: `Dear Ann,\n\nThanks for the visit.\n\nBest, Tom Draft${typed}\n`,
  },
  {
    name: "the image's Width prompt, cancelled",
    prompt: true,
    open: async ({ browser, dir }) => {
      writeFileSync(join(dir, 'red.png'), Buffer.from('iVBORw0KGgoAAAANSUhEUgAAACgAAAAUCAIAAABwJOjsAAAAI0lEQVR42u3NsQ0AAAjAoP7/tJ7hIAk7TZ1ILBaLxWKx+E+8ffodDqIehz0AAAAASUVORK5CYII=', 'base64'));
      writeFileSync(join(dir, 'letter.md'), 'Dear Ann,\n\n![red](red.png)\n');
      await openFile(browser, join(dir, 'letter.md'));
      await waitFor('the picture', () => browser.execute(() => document.querySelector('.document-tab:not(.document-tab--hidden) .lq-image img')?.naturalWidth === 40));
      // The picture selected with a click shows its toolbar (clicked again if the first click
      // came while the page was still laying the picture out).
      for (let attempt = 0; ; attempt++) {
        await clickElement(browser, 'the picture', () => document.querySelector('.document-tab:not(.document-tab--hidden) .lq-image img'));
        const shown = await waitFor('the image toolbar', () => browser.execute(() => !!document.querySelector('.lq-image-toolbar')), 3000).catch(() => false);
        if (shown) break;
        if (attempt === 2) throw new Error('the image toolbar never showed');
      }
      await wait(400); // the toolbar settles over the picture
      await clickElement(browser, 'Width…', () => [...document.querySelectorAll('.lq-image-toolbar button')].find((b) => b.textContent === 'Width…'));
      await waitFor('the Width prompt', async () => (await dialogShown(browser))?.includes('Width in pixels'));
    },
    answer: 'Escape',
    // The picture is still selected: the arrow key steps past it before the writer types.
    then: ['End'],
    file: 'letter.md',
    onDisk: `Dear Ann,\n\n![red](red.png)${typed}\n`,
  },
  {
    name: "the sidebar's Rename, answered",
    prompt: true,
    open: async ({ browser, dir }) => {
      await openFolder(browser, dir);
      await openLetterAndClickIn({ browser, dir });
      await clickElement(browser, 'letter.md in the sidebar', () => [...document.querySelectorAll('.sidebar-tree .sidebar-entry')].find((e) => e.textContent === 'letter.md'), { button: 3 });
      await pickMenuItem(browser, 'Rename');
      await answerPrompt(browser, 'letter2.md', { submit: false });
    },
    answer: 'Return',
    file: 'letter2.md',
    onDisk: `${files['letter.md'].trimEnd()}${typed}\n`,
  },
];

for (const c of dialogCases) {
  test(`${c.name}: the dialog holds the keys, Escape or Enter answers it, and the keys after it reach the document`, () =>
    withFolder(files, async (ctx) => {
      const { browser, dir } = ctx;
      await c.open(ctx);
      const behind = await letterText(browser);
      await focusMainWindow();
      await wait(300);
      const faults = [];
      if (!c.prompt) {
        await x11('xdotool', ['type', '--delay', '40', stray]);
        await wait(300);
        if (!(await dialogShown(browser))) faults.push('the dialog went at the stray keys');
        const now = await letterText(browser);
        if (now !== behind) faults.push(`the document behind the dialog changed: ${JSON.stringify(behind)} became ${JSON.stringify(now)}`);
      }
      await key(c.answer);
      await waitFor('the dialog answered', async () => !(await dialogShown(browser)));
      await x11('import', ['-window', 'root', join(artifactsDir, `keyboard-focus-dialog-${dialogCases.indexOf(c)}.png`)]);
      for (const k of c.then ?? []) await key(k);
      await x11('xdotool', ['type', '--delay', '40', typed]);
      await wait(300);
      await key('ctrl+s');
      const path = join(dir, c.file);
      await waitFor(`${c.file} saved`, () => readFileSync(path, 'utf8').includes(typed)).catch(() => {});
      const onDisk = readFileSync(path, 'utf8');
      if (onDisk !== c.onDisk) faults.push(`${c.file} on disk: ${JSON.stringify(onDisk)}, expected ${JSON.stringify(c.onDisk)}`);
      assert(faults.length === 0, faults.join('; '));
    }));
}

// A press anywhere in the editor's area puts the caret in the document: below a short document
// at its end, beside a line in that line. The writer first clicks on the status bar, so the
// keyboard is nowhere, then clicks into the editor's area, types, selects all and copies.

/** A point of the shown document's scroll region (or source view), `where` it is asked for. */
const regionPoint = (where) => {
  const tab = document.querySelector('.document-tab:not(.document-tab--hidden)');
  const region = tab?.querySelector('.source-view') ?? tab?.querySelector('.editor-scroll-region');
  const lines = tab?.querySelectorAll('.source-view .cm-line, .ProseMirror > p');
  if (!region || !lines?.length) return null;
  const r = region.getBoundingClientRect();
  const line = (i) => lines[i].getBoundingClientRect();
  if (where === 'below') return { x: r.left + r.width / 2, y: r.bottom - 40 };
  if (where === 'left of the first line') return { x: r.left + 8, y: line(0).top + line(0).height / 2 };
  return { x: r.right - 40, y: line(1).top + line(1).height / 2 }; // right of the second line
};

const pressCases = [
  { name: 'below the last line of a short document', where: 'below', onDisk: `Dear Ann,\n\nThanks for the visit.\n\nBest, Tom${typed}\n` },
  { name: 'in the margin left of the first line', where: 'left of the first line', onDisk: `${typed}Dear Ann,\n\nThanks for the visit.\n\nBest, Tom\n` },
  { name: 'right of a line', where: 'right of the second line', onDisk: `Dear Ann,\n\nThanks for the visit.${typed}\n\nBest, Tom\n` },
  { name: 'below the last line in source mode', where: 'below', source: true, onDisk: `Dear Ann,\n\nThanks for the visit.\n\nBest, Tom${typed}\n` },
];

for (const c of pressCases) {
  test(`a press ${c.name} puts the caret there, and Ctrl+A then takes the document alone`, () =>
    withFolder({ 'letter.md': files['letter.md'] }, async ({ browser, dir }) => {
      const file = join(dir, 'letter.md');
      await openFile(browser, file);
      await waitShown(browser, 'letter.md', 'Best, Tom');
      if (c.source) {
        await focusMainWindow();
        await key('ctrl+slash');
        await waitFor('the source view', () => browser.execute(() => !!document.querySelector('.document-tab:not(.document-tab--hidden) .source-view .cm-line')));
      }
      await clickElement(browser, 'the status bar', () => document.querySelector('.status-bar'));
      await waitFor('the keyboard nowhere', () => browser.execute(() => document.activeElement === document.body));
      await clickAt(browser, `the editor's area ${c.where}`, regionPoint, { arg: c.where });
      await wait(200);
      await x11('xdotool', ['type', '--delay', '40', typed]);
      await wait(300);
      await key('ctrl+a');
      await wait(200);
      await key('ctrl+c');
      await wait(300);
      const copied = await x11('xclip', ['-o', '-selection', 'clipboard']).catch((e) => `(nothing: ${e.message})`);
      await x11('import', ['-window', 'root', join(artifactsDir, `keyboard-focus-press-${pressCases.indexOf(c)}.png`)]);
      await key('ctrl+s');
      await waitFor('the save', () => readFileSync(file, 'utf8').includes(typed)).catch(() => {});
      const faults = [];
      const onDisk = readFileSync(file, 'utf8');
      if (onDisk !== c.onDisk) faults.push(`on disk: ${JSON.stringify(onDisk)}, expected ${JSON.stringify(c.onDisk)}`);
      if (copied.trim() !== c.onDisk.trim()) faults.push(`Ctrl+A, Ctrl+C copied ${JSON.stringify(copied)}`);
      assert(faults.length === 0, faults.join('; '));
    }));
}

// Source mode and back keep the writer's place to the character: the writer clicks into a word,
// types, switches to the source view and types, switches back and types, and switches there and
// back once more without moving before typing again. Every piece lands right after the last.
test('switching to source mode and back keeps the caret where it was, to the character', () =>
  withFolder({ 'letter.md': 'Dear Ann,\n\nThanks for **the** visit.\n\nBest, Tom\n' }, async ({ browser, dir }) => {
    const file = join(dir, 'letter.md');
    await openFile(browser, file);
    await waitShown(browser, 'letter.md', 'Best, Tom');
    // Between the "o" and the "r" of "for".
    await clickAt(browser, 'the word "for"', () => {
      const p = [...document.querySelectorAll('.document-tab:not(.document-tab--hidden) .ProseMirror p')].find((e) => e.textContent.startsWith('Thanks'));
      if (!p) return null;
      const text = p.firstChild;
      const range = document.createRange();
      range.setStart(text, 9);
      range.setEnd(text, 10);
      const r = range.getBoundingClientRect();
      return { x: r.left + 1, y: r.top + r.height / 2 };
    });
    const typeAndSwitch = async (piece, source) => {
      await x11('xdotool', ['type', '--delay', '40', piece]);
      await wait(300);
      await key('ctrl+slash');
      await waitFor(source ? 'the source view' : 'the formatted view', () =>
        browser.execute((s) => !!document.querySelector(`.document-tab:not(.document-tab--hidden) ${s ? '.source-view .cm-line' : '.editor-scroll-region:not(.editor-scroll-region--hidden) .ProseMirror'}`), source),
      );
      await wait(300);
    };
    await typeAndSwitch('1', true);
    await typeAndSwitch('2', false);
    await typeAndSwitch('3', true);
    await key('ctrl+slash'); // back without moving
    await wait(500);
    await x11('xdotool', ['type', '--delay', '40', '4']);
    await wait(300);
    await key('ctrl+s');
    await waitFor('the save', () => readFileSync(file, 'utf8').includes('4')).catch(() => {});
    await x11('import', ['-window', 'root', join(artifactsDir, 'keyboard-focus-source-caret.png')]);
    assertEqual(readFileSync(file, 'utf8'), 'Dear Ann,\n\nThanks fo1234r **the** visit.\n\nBest, Tom\n', 'letter.md on disk');
  }));
