import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setTransport } from '../framework/bridge';
import { useUiLanguageStore } from '../foundation/i18n';
import { hostDefaultPreferences, installFakeHost, type FakeHost } from '../foundation/testing';
import type { Preferences } from '../foundation/types';
import { closeFlushLimitMs, SettingsWindow } from './SettingsWindow';

let host: FakeHost;
const settle = () => act(async () => {});
const advance = (ms: number) =>
  act(async () => {
    vi.advanceTimersByTime(ms);
  });
const merges = () => host.calls.filter((c) => c.cmd === 'merge_preferences').map((c) => c.args.patch);
const panel = () => document.querySelector('.settings-panel') as HTMLElement;
const navItem = (label: string) => screen.getByRole('button', { name: label });
const current = () => document.querySelector('.settings-nav-item-active')?.textContent;
const fieldByLabel = <T extends HTMLElement>(text: string) => {
  const span = [...panel().querySelectorAll('.settings-field-label')].find((s) => s.textContent?.startsWith(text));
  if (!span) throw new Error(`no field labelled ${text}`);
  return span.closest('.settings-field')!.querySelector('input, select') as T;
};
const toggle = (text: string) => screen.getByText(text).closest('label')!.querySelector('input') as HTMLInputElement;

async function open(prefs: Partial<Preferences> = {}, address = '/settings.html') {
  window.history.replaceState(null, '', address);
  host.on('load_preferences', () => ({ ...hostDefaultPreferences, ...prefs }));
  const view = render(<SettingsWindow />);
  await settle();
  return view;
}

beforeEach(() => {
  vi.useFakeTimers();
  host = installFakeHost();
  host.on('os_locale', () => 'en-US');
  useUiLanguageStore.getState().setLanguage('en');
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  setTransport(null);
  document.documentElement.removeAttribute('data-theme');
});

describe('shell and navigation', () => {
  it('says Loading… until the record arrives, with a working navigation', async () => {
    window.history.replaceState(null, '', '/settings.html');
    let answer!: (p: Preferences) => void;
    host.on('load_preferences', () => new Promise<Preferences>((r) => (answer = r)));
    render(<SettingsWindow />);
    await settle();
    expect(panel().textContent).toBe('Loading…');
    expect(screen.getByRole('navigation', { name: 'Settings sections' })).toBeTruthy();
    fireEvent.click(navItem('Files'));
    await act(async () => answer(hostDefaultPreferences));
    expect(current()).toBe('Files');
    expect(panel().querySelector('h2')?.textContent).toBe('Files');
  });

  it('draws ten items in order with the current one marked', async () => {
    await open();
    const items = [...document.querySelectorAll('.settings-nav-item')];
    expect(items.map((b) => b.textContent)).toEqual([
      'General', 'Appearance', 'Editor', 'Spelling', 'Files', 'Images', 'Export', 'Shortcuts', 'Privacy', 'About',
    ]);
    expect(items.map((b) => b.getAttribute('aria-current'))).toEqual(items.map((b) => String(b.textContent === 'Appearance')));
    expect(items.every((b) => b.querySelector('svg[aria-hidden=true]'))).toBe(true);
    expect(document.querySelectorAll('.settings-brand img')).toHaveLength(2);
  });

  it.each([
    ['/settings.html?section=Shortcuts', 'Shortcuts'],
    ['/settings.html?section=shortcuts', 'Appearance'],
    ['/settings.html?section=About', 'About'],
    ['/settings.html', 'Appearance'],
  ])('%s opens on %s', async (address, section) => {
    await open({}, address);
    expect(current()).toBe(section);
  });

  it('follows a valid settings-navigate and ignores any other payload', async () => {
    await open();
    act(() => host.emit('settings-navigate', 'About'));
    expect(current()).toBe('About');
    for (const payload of ['about', 'Nowhere', 7, null]) {
      act(() => host.emit('settings-navigate', payload));
      expect(current()).toBe('About');
    }
    act(() => host.emit('settings-navigate', 'Export'));
    expect(panel().querySelector('h2')?.textContent).toBe('Export');
  });

  it('ends its subscriptions when it goes', async () => {
    const view = await open();
    expect(host.listenerCount('settings-navigate')).toBe(1);
    view.unmount();
    expect(host.listenerCount('settings-navigate')).toBe(0);
    expect(host.listenerCount('preferences-changed')).toBe(0);
  });

  it('takes the theme and language of the record and follows their changes', async () => {
    await open({ theme: 'light', uiLanguage: 'de' });
    await settle();
    expect(document.documentElement.dataset.theme).toBe('light');
    expect(document.documentElement.lang).toBe('de');
    expect(current()).toBe('Darstellung');
    fireEvent.click(screen.getByRole('radio', { name: 'Dunkel' }));
    expect(document.documentElement.dataset.theme).toBe('dark');
    fireEvent.click(navItem('Allgemein'));
    fireEvent.change(fieldByLabel<HTMLSelectElement>('Anzeigesprache'), { target: { value: 'fr' } });
    await settle();
    expect(current()).toBe('Général');
    expect(screen.getByRole('navigation').getAttribute('aria-label')).toBe(
      (await import('../../../i18n/fr.json')).settings.navAriaLabel,
    );
    fireEvent.click(navItem('Apparence'));
    fireEvent.click(screen.getByRole('radio', { name: 'Système' }));
    expect(document.documentElement.hasAttribute('data-theme')).toBe(false);
  });
});

