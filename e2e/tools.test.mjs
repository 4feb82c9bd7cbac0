// The writing tools in the real program: find and replace, spelling suggestions, export and images.
import { existsSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { assert, assertEqual, test } from './lib/harness.mjs';
import { focusMainWindow, withProgram, x11 } from './lib/program.mjs';
import { activeText, answerFileDialog, clickElement, holdClipboard, openFile, pickMenuItem, placeCaret, tempDir, wait, waitFor } from './lib/steps.mjs';

const findCount = (browser) => browser.execute(() => document.querySelector('.find-replace-count')?.textContent ?? null);

test('a word is found with Ctrl+F and replaced everywhere with Ctrl+H, and the save holds the change', async () => {
  const dir = tempDir('tools');
  const file = join(dir, 'fox.md');
  writeFileSync(file, '# Fox\n\nThe quick **fox** jumps. The lazy fox sleeps.\n');
  try {
    await withProgram(async ({ browser }) => {
      await openFile(browser, file);
      await waitFor('the text in the editor', async () => (await activeText(browser))?.includes('lazy fox'));
      const main = await focusMainWindow();
      await wait(200);
      await x11('xdotool', ['key', '--window', main, 'ctrl+f']);
      await waitFor('the find field with the focus', () =>
        browser.execute(() => document.activeElement?.getAttribute('placeholder') === 'Find'),
      );
      await browser.keys('fox'.split(''));
      // "Fox" in the heading too: matching is case-blind until Match case is on.
      await waitFor('three matches', async () => (await findCount(browser)) === '1 of 3');
      await browser.keys(['Enter']);
      await waitFor('the second match', async () => (await findCount(browser)) === '2 of 3');
      await browser.execute(() => document.querySelector('.find-replace button[title="Match case"]').click());
      await waitFor('two exact matches', async () => (await findCount(browser)) === '1 of 2');

      await x11('xdotool', ['key', '--window', main, 'ctrl+h']);
      const replaceField = await browser.$('.find-replace input[placeholder="Replace"]');
      await replaceField.waitForExist({ timeout: 5000 });
      await replaceField.click();
      await x11('xdotool', ['type', '--window', main, '--delay', '20', 'cat']);
      await waitFor('the replacement typed', () =>
        browser.execute(() => document.querySelector('.find-replace input[placeholder="Replace"]').value === 'cat'),
      );
      const replaceAll = await browser.$('//button[text()="Replace All"]');
      await replaceAll.click();
      await waitFor('no results left', async () => (await findCount(browser)) === 'No results');
      await x11('xdotool', ['key', '--window', main, 'ctrl+s']);
      await waitFor('the save', () => readFileSync(file, 'utf8') === '# Fox\n\nThe quick **cat** jumps. The lazy cat sleeps.\n');
      // Escape closes the panel and its highlights go.
      await browser.execute(() => document.querySelector('.find-replace input[placeholder="Find"]').focus());
      await x11('xdotool', ['key', '--window', main, 'Escape']);
      await waitFor('the panel closed', () => browser.execute(() => !document.querySelector('.find-replace')));
      assertEqual(await browser.execute(() => document.querySelectorAll('.lq-search-match').length), 0, 'highlights left');
    });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test("a misspelled word is underlined; a right click offers the speller's suggestions and picking one replaces it", async () => {
  const dir = tempDir('tools');
  const file = join(dir, 'letter.md');
  writeFileSync(file, 'I will recieve the parcel tomorrow.\n');
  try {
    await withProgram(async ({ browser }) => {
      await openFile(browser, file);
      const marked = () =>
        browser.execute(() => [...document.querySelectorAll('.document-tab:not(.document-tab--hidden) .lq-misspelled')].map((e) => e.textContent));
      await waitFor('the misspelled word underlined', async () => (await marked()).join() === 'recieve');
      await clickElement(browser, 'the underlined word', () => document.querySelector('.document-tab:not(.document-tab--hidden) .lq-misspelled'), { button: 3 });
      // The suggestions join the menu when the speller answers.
      const items = await waitFor('the suggestions in the menu', () =>
        browser.execute(() => {
          const labels = [...document.querySelectorAll('.context-menu button')].map((b) => b.textContent);
          return labels.includes('receive') ? labels : null;
        }),
      );
      assert(items.indexOf('receive') >= 0 && items.indexOf('receive') < items.indexOf('Add to Dictionary'), `the suggestion first: ${items}`);
      assert(items.includes('Ignore'), 'Ignore offered');
      await pickMenuItem(browser, 'receive');
      await waitFor('the word replaced', async () => (await activeText(browser)) === 'I will receive the parcel tomorrow.');
      await waitFor('the menu closed', () => browser.execute(() => !document.querySelector('.context-menu')));
      // The new word is checked after the pause and is not marked.
      await wait(800);
      assertEqual(await marked(), [], 'marks after the fix');
      const main = await focusMainWindow();
      await x11('xdotool', ['key', '--window', main, 'ctrl+s']);
      await waitFor('the save', () => readFileSync(file, 'utf8') === 'I will receive the parcel tomorrow.\n');
    });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test('the spelling menu of a word near the bottom of the window stays inside it once its suggestions arrive', async () => {
  const dir = tempDir('tools');
  const file = join(dir, 'long.md');
  writeFileSync(file, Array.from({ length: 60 }, (_, i) => `Line ${i + 1} will recieve a parcel.`).join('\n\n') + '\n');
  try {
    await withProgram(async ({ browser }) => {
      await openFile(browser, file);
      await waitFor('the misspelled words underlined', () =>
        browser.execute(() => document.querySelectorAll('.document-tab:not(.document-tab--hidden) .lq-misspelled').length > 5),
      );
      // The last underlined word whose line is on screen, near the window's bottom edge (and above
      // the bottom of the 800-pixel screen, which the window may pass).
      await clickElement(
        browser,
        'a word near the bottom',
        () =>
          [...document.querySelectorAll('.document-tab:not(.document-tab--hidden) .lq-misspelled')]
            .filter((e) => e.getBoundingClientRect().bottom < Math.min(window.innerHeight, 700) - 8)
            .pop(),
        { button: 3 },
      );
      await waitFor('the suggestions in the menu', () =>
        browser.execute(() => [...document.querySelectorAll('.context-menu button')].some((b) => b.textContent === 'receive')),
      );
      await wait(300);
      const fit = await browser.execute(() => {
        const r = document.querySelector('.context-menu').getBoundingClientRect();
        return { top: r.top, bottom: r.bottom, inner: window.innerHeight };
      });
      assert(fit.top >= 0 && fit.bottom <= fit.inner, `the menu inside the window: ${JSON.stringify(fit)}`);
      await pickMenuItem(browser, 'Ignore');
    });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test('a document is exported to a standalone HTML file through the save dialog', async () => {
  const dir = tempDir('tools');
  const file = join(dir, 'report.md');
  const out = join(dir, 'report-export.html');
  writeFileSync(file, '# Report\n\nSome *text* and <span onclick="alert(1)">raw</span> with [a link](javascript:alert(1)).\n');
  try {
    await withProgram(async ({ browser }) => {
      await openFile(browser, file);
      await waitFor('the text in the editor', async () => (await activeText(browser))?.includes('Some text'));
      const main = await focusMainWindow();
      await wait(200);
      await x11('xdotool', ['key', '--window', main, 'ctrl+shift+e']);
      await answerFileDialog('Save File', out);
      await waitFor('the exported file', () => existsSync(out) && readFileSync(out, 'utf8').endsWith('</html>\n'), 10000);
      const html = readFileSync(out, 'utf8');
      assert(html.startsWith('<!doctype html>\n'), 'a whole page');
      assert(html.includes('<title>report.md</title>'), 'the title');
      assert(html.includes('<h1>Report</h1>') && html.includes('<em>text</em>'), 'the body');
      assert(html.includes('&lt;span onclick="alert(1)"&gt;'), 'raw HTML as text');
      assert(!/<script|<[^>]*\son\w+=|href="javascript:/i.test(html), `nothing live: ${html}`);
    });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

// A 40 x 20 red PNG.
const redPng = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAACgAAAAUCAIAAABwJOjsAAAAI0lEQVR42u3NsQ0AAAjAoP7/tJ7hIAk7TZ1ILBaLxWKx+E+8ffodDqIehz0AAAAASUVORK5CYII=',
  'base64',
);

test('an image pasted into a saved document lands in its assets folder, shows, and a resize is saved as its width', async () => {
  const dir = tempDir('tools');
  const file = join(dir, 'pics.md');
  writeFileSync(file, 'Before the picture.\n');
  try {
    await withProgram(async ({ browser }) => {
      await openFile(browser, file);
      await waitFor('the text in the editor', async () => (await activeText(browser))?.includes('Before the picture.'));
      await placeCaret(browser, 'last');
      await browser.execute((b64) => {
        const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
        const data = new DataTransfer();
        data.items.add(new File([bytes], 'red.png', { type: 'image/png' }));
        const event = new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true });
        document.querySelector('.document-tab:not(.document-tab--hidden) .ProseMirror').dispatchEvent(event);
      }, redPng.toString('base64'));
      const shown = await waitFor('the pasted image showing', () =>
        browser.execute(() => {
          const img = document.querySelector('.document-tab:not(.document-tab--hidden) .lq-image img');
          return img && img.complete && img.naturalWidth === 40 && !img.parentElement.hasAttribute('data-missing') ? img.getAttribute('src') : null;
        }),
      );
      assert(shown.startsWith('lq-image://'), `shown through the image scheme: ${shown}`);
      const stored = await browser.execute(() => {
        const editor = document.querySelector('.document-tab:not(.document-tab--hidden) .ProseMirror').editor;
        let src = null;
        editor.state.doc.descendants((node) => {
          if (node.type.name === 'image') src = node.attrs.src;
        });
        return src;
      });
      // The host names the file in the document's assets folder.
      const folder = stored.split('/')[0];
      assertEqual(readdirSync(join(dir, folder)).length, 1, 'one file in the assets folder');
      assert(readFileSync(join(dir, ...stored.split('/'))).equals(redPng), 'the pasted bytes');

      // Select the image, then drag its handle 60 px to the right.
      await browser.execute(() => {
        const editor = document.querySelector('.document-tab:not(.document-tab--hidden) .ProseMirror').editor;
        let at = -1;
        editor.state.doc.descendants((node, pos) => {
          if (node.type.name === 'image') at = pos;
        });
        editor.chain().focus().setNodeSelection(at).run();
      });
      const handle = await browser.$('.document-tab:not(.document-tab--hidden) .lq-image-resize');
      await handle.waitForDisplayed({ timeout: 5000 });
      await browser
        .action('pointer', { parameters: { pointerType: 'mouse' } })
        .move({ origin: handle })
        .down()
        .move({ origin: 'pointer', x: 30, y: 0, duration: 100 })
        .move({ origin: 'pointer', x: 30, y: 0, duration: 100 })
        .up()
        .perform();
      const width = await waitFor('the new width', () =>
        browser.execute(() => document.querySelector('.document-tab:not(.document-tab--hidden) .lq-image img').getAttribute('width')),
      );
      assertEqual(width, '100', 'the width after the drag');
      const main = await focusMainWindow();
      await wait(200);
      await x11('xdotool', ['key', '--window', main, 'ctrl+s']);
      await waitFor('the saved width', () => new RegExp(`<img src="${stored}"[^>]* width="100">`).test(readFileSync(file, 'utf8'))).catch((err) => {
        throw new Error(`${err.message}\non disk: ${readFileSync(file, 'utf8')}`);
      });
    });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test('a picture on the clipboard pasted with Ctrl+V is stored in the assets folder and the file links it there', async () => {
  const dir = tempDir('tools');
  const file = join(dir, 'clip.md');
  writeFileSync(file, 'Before the picture.\n');
  const release = await holdClipboard(redPng, 'image/png');
  try {
    await withProgram(async ({ browser }) => {
      await openFile(browser, file);
      await waitFor('the text in the editor', async () => (await activeText(browser))?.includes('Before the picture.'));
      await placeCaret(browser, 'last');
      const main = await focusMainWindow();
      await wait(200);
      await x11('xdotool', ['key', '--window', main, 'ctrl+v']);
      await waitFor('the pasted image showing', () =>
        browser.execute(() => document.querySelector('.document-tab:not(.document-tab--hidden) .lq-image img')?.naturalWidth === 40),
      );
      await x11('xdotool', ['key', '--window', main, 'ctrl+s']);
      const saved = await waitFor('the link in the saved file', () => /!\[\]\(([^)]*)\)/.exec(readFileSync(file, 'utf8'))?.[1]).catch((err) => {
        throw new Error(`${err.message}\non disk: ${JSON.stringify(readFileSync(file, 'utf8'))}`);
      });
      assert(!saved.startsWith('blob:') && !saved.includes(':'), `a link into the document's folder: ${saved}`);
      const folder = saved.split('/')[0];
      assertEqual(readdirSync(join(dir, folder)).length, 1, 'one file in the assets folder');
      assert(readFileSync(join(dir, ...saved.split('/'))).equals(redPng), 'the pasted bytes in the assets folder');
    });
  } finally {
    await release();
    rmSync(dir, { recursive: true, force: true });
  }
});

/** The webview's own small browser, for looking at what the program hands to a browser. */
const miniBrowser = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

/**
 * Makes a script that notes the files it is given the default program for HTML pages in `home`;
 * answers the file where it notes them.
 */
function noteOpenedHtml(home) {
  const noted = join(home, 'opened.txt');
  const script = join(home, 'note-opened.sh');
  writeFileSync(script, `#!/bin/sh\necho "$1" >> '${noted}'\n`, { mode: 0o755 });
  const apps = join(home, '.local', 'share', 'applications');
  mkdirSync(apps, { recursive: true });
  writeFileSync(join(apps, 'lq-note-opened.desktop'), `[Desktop Entry]\nType=Application\nName=Note opened\nExec=${script} %f\nMimeType=text/html;\n`);
  mkdirSync(join(home, '.config'), { recursive: true });
  writeFileSync(join(home, '.config', 'mimeapps.list'), '[Default Applications]\ntext/html=lq-note-opened.desktop\n');
  return noted;
}

test("the PDF route hands the browser a page that shows the document's own images", async () => {
  const home = tempDir('pdf-home');
  const dir = tempDir('tools');
  const file = join(dir, 'illustrated.md');
  mkdirSync(join(dir, 'assets'));
  writeFileSync(join(dir, 'assets', 'red dot.png'), redPng);
  writeFileSync(file, 'A picture: ![red](assets/red%20dot.png)\n');
  const noted = noteOpenedHtml(home);
  let page = null;
  try {
    await withProgram(
      async ({ browser }) => {
        await openFile(browser, file);
        await waitFor('the image in the editor', () =>
          browser.execute(() => document.querySelector('.document-tab:not(.document-tab--hidden) .lq-image img')?.naturalWidth === 40),
        );
        const main = await focusMainWindow();
        await wait(200);
        await x11('xdotool', ['key', '--window', main, 'ctrl+shift+p']);
        page = await waitFor('the page handed to the browser', () => existsSync(noted) && readFileSync(noted, 'utf8').trim(), 10000);
      },
      { home },
    );
    const html = readFileSync(page, 'utf8');
    const image = pathToFileURL(join(dir, 'assets', 'red dot.png')).href;
    assert(html.includes(`<img src="${image}"`), `the image by its file address: ${html}`);
    // The same page beside the one handed over, without its print request, in a browser.
    const shown = join(dirname(page), 'images-check.html');
    writeFileSync(shown, html.replace(/<script>[\s\S]*?<\/script>/, ''));
    try {
      await withProgram(
        async ({ browser }) => {
          await browser.url(pathToFileURL(shown).href);
          const width = await waitFor('the image loaded', () =>
            browser.execute(() => {
              const img = document.querySelector('img');
              return img && img.complete ? String(img.naturalWidth) : null;
            }),
          );
          assertEqual(width, '40', 'the width of the loaded image');
        },
        { binary: miniBrowser, browserName: null },
      );
    } finally {
      rmSync(shown, { force: true });
    }
  } finally {
    if (page) rmSync(page, { force: true });
    rmSync(dir, { recursive: true, force: true });
    rmSync(home, { recursive: true, force: true });
  }
});
