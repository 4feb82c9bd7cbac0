// Shortcuts through real keys and the same actions from the native menu: each runs once,
// whichever of the page or the menu takes it. Right clicks show the program's own menu and no
// webview menu; F5 and Ctrl+R never reload the page.
import { join } from 'node:path';
import { assert, assertEqual, test } from './lib/harness.mjs';
import { artifactsDir, focusMainWindow, withProgram, x11 } from './lib/program.mjs';
import { wait, waitFor } from './lib/steps.mjs';

async function mainWindow() {
  return focusMainWindow();
}

const key = async (combo) => {
  await x11('xdotool', ['key', combo]);
  await wait(150);
};

/**
 * Opens the menu `index` of the bar (File 0 … Help 4) and picks an item by keys: Down from
 * nothing selects the first entry, Up the last.
 */
async function pickFromMenu(index, keys) {
  await x11('xdotool', ['mousemove', '20', '12', 'click', '1']);
  await wait(300);
  for (let i = 0; i < index; i++) await key('Right');
  for (const k of keys) await key(k);
  await key('Return');
}

/** The window is ready when its editor holds the welcome text; the marker tells a reload. */
async function ready(browser) {
  await waitFor('the welcome document', () =>
    browser.execute(() => !!document.querySelector('.document-tab:not(.document-tab--hidden) .ProseMirror h1')),
  );
  await browser.execute(() => (window.__e2eMarker = 1));
}

/** Selects the heading's first word in the active editor. */
async function selectFirstWord(browser) {
  await browser.execute(() => {
    const h1 = document.querySelector('.document-tab:not(.document-tab--hidden) .ProseMirror h1');
    h1.closest('.ProseMirror').focus();
    const text = h1.querySelector('strong')?.firstChild ?? h1.firstChild;
    const range = document.createRange();
    range.setStart(text, 0);
    range.setEnd(text, 7);
    const sel = window.getSelection();
    sel.removeAllRanges();
    sel.addRange(range);
  });
  await wait(200);
}

const state = (browser) =>
  browser.execute(() => ({
    bold: document.querySelectorAll('.document-tab:not(.document-tab--hidden) .ProseMirror h1 strong').length,
    fontSize: document.documentElement.style.getPropertyValue('--lq-font-size'),
    statusBar: !!document.querySelector('.status-bar'),
    tabBar: !!document.querySelector('.tab-strip, .title-bar'),
    contextMenu: [...document.querySelectorAll('.context-menu button')].map((b) => b.textContent),
    marker: window.__e2eMarker ?? null,
  }));

// Without a window manager (Xvfb) the window itself cannot go full screen; the window's mode
// shows in its bars: none in full screen.
const fullScreenMode = async (browser) => {
  const s = await state(browser);
  return !s.statusBar && !s.tabBar;
};

async function visibleWindows() {
  const out = await x11('xdotool', ['search', '--onlyvisible', '--name', '.*']).catch(() => '');
  return out.trim().split('\n').filter(Boolean).length;
}

test('each shortcut family through real keys runs once; F5 and Ctrl+R do not reload', () =>
  withProgram(async ({ browser }) => {
    await ready(browser);
    await mainWindow();
    await selectFirstWord(browser);

    await key('ctrl+b');
    await waitFor('bold on', async () => (await state(browser)).bold === 1);
    await key('ctrl+b');
    await waitFor('bold off', async () => (await state(browser)).bold === 0);

    await key('ctrl+equal');
    await waitFor('zoom one step in', async () => (await state(browser)).fontSize === '17.6px');
    await key('ctrl+0');
    await waitFor('zoom reset', async () => (await state(browser)).fontSize === '16px');
    // Ctrl++ (Shift and "="), the keypad's + and − and its 0, as other Linux programs take them.
    for (const [combo, size] of [
      ['ctrl+plus', 17.6],
      ['ctrl+KP_Add', 19.2],
      ['ctrl+KP_Subtract', 17.6],
      ['ctrl+KP_0', 16],
    ]) {
      await key(combo);
      await waitFor(`${combo} gives ${size}px`, async () => Math.abs(parseFloat((await state(browser)).fontSize) - size) < 0.01);
    }

    await key('ctrl+shift+backslash');
    await waitFor('status bar hidden', async () => !(await state(browser)).statusBar);
    await key('ctrl+shift+backslash');
    await waitFor('status bar shown', async () => (await state(browser)).statusBar);

    await key('F11');
    await waitFor('full screen entered', () => fullScreenMode(browser));
    await key('F11');
    await waitFor('full screen left', async () => (await state(browser)).statusBar && (await state(browser)).tabBar);

    await key('F5');
    await key('ctrl+r');
    await key('ctrl+shift+r');
    await wait(500);
    assertEqual((await state(browser)).marker, 1, 'the page was not reloaded');
  }));