// Each control: where it is, what the user does, the one-field patch it sends.
type Step = () => void;
const controls: [string, string, Step, Partial<Preferences>][] = [
  ['General', 'display language', () => fireEvent.change(fieldByLabel('Display language'), { target: { value: 'pt' } }), { uiLanguage: 'pt' }],
  ['Appearance', 'theme', () => fireEvent.click(screen.getByRole('radio', { name: 'Light' })), { theme: 'light' }],
  ['Appearance', 'font family', () => {
    fireEvent.click(document.querySelector('.font-picker-trigger')!);
    fireEvent.click(screen.getByRole('option', { name: 'Literata' }));
  }, { fontFamily: "'Literata', Georgia, serif" }],
  ['Appearance', 'font size', () => fireEvent.change(fieldByLabel('Font size'), { target: { value: '20' } }), { fontSizePx: 20 }],
  ['Appearance', 'line height', () => fireEvent.change(fieldByLabel('Line height'), { target: { value: '2.1' } }), { lineHeight: 2.1 }],
  ['Appearance', 'max width', () => fireEvent.change(fieldByLabel('Max line width'), { target: { value: '1000' } }), { maxWidthPx: 1000 }],
  ['Appearance', 'paragraph spacing', () => fireEvent.change(fieldByLabel('Paragraph spacing'), { target: { value: '0.8' } }), { paragraphSpacingEm: 0.8 }],
  ['Appearance', 'zoom', () => fireEvent.change(fieldByLabel('Zoom'), { target: { value: '1.5' } }), { zoom: 1.5 }],
  ['Editor', 'focus mode', () => fireEvent.click(toggle("Focus mode -- dim every paragraph except the one you're writing in")), { focusMode: true }],
  ['Editor', 'typewriter mode', () => fireEvent.click(toggle("Typewriter mode -- keep the caret's line vertically centred")), { typewriterMode: true }],
  ['Editor', 'source mode', () => fireEvent.click(toggle('Source mode -- edit the raw Markdown text instead of the rendered view')), { sourceMode: true }],
  ['Editor', 'struck tasks', () => fireEvent.click(toggle('Strike through completed task-list items')), { strikethroughCompletedTasks: true }],
  ['Editor', 'auto-save', () => fireEvent.click(toggle('Auto-save while typing')), { autoSave: false }],
  ['Editor', 'auto-save delay', () => fireEvent.change(fieldByLabel('Auto-save delay'), { target: { value: '3000' } }), { autoSaveDelayMs: 3000 }],
  ['Spelling', 'spell check', () => fireEvent.click(toggle('Check spelling while typing')), { spellCheck: false }],
  ['Spelling', 'underline', () => fireEvent.click(toggle('Underline misspelled words -- with this off, right-click still offers corrections')), { spellCheckUnderline: false }],
  ['Spelling', 'dictionary', () => fireEvent.change(fieldByLabel('Dictionary'), { target: { value: 'de_DE' } }), { spellCheckLanguage: 'de_DE' }],
  ['Files', 'sidebar', () => fireEvent.click(toggle('Show the sidebar (recent files, open folder)')), { sidebarVisible: false }],
  ['Files', 'status bar', () => fireEvent.click(toggle('Show the status bar (word/character count, theme)')), { statusBarVisible: false }],
  ['Images', 'behaviour', () => fireEvent.change(fieldByLabel('When you add an image'), { target: { value: 'linkInPlace' } }), { imageInsertBehavior: 'linkInPlace' }],
  ['Images', 'folder', () => fireEvent.change(fieldByLabel('Folder to copy into'), { target: { value: ' assets' } }), { imageAssetsFolderName: ' assets' }],
  ['Export', 'paper size', () => fireEvent.change(fieldByLabel('PDF paper size'), { target: { value: 'letter' } }), { exportPaperSize: 'letter' }],
  ['Privacy', 'install ping', () => fireEvent.click(toggle('Send an anonymous install ping')), { installPingEnabled: false }],
  ['Privacy', 'update check', () => fireEvent.click(toggle('Check for updates on launch')), { autoUpdateCheck: false }],
];

