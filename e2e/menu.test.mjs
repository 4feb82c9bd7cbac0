// The native menu bar of the real program: language, check marks, Open
// Recent, and clicks that reach the focused page as "menu" events.
import { mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { assert, assertEqual, test } from './lib/harness.mjs';
import { artifactsDir, callHost, focusMainWindow, withProgram, x11 } from './lib/program.mjs';
import { tempDir, wait } from './lib/steps.mjs';


const dataDir = (home) => join(home, '.config', 'app.lumenquill.editor');

// Writes the recent `paths` into the stores of `home`.
function recentInto(home, paths) {
  const entries = paths.map((path, i) => ({ path, lastOpenedMs: 1000 - i }));
  writeFileSync(join(dataDir(home), 'recent-files.json'), JSON.stringify({ entries }));
}

// A home whose stores hold `prefs`.
function homeWith(prefs) {
  const home = tempDir('e2e-menu');
  mkdirSync(dataDir(home), { recursive: true });
  if (prefs) writeFileSync(join(dataDir(home), 'preferences.json'), JSON.stringify(prefs));
  return home;
}

/** Runs `fn` once the page has loaded; the home folder given goes afterwards. */
async function withLoadedProgram(options, fn) {
  try {
    await withProgram(async (p) => {
      await p.browser.waitUntil(async () => (await p.browser.execute(() => document.readyState)) === 'complete');
      await fn(p);
    }, options);
  } finally {
    if (options.home) rmSync(options.home, { recursive: true, force: true });
  }
}

// Makes the page record every "menu" event it receives.
async function recordMenuEvents(browser) {
  // The page sets up its side of the bridge when it first calls the host; wrapping before
  // that would be overwritten and miss every event.
  await browser.waitUntil(() => browser.execute(() => typeof window.__lq_deliver === 'function'), {
    timeout: 10000,
    timeoutMsg: 'the page never set up its bridge',
  });
  await browser.execute(() => {
    window.__menuEvents = [];
    const deliver = window.__lq_deliver;
    window.__lq_deliver = (event, payload) => {
      if (event === 'menu') window.__menuEvents.push(payload);
      if (deliver) deliver(event, payload);
    };
  });
  const r = await callHost(browser, 'plugin:event|listen', { event: 'menu' });
  assert(r.ok, `listening for menu events: ${JSON.stringify(r)}`);
}

const menuEvents = (browser) => browser.execute(() => window.__menuEvents);

async function visibleWindows() {
  const out = await x11('xdotool', ['search', '--onlyvisible', '--name', '.*']).catch(() => '');
  return out.trim().split('\n').filter(Boolean).length;
}

// Clicks the first menu of the bar and waits until its popup is on screen (on a busy
// machine it can take well over the usual few hundred milliseconds).
async function openFileMenu() {
  const before = await visibleWindows();
  for (let attempt = 0; attempt < 3; attempt++) {
    await x11('xdotool', ['mousemove', '20', '12', 'click', '1']);
    for (let waited = 0; waited < 4000; waited += 100) {
      if ((await visibleWindows()) > before) {
        // The menu takes the keyboard a moment after it shows.
        await wait(400);
        return;
      }
      await wait(100);
    }
  }
  throw new Error('the File menu did not open');
}

// Opens the first menu of the bar with the pointer and walks it with `keys` until a menu
// event reaches the page; `beforeLastKey` runs before the last key. On a busy machine the
// first keys can reach the menu before it takes them, so it tries again.
async function pickFromFileMenu(browser, keys, what, beforeLastKey = async () => {}) {
  for (let attempt = 0; ; attempt++) {
    await openFileMenu();
    for (const key of keys.slice(0, -1)) {
      await x11('xdotool', ['key', key]);
      await wait(120);
    }
    await beforeLastKey();
    await x11('xdotool', ['key', keys.at(-1)]);
    const got = await browser.waitUntil(async () => (await menuEvents(browser)).length > 0, { timeout: 5000 }).catch(() => false);
    if (got) return;
    if (attempt === 2) throw new Error(`no menu event ${what}`);
    await x11('xdotool', ['key', 'Escape']);
    await x11('xdotool', ['key', 'Escape']);
    await wait(300);
  }
}

async function screenshot(name) {
  await x11('import', ['-window', 'root', join(artifactsDir, name)]);
}

test('a first run: English menu, a click on New reaches the focused page as a menu event', () =>
  withLoadedProgram({}, async ({ browser }) => {
    await recordMenuEvents(browser);
    await focusMainWindow();
    await pickFromFileMenu(browser, ['Down', 'Return'], 'reached the page');
    assertEqual(JSON.stringify(await menuEvents(browser)), '["file.new"]', 'one event with the item id');

    // Setting a check mark from the program sends nothing back to the page.
    const r = await callHost(browser, 'set_full_screen_check', { checked: true });
    assert(r.ok, `set_full_screen_check: ${JSON.stringify(r)}`);
    const prefs = await callHost(browser, 'load_preferences');
    const sync = await callHost(browser, 'sync_menu_state', { preferences: { ...prefs.value, theme: 'dark' } });
    assert(sync.ok, `sync_menu_state: ${JSON.stringify(sync)}`);
    await callHost(browser, "sync_menu_state", { preferences: prefs.value });
    await wait(300);
    assertEqual(JSON.stringify(await menuEvents(browser)), '["file.new"]', 'no event from program-set check marks');

    // The View menu of a first run, open for the screenshot: Midnight checked.
    await openFileMenu();
    for (let i = 0; i < 3; i++) await x11('xdotool', ['key', 'Right']);
    await wait(400);
    await screenshot('menu-view-en.png');
    await x11('xdotool', ['key', 'Escape']);
    await wait(150);
    await x11('xdotool', ['key', 'Escape']);
  }));

test('German menu with Open Recent from the store; a recent item sends its whole id', () => {
  // Files that exist: the recent list drops missing ones when it is read.
  const home = homeWith({ uiLanguage: 'de' });
  const paths = ['my_notes.md', 'Überblick.md'].map((name) => join(home, name));
  for (const path of paths) writeFileSync(path, '# Notes\n');
  recentInto(home, paths);
  return withLoadedProgram({ home }, async ({ browser }) => {
    await recordMenuEvents(browser);
    await focusMainWindow();
    // File, Down to Open Recent (the fourth entry), into it, first item.
    await pickFromFileMenu(browser, ['Down', 'Down', 'Down', 'Down', 'Right', 'Return'], 'from Open Recent', async () => {
      await wait(300);
      await screenshot('menu-recent-de.png');
    });
    assertEqual(JSON.stringify(await menuEvents(browser)), JSON.stringify([`file.open-recent::${paths[0]}`]), 'recent id');
  });
});
