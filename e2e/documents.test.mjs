// Following a user through documents: open, edit, save, autosave, outside changes, closing
// with unsaved changes and the tabs of "main" after a restart. Each checks the bytes on disk.
import { appendFileSync, readFileSync, rmSync, truncateSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { assert, assertEqual, test } from './lib/harness.mjs';
import { artifactsDir, callHost, focusMainWindow, withProgram, x11 } from './lib/program.mjs';
import { activeText, bannerText, chipTitles, openFile, placeCaret, tempDir as newTempDir, wait, waitFor } from './lib/steps.mjs';

const tempDir = () => newTempDir('docs');

const utf16le = (text) => Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from(text, 'utf16le')]);





const dialog = (browser) =>
  browser.execute(() => {
    const d = document.querySelector('.confirm-dialog');
    return d ? { title: d.querySelector('.confirm-title')?.textContent, message: d.querySelector('.confirm-message')?.textContent } : null;
  });

/** Puts the caret at the end of the active document's last paragraph and types `text`. */
async function typeAtEnd(browser, text) {
  await placeCaret(browser, 'last');
  await wait(100);
  await browser.keys(text.split(''));
}

test('a UTF-16 LE file with CRLF and no final newline is saved back differing only by the edit', async () => {
  const dir = tempDir();
  const file = join(dir, 'notes.md');
  writeFileSync(file, utf16le('# Notes\r\n\r\nFirst line of text'));
  try {
    await withProgram(
      async ({ browser }) => {
        await openFile(browser, file);
        await waitFor('the text in the editor', async () => (await activeText(browser))?.includes('First line of text'));
        await typeAtEnd(browser, '!');
        await browser.keys(['Control', 's']);
        const expected = utf16le('# Notes\r\n\r\nFirst line of text!');
        await waitFor('the save', () => readFileSync(file).equals(expected)).catch((err) => {
          const bytes = readFileSync(file);
          throw new Error(`${err.message}\non disk: ${JSON.stringify(bytes.subarray(2).toString('utf16le'))} (${bytes.subarray(0, 2).toString('hex')})`);
        });
        await waitFor('a clean tab', async () =>
          browser.execute(() => !document.querySelector('.tab-chip--active .title-bar-dirty-dot')),
        );
      },
      {},
    );
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test('a long text reaches the page exactly, from addresses served once and only to its own window; failures reject as before', async () => {
  const dir = tempDir();
  const file = join(dir, 'long-text.md');
  // Several parts, with multi-byte characters wherever the cuts fall. The file's byte-order mark
  // is not part of the text; a second one is.
  const text = `\uFEFF${'Léa wrote 中文 and 😀 — '.repeat(150000)}`;
  writeFileSync(file, `\uFEFF${text}`);
  try {
    await withProgram(async ({ browser }) => {
      const read = await callHost(browser, 'read_document', { path: file });
      assert(read.ok, `read_document: ${JSON.stringify(read.error ?? read.thrown)}`);
      assertEqual(read.value.content.length, text.length, 'the length of the text');
      assert(read.value.content === text, 'the text the page got is the file text');
      assertEqual(await callHost(browser, 'read_document', { path: join(dir, 'missing.md') }), { ok: false, error: { kind: 'NotFound' } }, 'a missing file');

      const fetched = JSON.parse(
        await browser.executeAsync((path, done) => {
          const status = (address) => fetch(address, { cache: 'no-store' }).then((r) => r.status);
          window.webkit.messageHandlers.lq.postMessage({ cmd: 'read_document', args: JSON.stringify({ path }) }).then(async (r) => {
            const [first, ...rest] = r.texts[0].parts;
            const token = first.split('/')[2];
            const value = 'json' in r ? JSON.parse(r.json) : r.value;
            done(JSON.stringify({
              content: value.content,
              parts: r.texts[0].parts.length,
              first: await status(first),
              again: await status(first),
              guessed: await status(`/.reply/${'0'.repeat(token.length)}/0`),
              rest: await Promise.all(rest.map(status)),
            }));
          });
        }, file),
      );
      assertEqual(fetched.content, '', 'the reply holds an empty string in place of the text');
      assert(fetched.parts > 1, `the text comes in parts (${fetched.parts})`);
      assertEqual([fetched.first, fetched.again, fetched.guessed], [200, 404, 404], 'served once; a guessed address gets nothing');
      assert(fetched.rest.every((s) => s === 200), 'every other part is served');

      // Another window's page gets nothing from an address that is not its own, and takes nothing from it.
      const address = await browser.executeAsync((path, done) => {
        window.webkit.messageHandlers.lq.postMessage({ cmd: 'read_document', args: JSON.stringify({ path }) }).then((r) => done(r.texts[0].parts[0]));
      }, file);
      const status = (address) => browser.executeAsync((a, done) => fetch(a, { cache: 'no-store' }).then((r) => done(r.status)), address);
      const main = await browser.getWindowHandle();
      assert((await callHost(browser, 'open_settings_window', {})).ok, 'the settings window opens');
      const other = await waitFor('the settings window', async () => (await browser.getWindowHandles()).find((h) => h !== main) ?? null);
      await browser.switchToWindow(other);
      await waitFor('the settings page', () => browser.execute(() => !!document.querySelector('.settings-nav')));
      assertEqual(await status(address), 404, 'the part asked for from the settings window');
      await browser.switchToWindow(main);
      assertEqual(await status(address), 200, 'the same part asked for from its own window');
    });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test('in a large document a key shows the tab changed at once, and a save right after it writes the key', async () => {
  // The editor writes a document's Markdown after a pause in typing, not at each key.
  const dir = tempDir();
  const file = join(dir, 'long.md');
  const body = Array.from({ length: 9000 }, (_, i) => `Line ${i} of a long document.`).join('\n\n');
  writeFileSync(file, `${body}\n`);
  try {
    await withProgram(
      async ({ browser }) => {
        await openFile(browser, file);
        await waitFor('the end of the text in the editor', async () => (await activeText(browser))?.endsWith('Line 8999 of a long document.'), 30000);
        await typeAtEnd(browser, '?');
        assert(await browser.execute(() => !!document.querySelector('.tab-chip--active .title-bar-dirty-dot')), 'the tab shows the change at once');
        await browser.keys(['Control', 's']);
        await waitFor('the save', () => readFileSync(file, 'utf8') === `${body}?\n`, 15000);
      },
      {},
    );
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test('typing into a 10 MB document at its start, middle and end and saving writes exactly the typed text, also a key typed just before the save', async () => {
  const dir = tempDir();
  const file = join(dir, 'book.md');
  const sentence = 'The quick brown fox jumps over the lazy dog and keeps on running through the field. ';
  const paragraphs = Math.ceil((10 * 1024 * 1024) / (sentence.length * 12 + 2));
  const texts = Array.from({ length: paragraphs }, (_, i) => `Paragraph ${i}. ${sentence.repeat(12).trimEnd()}`);
  const body = texts.join('\n\n');
  writeFileSync(file, `${body}\n`);
  const last = `Paragraph ${paragraphs - 1}.`;
  const middle = Math.floor(paragraphs / 2);
  // What the first and middle paragraphs get; the last gets " The end".
  const typed = [[0, ' start'], [middle, ' middle']];
  const edited = texts.map((t, i) => t + (typed.find(([at]) => at === i)?.[1] ?? '')).join('\n\n');
  try {
    await withProgram(
      async ({ browser }) => {
        await browser.setTimeout({ script: 300000 });
        // The tab shows the file's name once its text is in, which takes a while at this size.
        await openFile(browser, file, 240000);
        await waitFor(
          'the end of the text in the editor',
          () => browser.execute((last) => document.querySelector('.document-tab:not(.document-tab--hidden) .ProseMirror')?.lastElementChild?.textContent?.startsWith(last) ?? false, last),
          240000,
        );
        // Typed at a person's pace, key by key, at the end of the first, the middle and the last paragraph.
        const typeAt = async (index, text) => {
          // The caret goes to the paragraph's end as a find or Go To would put it (a block far
          // from the screen is not laid out, so a range of the page cannot be placed in it).
          await browser.execute((index) => {
            const view = document.querySelector('.document-tab:not(.document-tab--hidden) .ProseMirror');
            const editor = view.editor;
            let pos = 0;
            for (let i = 0; i <= index; i++) pos += editor.state.doc.child(i).nodeSize;
            editor.chain().focus().setTextSelection(pos - 1).scrollIntoView().run();
          }, index);
          // The editor takes a selection made in the page a moment later; on a busy machine
          // keys sent before that would land at the old caret.
          await waitFor('the caret in the paragraph', () =>
            browser.execute((index) => {
              const view = document.querySelector('.document-tab:not(.document-tab--hidden) .ProseMirror');
              const selection = view?.editor?.state.selection;
              const atEnd = selection ? selection.empty && selection.$head.index(0) === index && selection.$head.parentOffset === selection.$head.parent.content.size : false;
              return atEnd && view.children[index].getClientRects().length > 0;
            }, index),
          );
          await wait(100);
          for (const key of text) {
            await browser.keys(key);
            await wait(80);
          }
        };
        for (const [index, text] of typed) await typeAt(index, text);
        await typeAt(paragraphs - 1, ' The end');
        await browser.keys(['Control', 's']);
        const onDisk = () => {
          const text = readFileSync(file, 'utf8');
          const expected = `${edited} The end.\n`;
          let at = 0;
          while (at < text.length && text[at] === expected[at]) at++;
          return `${text.length} characters, first difference at ${at}: ${JSON.stringify(text.slice(Math.max(0, at - 40), at + 40))}`;
        };
        await waitFor('the first save', () => readFileSync(file, 'utf8') === `${edited} The end\n`, 120000).catch((err) => {
          throw new Error(`${err.message}; on disk ${onDisk()}`);
        });
        await browser.keys('.');
        await browser.keys(['Control', 's']);
        await waitFor('the second save', () => readFileSync(file, 'utf8') === `${edited} The end.\n`, 120000).catch((err) => {
          throw new Error(`${err.message}; on disk ${onDisk()}`);
        });
      },
      {},
    );
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test('in source mode the Markdown typed with real keys is saved as typed, and the formatted view takes it back', async () => {
  const dir = tempDir();
  const file = join(dir, 'source.md');
  writeFileSync(file, '# Title\n\nSome *text*.\n');
  try {
    await withProgram(
      async ({ browser }) => {
        await openFile(browser, file);
        await waitFor('the text in the editor', async () => (await activeText(browser))?.includes('Some text.'));
        await callHost(browser, 'merge_preferences', { patch: { sourceMode: true } });
        const area = '.document-tab:not(.document-tab--hidden) .source-view [contenteditable="true"]';
        await waitFor('the source view', () => browser.execute((area) => document.querySelector(area)?.textContent.includes('Some *text*.'), area));
        assert(await browser.execute((area) => document.querySelector(area).getAttribute('spellcheck') === 'false', area), 'no spell checking');
        await browser.execute((area) => document.querySelector(area).focus(), area);
        await browser.keys(['Control', 'End']);
        for (const key of '\n- an **item**') {
          await browser.keys(key === '\n' ? 'Enter' : key);
          await wait(40);
        }
        await browser.keys(['Control', 's']);
        await waitFor('the save', () => readFileSync(file, 'utf8') === '# Title\n\nSome *text*.\n- an **item**\n', 15000).catch(async (err) => {
          err.message += `; on disk: ${JSON.stringify(readFileSync(file, 'utf8'))}`;
          throw err;
        });
        await callHost(browser, 'merge_preferences', { patch: { sourceMode: false } });
        await waitFor('the item in the formatted view', () =>
          browser.execute(() => document.querySelector('.document-tab:not(.document-tab--hidden) .ProseMirror li strong')?.textContent === 'item'),
        );
      },
      {},
    );
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test('switching to source mode and back keeps the place the writer was reading', async () => {
  const dir = tempDir();
  const file = join(dir, 'long.md');
  writeFileSync(file, Array.from({ length: 120 }, (_, i) => `Paragraph ${i + 1} of a long text.`).join('\n\n') + '\n');
  // Whether the element holding `text` shows inside the box of `boxSelector`.
  const shows = (boxSelector, text) =>
    browser.execute(
      (boxSelector, text) => {
        const box = document.querySelector(boxSelector);
        if (!box) return false;
        const el = [...box.querySelectorAll('p, .cm-line')].find((e) => e.textContent.includes(text));
        if (!el) return false;
        const b = box.getBoundingClientRect();
        const r = el.getBoundingClientRect();
        return box.scrollTop > 0 && r.top >= b.top && r.bottom <= b.bottom;
      },
      boxSelector,
      text,
    );
  let browser;
  try {
    await withProgram(
      async (program) => {
        browser = program.browser;
        await openFile(browser, file);
        await waitFor('the text in the editor', async () => (await activeText(browser))?.includes('Paragraph 120'));
        // The caret in paragraph 90, shown in the middle of the view.
        await browser.execute(() => {
          const p = [...document.querySelectorAll('.document-tab:not(.document-tab--hidden) .ProseMirror p')].find((e) => e.textContent.startsWith('Paragraph 90 '));
          p.scrollIntoView({ block: 'center', behavior: 'instant' });
          p.closest('.ProseMirror').focus();
          const range = document.createRange();
          range.setStart(p.firstChild, 3);
          range.collapse(true);
          getSelection().removeAllRanges();
          getSelection().addRange(range);
        });
        await wait(300);
        await callHost(browser, 'merge_preferences', { patch: { sourceMode: true } });
        await waitFor('paragraph 90 shown in the source view', () => shows('.document-tab:not(.document-tab--hidden) .source-view', 'Paragraph 90 '));
        await callHost(browser, 'merge_preferences', { patch: { sourceMode: false } });
        await waitFor('paragraph 90 shown again in the formatted view', () =>
          shows('.document-tab:not(.document-tab--hidden) .editor-scroll-region', 'Paragraph 90 '),
        );
        await browser.saveScreenshot(join(artifactsDir, 'source-mode-place-back.png'));
        // Scrolled away from the caret, the view is held at what shows, and the caret stays.
        const caretText = () => browser.execute(() => getSelection().anchorNode?.textContent ?? '');
        await browser.execute(() => {
          const p = [...document.querySelectorAll('.document-tab:not(.document-tab--hidden) .ProseMirror p')].find((e) => e.textContent.startsWith('Paragraph 30 '));
          p.scrollIntoView({ block: 'center', behavior: 'instant' });
        });
        await wait(300);
        await callHost(browser, 'merge_preferences', { patch: { sourceMode: true } });
        await waitFor('paragraph 30 shown in the source view', () => shows('.document-tab:not(.document-tab--hidden) .source-view', 'Paragraph 30 '));
        assert((await caretText()).startsWith('Paragraph 90 '), `the caret in the source view is at: ${await caretText()}`);
        await browser.saveScreenshot(join(artifactsDir, 'source-mode-place-scrolled.png'));
        await callHost(browser, 'merge_preferences', { patch: { sourceMode: false } });
        await waitFor('paragraph 30 shown again in the formatted view', () =>
          shows('.document-tab:not(.document-tab--hidden) .editor-scroll-region', 'Paragraph 30 '),
        );
        assert((await caretText()).startsWith('Paragraph 90 '), `the caret in the formatted view is at: ${await caretText()}`);
      },
      {},
    );
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test('autosave writes the edit after the delay, without a save command', async () => {
  const dir = tempDir();
  const file = join(dir, 'auto.md');
  writeFileSync(file, 'Autosaved text\n');
  try {
    await withProgram(
      async ({ browser }) => {
        await openFile(browser, file);
        await waitFor('the text in the editor', async () => (await activeText(browser))?.includes('Autosaved text'));
        await typeAtEnd(browser, '!');
        assertEqual(readFileSync(file, 'utf8'), 'Autosaved text\n', 'nothing written at once');
        await waitFor('the autosave', () => readFileSync(file, 'utf8') === 'Autosaved text!\n', 6000);
      },
      {},
    );
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test('a file changed by another program is offered for reload, and a save over it is refused', async () => {
  const dir = tempDir();
  const file = join(dir, 'shared.md');
  writeFileSync(file, 'Original text\n');
  try {
    await withProgram(
      async ({ browser }) => {
        await openFile(browser, file);
        await waitFor('the text in the editor', async () => (await activeText(browser))?.includes('Original text'));
        await wait(700);
        await typeAtEnd(browser, ' mine');
        writeFileSync(file, 'Their text\n');
        const shown = await waitFor('the reload question', () => dialog(browser));
        assertEqual(shown.title, 'File changed externally', 'dialog title');
        assertEqual(
          shown.message,
          '"shared.md" changed outside LumenQuill. Reload it? Your unsaved changes will be lost if you reload.',
          'dialog message',
        );
        // The autosave of the edit runs meanwhile: refused, the other program's text stays.
        await waitFor('the conflict', async () => (await bannerText(browser)) === 'This file changed on disk since it was last opened.');
        assertEqual(readFileSync(file, 'utf8'), 'Their text\n', 'the file after the refused save');
        await browser.execute(() => document.querySelector('.confirm-btn--confirm').click());
        await waitFor('the reloaded text', async () => (await activeText(browser))?.includes('Their text'));
        assertEqual(readFileSync(file, 'utf8'), 'Their text\n', 'the file after the reload');
      },
      {},
    );
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test('"Keep my changes" after another program rewrote the file in place: the next save writes the writer\'s text', async () => {
  const dir = tempDir();
  const file = join(dir, 'rewritten.md');
  writeFileSync(file, 'Original text\n');
  try {
    await withProgram(async ({ browser }) => {
      await openFile(browser, file);
      await waitFor('the text in the editor', async () => (await activeText(browser))?.includes('Original text'));
      await wait(700);
      // Rewritten in place: emptied first, written 60 ms later.
      truncateSync(file, 0);
      await wait(60);
      appendFileSync(file, 'Their text\n');
      await waitFor('the reload question', () => dialog(browser));
      // The user reads the question before answering.
      await wait(800);
      await browser.execute(() => document.querySelector('.confirm-btn--cancel').click());
      await waitFor('the question answered', async () => !(await dialog(browser)));
      await typeAtEnd(browser, ' mine');
      await waitFor('the typed text', async () => (await activeText(browser))?.includes('Original text mine'));
      const main = await focusMainWindow();
      await wait(200);
      await x11('xdotool', ['key', '--window', main, 'ctrl+s']);
      await waitFor('the save', () => readFileSync(file, 'utf8') === 'Original text mine\n').catch(async (err) => {
        throw new Error(`${err.message}\non disk: ${JSON.stringify(readFileSync(file, 'utf8'))}; banner: ${await bannerText(browser)}`);
      });
    });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test('closing a window with unsaved changes asks first; Cancel keeps it', () =>
  withProgram(async ({ browser }) => {
    await waitFor('the welcome text', async () => (await activeText(browser))?.includes('Welcome to LumenQuill'));
    await typeAtEnd(browser, 'x');
    await waitFor('a dirty tab', () => browser.execute(() => !!document.querySelector('.title-bar-dirty-dot')));
    await browser.execute(() => {
      window.webkit.messageHandlers.lq.postMessage({ cmd: 'plugin:window|close', args: '{}' });
    });
    const shown = await waitFor('the question', () => dialog(browser));
    assertEqual(shown, { title: 'Unsaved changes', message: '"Untitled" has unsaved changes. Discard it and close?' }, 'dialog');
    await browser.execute(() => document.querySelector('.confirm-btn--cancel').click());
    await wait(300);
    assert((await chipTitles(browser)).length === 1, 'the window and its tab are still there');
  }));

test('the tabs of "main" come back after a restart', async () => {
  const dir = tempDir();
  const home = tempDir();
  const a = join(dir, 'a.md');
  const b = join(dir, 'b.md');
  writeFileSync(a, 'File A\n');
  writeFileSync(b, 'File B\n');
  try {
    await withProgram(
      async ({ browser }) => {
        await openFile(browser, a);
        await openFile(browser, b);
        await waitFor('both tabs', async () => JSON.stringify(await chipTitles(browser)) === '["Untitled","a.md","b.md"]');
        await wait(1200);
      },
      { home },
    );
    await withProgram(
      async ({ browser }) => {
        await waitFor('the restored tabs', async () => JSON.stringify(await chipTitles(browser)) === '["a.md","b.md"]');
        await waitFor('the active file read', async () => (await activeText(browser))?.includes('File B'));
      },
      { home },
    );
  } finally {
    rmSync(dir, { recursive: true, force: true });
    rmSync(home, { recursive: true, force: true });
  }
});
