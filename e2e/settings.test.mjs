// The settings window of the real program: opened from the File menu and its shortcut, every section writing
// preferences.json, the editor window and the native menu following without a restart, and a
// change made just before the window closes kept.
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { assert, assertEqual, test } from './lib/harness.mjs';
import { artifactsDir, callHost, focusMainWindow, programVersion, requestWindowClose, withProgram, x11 } from './lib/program.mjs';
import { wait, waitFor } from './lib/steps.mjs';

const storeFile = (configDir) => join(configDir, 'app.lumenquill.editor', 'preferences.json');

function storedPreferences(configDir) {
  const file = storeFile(configDir);
  if (!existsSync(file)) return null;
  try {
    return JSON.parse(readFileSync(file, 'utf8'));
  } catch {
    return null; // caught between the writer's rename and our read: try again
  }
}

/** Waits until preferences.json holds every field of `expected`. */
async function storeHolds(configDir, expected, timeout = 8000) {
  return waitFor(
    `preferences.json to hold ${JSON.stringify(expected)}`,
    () => {
      const stored = storedPreferences(configDir);
      return stored && Object.entries(expected).every(([k, v]) => stored[k] === v) ? stored : null;
    },
    timeout,
  );
}

/** File › Settings… with the pointer and the keys a user would press. */
async function openSettingsFromMenu() {
  await focusMainWindow();
  await x11('xdotool', ['mousemove', '20', '12', 'click', '1']);
  await wait(400);
  // New, Open, Open Folder, Open Recent, Save, Save As, Export HTML, Export PDF, Settings…
  for (let i = 0; i < 9; i++) {
    await x11('xdotool', ['key', 'Down']);
    await wait(80);
  }
  await x11('xdotool', ['key', 'Return']);
}

/** Opens the settings window the way the editor page's Settings action asks for it. */
async function openSettings(browser, section) {
  const r = await callHost(browser, 'open_settings_window', section ? { section } : {});
  assert(r.ok, `open_settings_window: ${JSON.stringify(r)}`);
}

/** Switches the driver to the settings window once it exists and its page has drawn. */
async function switchToSettings(browser, mainHandle) {
  const handle = await waitFor('the settings window', async () => {
    const handles = await browser.getWindowHandles();
    return handles.find((h) => h !== mainHandle) ?? null;
  });
  await browser.switchToWindow(handle);
  await waitFor('the settings page', () => browser.execute(() => !!document.querySelector('.settings-nav')));
  return handle;
}

const showSection = (browser, label) =>
  browser.execute((label) => {
    const item = [...document.querySelectorAll('.settings-nav-item')].find((b) => b.textContent === label);
    item.click();
  }, label);

const clickText = async (browser, text) => {
  const el = await browser.$(`//*[self::span or self::button][normalize-space()="${text}"]`);
  await el.click();
};

/** The label element of the field whose label starts with `text`. */
const field = (browser, text) => browser.$(`//label[span[starts-with(normalize-space(), "${text}")]]`);

test('File › Settings…: a change in each section reaches preferences.json and the editor window follows', () =>
  withProgram(async ({ browser, configDir }) => {
    await waitFor('the editor page', () => browser.execute(() => document.readyState === 'complete' && !!document.documentElement.dataset.theme));
    const mainHandle = await browser.getWindowHandle();
    await openSettingsFromMenu();
    await switchToSettings(browser, mainHandle);
    assertEqual(await browser.getTitle(), 'LumenQuill Settings', 'settings title');
    assertEqual(
      await browser.execute(() => document.querySelector('.settings-nav-item-active')?.textContent),
      'Appearance',
      'opens on Appearance',
    );

    // Appearance: the theme by a click, the zoom slider by the keyboard.
    await clickText(browser, 'Light');
    const zoom = await (await field(browser, 'Zoom')).$('input');
    await zoom.click();
    await browser.keys(['End']);
    await waitFor('zoom 200%', async () => (await (await field(browser, 'Zoom')).getText()).includes('200%'));

    await showSection(browser, 'Editor');
    await clickText(browser, "Focus mode -- dim every paragraph except the one you're writing in");
    await showSection(browser, 'Spelling');
    await clickText(browser, 'Underline misspelled words -- with this off, right-click still offers corrections');
    await showSection(browser, 'Files');
    await clickText(browser, 'Show the status bar (word/character count, theme)');
    // Typing in Images while another window changes the preferences: both are kept.
    await showSection(browser, 'Images');
    const settingsHandle = await browser.getWindowHandle();
    await (await (await field(browser, 'Folder to copy into')).$('input')).setValue('pictures');
    await browser.switchToWindow(mainHandle);
    const merged = await callHost(browser, 'merge_preferences', { patch: { imageInsertBehavior: 'linkInPlace' } });
    assert(merged.ok, `merge from the editor window: ${JSON.stringify(merged)}`);
    await browser.switchToWindow(settingsHandle);
    await waitFor('the other window\'s change shown beside the typed text', () =>
      browser.execute(() => {
        const [select, input] = [document.querySelector('.settings-panel select'), document.querySelector('.settings-panel input[type=text]')];
        return select.value === 'linkInPlace' && input.value === 'pictures';
      }),
    );
    await showSection(browser, 'Export');
    await (await (await field(browser, 'PDF paper size')).$('select')).selectByAttribute('value', 'letter');
    await showSection(browser, 'Privacy');
    await clickText(browser, 'Send an anonymous install ping');

    await storeHolds(configDir, {
      theme: 'light',
      zoom: 2,
      focusMode: true,
      spellCheckUnderline: false,
      statusBarVisible: false,
      imageAssetsFolderName: 'pictures',
      imageInsertBehavior: 'linkInPlace',
      exportPaperSize: 'letter',
      installPingEnabled: false,
    });
    await browser.saveScreenshot(join(artifactsDir, 'settings-privacy-light.png'));

    // The editor window follows theme and zoom without a restart.
    await browser.switchToWindow(mainHandle);
    await waitFor('the editor window in the light theme at 200%', () =>
      browser.execute(
        () =>
          document.documentElement.dataset.theme === 'light' &&
          document.documentElement.style.getPropertyValue('--lq-font-size') === '32px',
      ),
    );
  }));