describe('controls', () => {
  it.each(controls)('%s: the %s control sends its one-field patch 500 ms after the change', async (section, _what, step, patch) => {
    host.on('spell_languages', () => [{ tag: 'en_US', bundled: true }, { tag: 'de_DE', bundled: false }]);
    host.on('dictionaries_folder', () => '/home/u/.config/app/dictionaries');
    await open();
    fireEvent.click(navItem(section));
    await settle();
    step();
    await advance(499);
    expect(merges()).toEqual([]);
    await advance(1);
    expect(merges()).toEqual([patch]);
  });

  it('covers every preference but the sidebar width', () => {
    const covered = new Set(controls.flatMap(([, , , patch]) => Object.keys(patch)));
    expect(Object.keys(hostDefaultPreferences).filter((k) => !covered.has(k))).toEqual(['sidebarWidthPx']);
  });

  it('labels the sliders with the default values', async () => {
    await open();
    expect([...panel().querySelectorAll('.settings-field-label')].map((s) => s.textContent).slice(2)).toEqual([
      'Font size (16px)',
      'Line height (1.7)',
      'Max line width (880px)',
      'Paragraph spacing (1.2em)',
      'Zoom (100%)',
    ]);
  });

  it('shows a stored value outside the bounds as it is, with the slider at its end, and never stores it', async () => {
    await open({ fontSizePx: 40, zoom: 3 });
    const size = fieldByLabel<HTMLInputElement>('Font size');
    expect(size.closest('label')?.textContent).toBe('Font size (40px)');
    expect(size.value).toBe('28');
    await advance(2000);
    expect(merges()).toEqual([]);
    fireEvent.change(fieldByLabel('Zoom'), { target: { value: '1.9' } });
    await advance(500);
    expect(merges()).toEqual([{ zoom: 1.9 }]);
  });

  it('keeps the auto-save delay while auto-save is switched off and on', async () => {
    await open({ autoSaveDelayMs: 2500 });
    fireEvent.click(navItem('Editor'));
    const autoSave = toggle('Auto-save while typing');
    fireEvent.click(autoSave);
    expect(screen.queryByText(/Auto-save delay/)).toBeNull();
    fireEvent.click(autoSave);
    expect(screen.getByText('Auto-save delay (2500ms)')).toBeTruthy();
    await advance(500);
    expect(merges()).toEqual([{ autoSave: true }]);
  });

  it('keeps a value being typed when another window changes the preferences', async () => {
    await open();
    fireEvent.click(navItem('Images'));
    const folder = () => fieldByLabel<HTMLInputElement>('Folder to copy into');
    fireEvent.change(folder(), { target: { value: 'pic' } });
    await advance(300);
    act(() => host.emit('preferences-changed', { ...hostDefaultPreferences, imageInsertBehavior: 'linkInPlace', zoom: 1.4 }));
    expect(folder().value).toBe('pic');
    expect(fieldByLabel<HTMLSelectElement>('When you add an image').value).toBe('linkInPlace');
    fireEvent.change(folder(), { target: { value: 'pictures' } });
    await advance(500);
    expect(merges()).toEqual([{ imageAssetsFolderName: 'pictures' }]);
    act(() => host.emit('preferences-changed', { ...hostDefaultPreferences, imageAssetsFolderName: 'pictures', zoom: 1.4 }));
    expect(folder().value).toBe('pictures');
  });
});

