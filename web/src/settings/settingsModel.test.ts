import { describe, expect, it } from 'vitest';
import { translate, translations } from '../foundation/i18n';
import {
  filterFontOptions,
  fontFamilyValue,
  fontGroups,
  fontLabel,
  installedFontOptions,
  primaryFontName,
  recommendedFonts,
} from './fontOptions';
import { initialSection, parseSection, sectionLabelKey, settingsSections } from './sectionNames';
import { isMacUserAgent, shortcutKeys, shortcutList } from './shortcuts';
import {
  appearanceSliders,
  autoSaveDelaySlider,
  fontSizeSlider,
  lineHeightSlider,
  maxWidthSlider,
  paragraphSpacingSlider,
  sliderPatch,
  sliderValue,
  zoomSlider,
} from './sliders';

describe('sections', () => {
  it.each([
    ['?section=Shortcuts', 'Shortcuts'],
    ['?section=About', 'About'],
    ['?section=shortcuts', 'Appearance'],
    ['?section=', 'Appearance'],
    ['?section=General%20', 'Appearance'],
    ['', 'Appearance'],
    ['?other=Files', 'Appearance'],
  ])('the address %j opens %s', (search, section) => {
    expect(initialSection(search)).toBe(section);
  });

  it.each([['Files', 'Files'], ['files', null], [' Files', null], [3, null], [null, null], [{}, null]])(
    'parseSection(%j) = %j',
    (text, section) => {
      expect(parseSection(text)).toBe(section);
    },
  );

  it('labels every section from the catalog under settings.nav', () => {
    expect(settingsSections.map((s) => translate(translations.en, translations.en, 'en', sectionLabelKey(s)))).toEqual([
      ...settingsSections,
    ]);
  });
});

describe('sliders', () => {
  it.each([
    [fontSizeSlider, 'fontSizePx', 12, 28, 1, 16, '16px'],
    [lineHeightSlider, 'lineHeight', 1.2, 2.2, 0.1, 1.7, '1.7'],
    [maxWidthSlider, 'maxWidthPx', 480, 1400, 20, 880, '880px'],
    [paragraphSpacingSlider, 'paragraphSpacingEm', 0.5, 2, 0.1, 1.2, '1.2em'],
    [zoomSlider, 'zoom', 0.5, 2, 0.1, 1, '100%'],
    [autoSaveDelaySlider, 'autoSaveDelayMs', 500, 5000, 100, 1200, '1200ms'],
  ])('%# %s: bounds, step and the default shown', (spec, field, min, max, step, value, shown) => {
    expect(spec).toMatchObject({ field, min, max, step });
    expect(spec.format(value)).toBe(shown);
  });

  it('lists the appearance sliders in order', () => {
    expect(appearanceSliders.map((s) => s.field)).toEqual(['fontSizePx', 'lineHeight', 'maxWidthPx', 'paragraphSpacingEm', 'zoom']);
  });

  it.each([
    [zoomSlider, 1.5, '150%'],
    [zoomSlider, 1.2000000000000002, '120%'],
    [lineHeightSlider, 1.2, '1.2'],
    [lineHeightSlider, 1.74, '1.7'],
    [fontSizeSlider, 40, '40px'],
  ])('shows %# a stored value as it is', (spec, value, shown) => {
    expect(spec.format(value)).toBe(shown);
  });

  it.each([
    // inside: kept, snapped to the step without float noise
    [fontSizeSlider, 20, 20],
    [lineHeightSlider, 1.7000000000000002, 1.7],
    [zoomSlider, 0.1 * 3 + 1, 1.3],
    [maxWidthSlider, 890, 900],
    // outside: clamped to the nearest bound
    [fontSizeSlider, 40, 28],
    [fontSizeSlider, -3, 12],
    [zoomSlider, 5, 2],
    [zoomSlider, 0, 0.5],
    [paragraphSpacingSlider, 2.04, 2],
    [autoSaveDelaySlider, 100, 500],
    [autoSaveDelaySlider, 99999, 5000],
    [maxWidthSlider, 1399, 1400],
    // not a number: refused
    [fontSizeSlider, Number.NaN, null],
    [zoomSlider, Number.POSITIVE_INFINITY, null],
  ])('%# stores %d as %j', (spec, value, stored) => {
    expect(sliderValue(spec, value)).toBe(stored);
    expect(sliderPatch(spec, value)).toEqual(stored === null ? null : { [spec.field]: stored });
  });
});

