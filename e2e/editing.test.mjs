// A user writing in the formatted view with real keys: Markdown typed as they type it, pairs,
// a table row added with Tab, and only the changes they meant reaching the saved file.
import { readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { assert, assertEqual, test } from './lib/harness.mjs';
import { activeEditor, focusWindow, openDocument, pressKey, saveAndExpect, typeKeys, withOpenDocument } from './lib/documents.mjs';
import { windowsTitled, withProgram, x11 } from './lib/program.mjs';
import { clickElement, holdClipboard, placeCaret, tempDir, wait, waitFor } from './lib/steps.mjs';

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

/** Selects the first `text` of the active editor as a user's drag would. */
async function selectText(browser, text) {
  await browser.execute(
    (sel, text) => {
      const view = document.querySelector(sel);
      view.focus();
      const walker = document.createTreeWalker(view, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        const at = node.textContent.indexOf(text);
        if (at < 0) continue;
        const range = document.createRange();
        range.setStart(node, at);
        range.setEnd(node, at + text.length);
        getSelection().removeAllRanges();
        getSelection().addRange(range);
        return;
      }
    },
    activeEditor,
    text,
  );
  await waitFor(`"${text}" selected`, async () => (await selectedText(browser)) === text);
}

/** The text the active editor's selection covers, syntax markers included. */
const selectedText = (browser) =>
  browser.execute((sel) => {
    const editor = document.querySelector(sel).editor;
    const { from, to } = editor.state.selection;
    return editor.state.doc.textBetween(from, to);
  }, activeEditor);

test('"*" pressed twice over a word, slowly, makes it bold italic with the word still selected', () =>
  withOpenDocument('stars.md', 'a word b\n', 'a word b', async (browser, file) => {
    await selectText(browser, 'word');
    await pressKey('asterisk');
    await waitFor('italic', () => browser.execute((sel) => document.querySelector(`${sel} em`)?.textContent === 'word', activeEditor));
    // Long enough for the spelling marks to be drawn in between.
    await wait(900);
    assertEqual(await selectedText(browser), 'word', 'the selection after the first press');
    await pressKey('asterisk');
    await waitFor('bold italic', () =>
      browser.execute((sel) => document.querySelector(`${sel} strong em, ${sel} em strong`)?.textContent === 'word', activeEditor),
    );
    assertEqual(await selectedText(browser), 'word', 'the selection after the second press');
    await saveAndExpect(file, 'a ***word*** b\n');
  }));

test('a right click away from the selection keeps it: Cut and Copy stay enabled', () =>
  withOpenDocument('menu.md', 'one two three\n', 'one two three', async (browser) => {
    await selectText(browser, 'one');
    const box = await browser.execute((sel) => {
      const node = document.querySelector(`${sel} p`).firstChild;
      const range = document.createRange();
      const at = node.textContent.indexOf('three');
      range.setStart(node, at + 1);
      range.setEnd(node, at + 4);
      const r = range.getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2, inner: window.innerHeight };
    }, activeEditor);
    const [id] = await windowsTitled('LumenQuill');
    const height = Number(/HEIGHT=(\d+)/.exec(await x11('xdotool', ['getwindowgeometry', '--shell', id]))[1]);
    const top = height - box.inner; // the menu bar above the page
    await x11('xdotool', ['mousemove', '--window', id, String(Math.round(box.x)), String(Math.round(box.y + top)), 'click', '3']);
    const items = await waitFor('the context menu', () =>
      browser.execute(() => {
        const buttons = [...document.querySelectorAll('.context-menu button')];
        return buttons.length ? Object.fromEntries(buttons.map((b) => [b.textContent, !b.disabled])) : null;
      }),
    );
    assert(items.Cut && items.Copy, `Cut and Copy enabled: ${JSON.stringify(items)}`);
    assertEqual(await selectedText(browser), 'one', 'the selection after the right click');
    await pressKey('Escape');
  }));

test('plain text pasted from the clipboard with Ctrl+V stays text, however Markdown it looks', async () => {
  const release = await holdClipboard('**real** paste and `code`', 'UTF8_STRING');
  try {
    await withOpenDocument('pasted.md', 'Start\n', 'Start', async (browser, file) => {
      await placeCaret(browser, 'first');
      await wait(100);
      await typeKeys(' ');
      await pressKey('ctrl+v');
      await waitFor('the pasted text', () =>
        browser.execute((sel) => document.querySelector(`${sel} p`).textContent === 'Start **real** paste and `code`', activeEditor),
      );
      await saveAndExpect(file, 'Start \\*\\*real\\*\\* paste and \\`code\\`\n');
    });
  } finally {
    await release();
  }
});