describe('closing the window', () => {
  it('sends a change younger than the merge delay before the window goes', async () => {
    let reply!: () => void;
    host.on('merge_preferences', () => new Promise<null>((r) => (reply = () => r(null))));
    await open();
    fireEvent.click(screen.getByRole('radio', { name: 'Dark' }));
    await advance(100);
    act(() => host.emit('lq://close-requested', null));
    await settle();
    expect(merges()).toEqual([{ theme: 'dark' }]);
    expect(host.calls.some((c) => c.cmd === 'plugin:window|destroy')).toBe(false);
    await act(async () => reply());
    expect(host.calls.filter((c) => c.cmd === 'plugin:window|destroy')).toHaveLength(1);
  });

  it.each([
    ['nothing is pending', false, 0],
    ['the host never answers', true, 1],
  ])('closes at once or after the limit when %s', async (_what, change, sent) => {
    host.on('merge_preferences', () => new Promise(() => {}));
    await open();
    if (change) fireEvent.click(screen.getByRole('radio', { name: 'Light' }));
    act(() => host.emit('lq://close-requested', null));
    await settle();
    if (change) {
      expect(host.calls.some((c) => c.cmd === 'plugin:window|destroy')).toBe(false);
      await advance(closeFlushLimitMs);
    }
    expect(merges()).toHaveLength(sent);
    expect(host.calls.filter((c) => c.cmd === 'plugin:window|destroy')).toHaveLength(1);
  });
});

