// A user writing in the formatted view with real keys: Markdown typed as they type it, pairs,
// a table row added with Tab, and only the changes they meant reaching the saved file.
import { readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { assert, assertEqual, test } from './lib/harness.mjs';
import { withProgram, x11 } from './lib/program.mjs';
import { clickElement, placeCaret, tempDir, wait, waitFor } from './lib/steps.mjs';

const activeEditor = '.document-tab:not(.document-tab--hidden) .ProseMirror';

/** Opens `path` through the menu's Open Recent event and waits for `text` in the editor. */
async function openDocument(browser, path, text) {
  await waitFor('the editor page', () => browser.execute(() => typeof window.__lq_deliver === 'function' && !!document.querySelector('.ProseMirror')), 20000);
  await browser.execute((path) => window.__lq_deliver('menu', `file.open-recent::${path}`), path);
  await waitFor(`${path} in the editor`, () =>
    browser.execute((sel, text) => document.querySelector(sel)?.textContent.includes(text) ?? false, activeEditor, text),
  );
}

/** The program's window, focused for keys from the X server. */
async function focusWindow() {
  const [id] = (await x11('xdotool', ['search', '--onlyvisible', '--name', 'LumenQuill'])).trim().split('\n');
  await x11('xdotool', ['windowfocus', '--sync', id]);
  await wait(200);
}

const typeKeys = (text) => x11('xdotool', ['type', '--delay', '40', text]);
const pressKey = (key) => x11('xdotool', ['key', '--delay', '40', key]);

/** Puts the caret at the end of the last table cell. */
async function caretInLastCell(browser) {
  await browser.execute((sel) => {
    const view = document.querySelector(sel);
    view.focus();
    const cells = view.querySelectorAll('td p');
    const range = document.createRange();
    range.selectNodeContents(cells[cells.length - 1]);
    range.collapse(false);
    getSelection().removeAllRanges();
    getSelection().addRange(range);
  }, activeEditor);
  await wait(100);
}

const isDirty = (browser) => browser.execute(() => !!document.querySelector('.tab-chip--active .title-bar-dirty-dot'));

test('bold, pairs, an apostrophe and a table row typed with real keys are saved as written', async () => {
  const dir = tempDir('editing');
  const file = join(dir, 'typed.md');
  writeFileSync(file, 'Start\n\n| a | b |\n| --- | --- |\n| 1 | 2 |\n');
  try {
    await withProgram(async ({ browser }) => {
      await openDocument(browser, file, 'Start');
      await focusWindow();
      await placeCaret(browser, 'first');
      await wait(100);
      await typeKeys(" **bold** (x) don't");
      // The keys reach the page after xdotool is done sending them.
      await waitFor('the typed line in the editor', () =>
        browser.execute(
          (sel) => document.querySelector(`${sel} strong`)?.textContent === 'bold' && document.querySelector(`${sel} p`).textContent === "Start bold (x) don't",
          activeEditor,
        ),
      );
      await caretInLastCell(browser);
      await typeKeys('Z');
      await pressKey('Tab');
      await typeKeys('new');
      await pressKey('Tab');
      await typeKeys('row');
      await pressKey('ctrl+s');
      const expected = "Start **bold** (x) don't\n\n| a | b |\n| --- | --- |\n| 1 | 2Z |\n| new | row |\n";
      await waitFor('the save', () => readFileSync(file, 'utf8') === expected).catch((err) => {
        throw new Error(`${err.message}\non disk: ${JSON.stringify(readFileSync(file, 'utf8'))}`);
      });
    });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test('the caret moved into bold text shows its markers and leaves the document unchanged; Backspace after them removes the bold', async () => {
  const dir = tempDir('editing');
  const file = join(dir, 'markers.md');
  writeFileSync(file, 'Some **bold** words\n');
  try {
    await withProgram(async ({ browser }) => {
      await openDocument(browser, file, 'Some bold words');
      await focusWindow();
      await browser.execute((sel) => {
        const view = document.querySelector(sel);
        view.focus();
        const text = view.querySelector('strong').firstChild;
        const range = document.createRange();
        range.setStart(text, 2);
        range.collapse(true);
        getSelection().removeAllRanges();
        getSelection().addRange(range);
      }, activeEditor);
      await waitFor('the markers', () =>
        browser.execute((sel) => document.querySelector(sel).textContent === 'Some **bold** words', activeEditor),
      );
      await wait(300);
      assert(!(await isDirty(browser)), 'moving the caret leaves the tab clean');
      // End of the word, past the closing marker, then Backspace.
      for (let i = 0; i < 4; i++) await pressKey('Right');
      await pressKey('BackSpace');
      await waitFor('the bold gone', () =>
        browser.execute((sel) => !document.querySelector(`${sel} strong`) && document.querySelector(sel).textContent === 'Some bold words', activeEditor),
      );
      await pressKey('ctrl+s');
      await waitFor('the save', () => readFileSync(file, 'utf8') === 'Some bold words\n');
      assertEqual(readFileSync(file, 'utf8'), 'Some bold words\n', 'no character deleted');
    });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

/** The text of the `index`th paragraph of the active editor. */
const paragraphText = (browser, index) =>
  browser.execute((sel, index) => document.querySelector(sel).querySelectorAll('p')[index]?.textContent ?? null, activeEditor, index);

/** Waits until the `index`th paragraph reads `expected`; fails with what it reads. */
async function waitForParagraph(browser, index, expected) {
  await waitFor(`"${expected}" in the editor`, async () => (await paragraphText(browser, index)) === expected).catch(async (err) => {
    throw new Error(`${err.message}\nin the editor: ${JSON.stringify(await paragraphText(browser, index))}`);
  });
}

test('a sentence typed fast at the end of a paragraph keeps every space, and a key the page leaves alone reaches it once', async () => {
  const dir = tempDir('editing');
  const file = join(dir, 'fast.md');
  writeFileSync(file, 'Start\n\nEnd\n');
  try {
    await withProgram(async ({ browser }) => {
      await openDocument(browser, file, 'End');
      await focusWindow();
      // Keys from the X server, one and a few milliseconds apart. (WebDriver's keys are no
      // help here: sent together, they drop a character typed twice, in any text field.)
      await placeCaret(browser, 'last');
      await x11('xdotool', ['type', '--delay', '1', ' Fin, go']);
      await waitForParagraph(browser, 1, 'End Fin, go');
      await placeCaret(browser, 'first');
      await x11('xdotool', ['type', '--delay', '5', ' Fin, go on, now']);
      await waitForParagraph(browser, 0, 'Start Fin, go on, now');
      // A key the page leaves alone reaches it once, not over and over.
      await browser.execute(() => {
        window.__shiftDowns = 0;
        window.addEventListener('keydown', (e) => (window.__shiftDowns += e.key === 'Shift' ? 1 : 0), true);
      });
      await pressKey('shift');
      await typeKeys('x');
      await waitForParagraph(browser, 0, 'Start Fin, go on, nowx');
      assertEqual(await browser.execute(() => window.__shiftDowns), 1, 'Shift pressed once');
      await pressKey('ctrl+s');
      const expected = 'Start Fin, go on, nowx\n\nEnd Fin, go\n';
      await waitFor('the save', () => readFileSync(file, 'utf8') === expected).catch((err) => {
        throw new Error(`${err.message}\non disk: ${JSON.stringify(readFileSync(file, 'utf8'))}`);
      });
    });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test('a task check box shows, a click on it ticks the task, and the save holds it', async () => {
  const dir = tempDir('tasks');
  const file = join(dir, 'todo.md');
  writeFileSync(file, '- [ ] Buy milk\n- [ ] Call Ann\n');
  try {
    await withProgram(async ({ browser }) => {
      await openDocument(browser, file, 'Buy milk');
      const box = await browser.execute((sel) => {
        const r = document.querySelector(`${sel} ul[data-type=taskList] li > label`).getBoundingClientRect();
        return { width: r.width, height: r.height };
      }, activeEditor);
      assert(box.width >= 10 && box.height >= 10, `the box is drawn: ${JSON.stringify(box)}`);
      await focusWindow();
      await clickElement(browser, 'the second task box', () => document.querySelectorAll('.document-tab:not(.document-tab--hidden) ul[data-type=taskList] li > label')[1]);
      await waitFor('the task ticked', () =>
        browser.execute((sel) => document.querySelectorAll(`${sel} li[data-checked=true]`).length === 1, activeEditor),
      );
      await pressKey('ctrl+s');
      await waitFor('the save', () => readFileSync(file, 'utf8') === '- [ ] Buy milk\n- [x] Call Ann\n');
    });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