test('the same actions from the native menu run once', () =>
  withProgram(async ({ browser }) => {
    await ready(browser);
    await mainWindow();
    await selectFirstWord(browser);

    await pickFromMenu(2, ['Down']); // Format > Bold
    await waitFor('bold from the menu', async () => (await state(browser)).bold === 1);
    await selectFirstWord(browser);
    await pickFromMenu(2, ['Down']);
    await waitFor('bold off from the menu', async () => (await state(browser)).bold === 0);

    await pickFromMenu(3, ['Up', 'Up', 'Up']); // View > Zoom In
    await waitFor('zoom one step from the menu', async () => (await state(browser)).fontSize === '17.6px');

    await pickFromMenu(3, ['Down', 'Down']); // View > Toggle Status Bar
    await waitFor('status bar hidden from the menu', async () => !(await state(browser)).statusBar);
    await pickFromMenu(3, ['Down', 'Down']);
    await waitFor('status bar back from the menu', async () => (await state(browser)).statusBar);

    await pickFromMenu(3, ['Down', 'Down', 'Down', 'Down', 'Down']); // View > Full Screen
    await waitFor('full screen from the menu', () => fullScreenMode(browser));
    await pickFromMenu(3, ['Down', 'Down', 'Down', 'Down', 'Down']);
    await waitFor('full screen left from the menu', async () => (await state(browser)).statusBar);
    assertEqual((await state(browser)).marker, 1, 'the same page throughout');
  }));

test("a right click shows the editor's own menu and never the webview's", () =>
  withProgram(async ({ browser }) => {
    await ready(browser);
    const id = await mainWindow();
    const geometry = await x11('xdotool', ['getwindowgeometry', '--shell', id]);
    const height = Number(/HEIGHT=(\d+)/.exec(geometry)[1]);
    const page = await browser.execute(() => {
      const r = document.querySelector('.document-tab:not(.document-tab--hidden) .ProseMirror p').getBoundingClientRect();
      const bar = document.querySelector('.status-bar').getBoundingClientRect();
      return { x: r.left + 20, y: r.top + r.height / 2, barX: bar.left + bar.width / 2, barY: bar.top + bar.height / 2, inner: window.innerHeight };
    });
    const top = height - page.inner; // the menu bar above the page
    const before = await visibleWindows();

    await x11('xdotool', ['mousemove', '--window', id, String(Math.round(page.x)), String(Math.round(page.y + top)), 'click', '3']);
    const items = await waitFor('the context menu', async () => {
      const got = (await state(browser)).contextMenu;
      return got.length ? got : null;
    });
    for (const item of ['Cut', 'Paste', 'Bold', 'Image…', 'Copy as Markdown']) assert(items.includes(item), `menu has ${item}`);
    for (const item of ['Back', 'Reload', 'Stop', 'Insert Emoji']) assert(!items.includes(item), `no ${item}`);
    await wait(300);
    assertEqual(await visibleWindows(), before, 'no webview menu window');
    await x11('import', ['-window', 'root', join(artifactsDir, 'editor-context-menu.png')]);
    await key('Escape');
    await waitFor('the menu closed', async () => (await state(browser)).contextMenu.length === 0);

    // Where none of the program's menus applies, nothing shows.
    await x11('xdotool', ['mousemove', '--window', id, String(Math.round(page.barX)), String(Math.round(page.barY + top)), 'click', '3']);
    await wait(500);
    assertEqual((await state(browser)).contextMenu.length, 0, 'no menu on the status bar');
    assertEqual(await visibleWindows(), before, 'no webview menu on the status bar');
  }));