describe('Spelling', () => {
  const choices = () => [...fieldByLabel<HTMLSelectElement>('Dictionary').options].map((o) => [o.value, o.textContent]);
  const noteText = () => panel().querySelector('p.settings-field-note')?.textContent;
  const revealButton = () => screen.queryByRole('button', { name: 'Open dictionaries folder' });
  const folder = '/home/u/.config/app.lumenquill.editor/dictionaries';
  const en = new Intl.DisplayNames(undefined, { type: 'language', fallback: 'none' });

  it('lists the installed dictionaries and adds the chosen one when it is missing', async () => {
    host.on('spell_languages', () => [{ tag: 'en_US', bundled: true }, { tag: 'fr_FR', bundled: false }]);
    host.on('dictionaries_folder', () => folder);
    await open({ spellCheckLanguage: 'de_DE' }, '/settings.html?section=Spelling');
    await settle();
    expect(choices()).toEqual([
      ['en_US', en.of('en-US')],
      ['fr_FR', `${en.of('fr-FR')!} (added)`],
      ['de_DE', `${en.of('de-DE')!} (added)`],
    ]);
    expect(noteText()).toBe(
      `English ships with LumenQuill. For another language, put a Hunspell .aff and .dic pair in ${folder}, then reopen Settings. Words you add to the dictionary are kept in that folder too.`,
    );
    fireEvent.click(revealButton()!);
    expect(host.calls.filter((c) => c.cmd === 'reveal_in_file_manager').map((c) => c.args)).toEqual([{ path: folder }]);
  });

  it.each([
    ['the languages', () => host.on('spell_languages', () => Promise.reject({ kind: 'Unknown' }))],
    ['the folder', () => host.on('dictionaries_folder', () => Promise.reject({ kind: 'Unknown' }))],
  ])('shows only the chosen tag and no folder when asking for %s fails', async (_what, fail) => {
    host.on('spell_languages', () => [{ tag: 'en_US', bundled: true }]);
    host.on('dictionaries_folder', () => folder);
    fail();
    await open({}, '/settings.html?section=Spelling');
    await settle();
    expect(choices()).toEqual([['en_US', `${en.of('en-US')!} (added)`]]);
    expect(noteText()).toContain('pair in the dictionaries folder, then reopen Settings.');
    expect(revealButton()).toBeNull();
  });

  it('asks again each time the section is shown, and hides its controls while spelling is off', async () => {
    host.on('spell_languages', () => [{ tag: 'en_US', bundled: true }]);
    host.on('dictionaries_folder', () => folder);
    await open({ spellCheck: false }, '/settings.html?section=Spelling');
    expect(panel().querySelectorAll('input, select, button')).toHaveLength(1);
    fireEvent.click(navItem('Files'));
    fireEvent.click(navItem('Spelling'));
    await settle();
    expect(host.calls.filter((c) => c.cmd === 'spell_languages')).toHaveLength(2);
    expect(host.calls.filter((c) => c.cmd === 'dictionaries_folder')).toHaveLength(2);
  });
});

describe('Shortcuts and About', () => {
  it('draws each shortcut with one key element per alternative', async () => {
    await open({}, '/settings.html?section=Shortcuts');
    const rows = [...panel().querySelectorAll('.settings-shortcuts tr')];
    expect(rows).toHaveLength(28);
    const keysOf = (label: string) =>
      [...rows.find((r) => r.firstElementChild?.textContent === label)!.querySelectorAll('.settings-shortcuts-keys kbd')].map(
        (k) => k.textContent,
      );
    expect(keysOf('New')).toEqual(['Ctrl+N']);
    expect(keysOf('Next / Previous Table Cell')).toEqual(['Tab', 'Shift+Tab']);
    expect(keysOf('Zoom In / Out / Reset')).toEqual(['Ctrl+=', 'Ctrl+-', 'Ctrl+0']);
    expect(keysOf('Source Mode')).toEqual(['Ctrl+/']);
  });

  it.each([
    ['the version is known', () => '0.9.8', 'Version 0.9.8'],
    ['the version query fails', () => Promise.reject(new Error('no')), 'Version '],
  ])('shows the logo, the version and the site when %s', async (_what, version, shown) => {
    host.on('plugin:app|version', version);
    await open({}, '/settings.html?section=About');
    await settle();
    const about = panel().querySelector('.settings-about')!;
    expect(about.querySelectorAll('img.settings-logo')).toHaveLength(2);
    expect(about.querySelector('.settings-about-version')?.textContent).toBe(shown);
    const link = about.querySelector('a.settings-about-website') as HTMLAnchorElement;
    expect(link.textContent).toBe('Visit lumenquill.app');
    const click = new MouseEvent('click', { bubbles: true, cancelable: true });
    act(() => void link.dispatchEvent(click));
    expect(click.defaultPrevented).toBe(true);
    expect(host.calls.filter((c) => c.cmd === 'plugin:opener|open_url').map((c) => c.args)).toEqual([{ url: link.getAttribute('href') }]);
  });
});