test('the display language: the settings page, the editor page and the native menu follow; a change just before closing is kept', () =>
  withProgram(async ({ browser, configDir }) => {
    await waitFor('the editor page', () => browser.execute(() => document.readyState === 'complete' && !!document.documentElement.dataset.theme));
    const mainHandle = await browser.getWindowHandle();
    await x11('import', ['-window', 'root', '-crop', '220x18+0+0', join(artifactsDir, 'settings-menubar-en.png')]);

    // Ctrl+, in the editor window opens settings; a second ask, for About, brings the same window there.
    await focusMainWindow();
    await x11('xdotool', ['key', 'ctrl+comma']);
    // Asked for About as soon as the window is there, while its page is still loading: the
    // navigation waits for the page and arrives once.
    await waitFor('the settings window on screen', async () =>
      (await x11('xdotool', ['search', '--onlyvisible', '--name', '^LumenQuill Settings$']).catch(() => '')).trim() !== '',
    );
    await openSettings(browser, 'About');
    await switchToSettings(browser, mainHandle);
    await waitFor('the About section', () => browser.execute(() => !!document.querySelector('.settings-about')));
    assertEqual((await browser.getWindowHandles()).length, 2, 'still one settings window');
    await waitFor('the version', () => browser.execute((v) => document.querySelector('.settings-about-version')?.textContent === `Version ${v}`, programVersion));

    await showSection(browser, 'General');
    await (await (await field(browser, 'Display language')).$('select')).selectByAttribute('value', 'de');
    await waitFor('the settings page in German', () =>
      browser.execute(
        () =>
          document.documentElement.lang === 'de' &&
          document.querySelector('.settings-nav-item-active')?.textContent === 'Allgemein' &&
          document.querySelector('.settings-nav')?.getAttribute('aria-label') !== 'Settings sections',
      ),
    );
    await browser.saveScreenshot(join(artifactsDir, 'settings-general-de.png'));
    await storeHolds(configDir, { uiLanguage: 'de' });

    // A change and at once the close request, as the window's close button sends it.
    await showSection(browser, 'Export');
    await (await browser.$('select')).selectByAttribute('value', 'letter');
    await requestWindowClose('LumenQuill Settings');
    await waitFor('the settings window to close', async () => (await browser.getWindowHandles()).length === 1);
    const stored = storedPreferences(configDir);
    assertEqual(stored?.exportPaperSize, 'letter', 'the change made just before closing');

    await browser.switchToWindow(mainHandle);
    await waitFor('the editor page in German', () => browser.execute(() => document.documentElement.lang === 'de'));

    // The native menu bar was rebuilt in German: its first titles are drawn differently now.
    await wait(300);
    await x11('import', ['-window', 'root', '-crop', '220x18+0+0', join(artifactsDir, 'settings-menubar-de.png')]);
    const diff = await x11('sh', [
      '-c',
      `compare -metric AE "${join(artifactsDir, 'settings-menubar-en.png')}" "${join(artifactsDir, 'settings-menubar-de.png')}" null: 2>&1 || true`,
    ]);
    assert(Number.parseFloat(diff) > 50, `the menu bar changed after the language switch (${diff.trim()} pixels differ)`);
  }));

test('the last editor window closed right after a change in settings: the change still reaches preferences.json', () =>
  withProgram(async ({ browser, configDir }) => {
    await waitFor('the editor page', () => browser.execute(() => document.readyState === 'complete' && !!document.documentElement.dataset.theme));
    const mainHandle = await browser.getWindowHandle();
    await openSettings(browser);
    await switchToSettings(browser, mainHandle);
    await showSection(browser, 'Export');
    await (await browser.$('select')).selectByAttribute('value', 'letter');
    // The editor window goes at once (nothing unsaved in it); the host then closes settings,
    // whose page first hands over the change still waiting for its merge.
    await requestWindowClose('LumenQuill');
    await storeHolds(configDir, { exportPaperSize: 'letter' });
  }));