describe('shortcuts', () => {
  const win = shortcutList(false);
  const mac = shortcutList(true);
  const keysOf = (list: typeof win, key: string) => list.find((e) => e.actionKey === key)?.shortcut;

  it('has the 28 rows, each with a catalog label', () => {
    expect(win).toHaveLength(28);
    for (const { actionKey } of win) {
      expect(translate(translations.en, translations.en, 'en', `settings.shortcuts.${actionKey}`)).not.toContain('settings.');
    }
  });

  it.each([
    ['new', 'Ctrl+N', 'Cmd+N'],
    ['openFolder', 'Ctrl+Shift+O', 'Cmd+Shift+O'],
    ['heading1to6', 'Ctrl+1..6', 'Cmd+1..6'],
    ['fullScreen', 'F11', 'Cmd+Ctrl+F'],
    ['toggleSidebar', 'Ctrl+\\', 'Cmd+\\'],
    ['toggleStatusBar', 'Ctrl+Shift+\\', 'Cmd+Shift+\\'],
    ['zoomInOutReset', 'Ctrl+= / Ctrl+- / Ctrl+0', 'Cmd+= / Cmd+- / Cmd+0'],
    ['nextPreviousTableCell', 'Tab / Shift+Tab', 'Tab / Shift+Tab'],
  ])('%s reads %s elsewhere and %s on a Mac', (key, other, onMac) => {
    expect(keysOf(win, key)).toBe(other);
    expect(keysOf(mac, key)).toBe(onMac);
  });

  it.each([
    ['Tab / Shift+Tab', ['Tab', 'Shift+Tab']],
    ['Ctrl+= / Ctrl+- / Ctrl+0', ['Ctrl+=', 'Ctrl+-', 'Ctrl+0']],
    ['Ctrl+/', ['Ctrl+/']],
  ])('draws %j as keys %j', (shortcut, keys) => {
    expect(shortcutKeys(shortcut)).toEqual(keys);
  });

  it.each([
    ['Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0) AppleWebKit/605.1.15', true],
    ['Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko)', false],
  ])('%s is a Mac: %s', (ua, isMac) => {
    expect(isMacUserAgent(ua)).toBe(isMac);
  });
});

describe('font options', () => {
  it.each([
    ['Fira Code', '"Fira Code", system-ui'],
    ['Arial', '"Arial", system-ui'],
    ['My "Quoted" Face', '"My \\"Quoted\\" Face", system-ui'],
    ['Back\\slash', '"Back\\\\slash", system-ui'],
  ])('fontFamilyValue(%j) = %j', (name, value) => {
    expect(fontFamilyValue(name)).toBe(value);
  });

  it.each([
    ['system-ui', 'system-ui'],
    ["'Source Serif 4', Georgia, serif", 'Source Serif 4'],
    ['"Fira Code", system-ui', 'Fira Code'],
    ['  Lato  , sans-serif', 'Lato'],
    ["''", ''],
  ])('primaryFontName(%j) = %j', (value, name) => {
    expect(primaryFontName(value)).toBe(name);
  });

  it('leaves out installed families named like a recommended font, keeping the host order', () => {
    expect(installedFontOptions(['Zilla', 'inter', 'SERIF', 'Arial', 'System UI', 'DejaVu Sans'])).toEqual([
      { label: 'Zilla', value: '"Zilla", system-ui' },
      { label: 'Arial', value: '"Arial", system-ui' },
      { label: 'DejaVu Sans', value: '"DejaVu Sans", system-ui' },
    ]);
  });

  const recommended = recommendedFonts.map(({ label, value }) => ({ label, value }));
  const installed = installedFontOptions(['Arial', 'Liberation Serif', 'Noto Sans']);

  it.each([
    ['', ['settings.appearance.fontGroupRecommended', 'settings.appearance.fontGroupInstalled'], 14],
    ['  SERIF ', ['settings.appearance.fontGroupRecommended', 'settings.appearance.fontGroupInstalled'], 3],
    ['noto', ['settings.appearance.fontGroupInstalled'], 1],
    ['lat', ['settings.appearance.fontGroupRecommended'], 1],
    ['zzz', [], 0],
  ])('the query %j gives the groups %j with %d options', (query, titles, count) => {
    const groups = fontGroups(recommended, installed, query);
    expect(groups.map((g) => g.titleKey)).toEqual(titles);
    expect(groups.flatMap((g) => g.options)).toHaveLength(count);
  });

  it('filters by the label only', () => {
    expect(filterFontOptions(recommended, 'georgia')).toEqual([]);
  });

  it.each([
    ['system-ui', 'System UI'],
    ["Inter, -apple-system, BlinkMacSystemFont, 'Segoe UI', sans-serif", 'Inter'],
    ['"Arial", system-ui', 'Arial'],
    ["'Unknown Face', serif", 'Unknown Face'],
  ])('the button for %j reads %j', (value, label) => {
    expect(fontLabel([...recommended, ...installed], value)).toBe(label);
  });
});
