import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { cssVariables, nextTheme, resolveTheme, themeAttribute, useThemeAttribute } from './theme';

const css = readFileSync(resolve(import.meta.dirname, 'theme.css'), 'utf8');

const colours = [
  '--lq-bg', '--lq-bg-elevated', '--lq-text', '--lq-text-muted', '--lq-text-faint', '--lq-border', '--lq-accent',
  '--lq-accent-contrast', '--lq-selection-bg', '--lq-code-bg', '--lq-code-text', '--lq-blockquote-border',
  '--lq-shadow', '--lq-link', '--lq-focus-ring', '--lq-danger',
];

/** The custom properties of each `:root` block, in the order of the sheet. */
function rootBlocks(sheet: string): { selector: string; props: Record<string, string> }[] {
  const blocks: { selector: string; props: Record<string, string> }[] = [];
  const re = /(@media[^{]*\{\s*)?(:root[^{]*)\{([^}]*)\}/g;
  for (const m of sheet.matchAll(re)) {
    const props: Record<string, string> = {};
    for (const d of m[3].matchAll(/(--lq-[\w-]+)\s*:\s*([^;]+);/g)) props[d[1]] = d[2].trim();
    blocks.push({ selector: ((m[1] ?? '') + m[2]).replace(/\s+/g, ' ').trim(), props });
  }
  return blocks;
}

describe('theme style sheet', () => {
  const blocks = rootBlocks(css);
  const pick = (props: Record<string, string>) => colours.map((c) => props[c]);

  it('declares the five palette blocks in order, each with the sixteen colours in order', () => {
    expect(blocks.map((b) => b.selector)).toEqual([
      ':root',
      '@media (prefers-color-scheme: dark) { :root',
      ':root[data-theme=light]',
      ':root[data-theme=dark]',
      ':root[data-theme=midnight]',
    ]);
    for (const b of blocks) expect(Object.keys(b.props).slice(0, 16)).toEqual(colours);
  });

  it('gives the system schemes the same colours as the forced light and dark palettes', () => {
    expect(pick(blocks[0].props)).toEqual(pick(blocks[2].props));
    expect(pick(blocks[1].props)).toEqual(pick(blocks[3].props));
  });

  it('holds the midnight palette', () => {
    expect(pick(blocks[4].props)).toEqual([
      '#0f1826', '#172033', '#eef1f6', '#93a0b5', '#5a6780', '#1e283f', '#44dcc9', '#08131f',
      'rgba(68, 220, 201, .22)', '#172033', '#44dcc9', '#178a7f',
      '0 4px 16px rgba(0, 0, 0, .5), 0 1px 3px rgba(0, 0, 0, .3)', '#44dcc9', '#44dcc9', '#f2776f',
    ]);
  });

  it('gives the host the background of each palette, shown in a new window before the page paints', () => {
    const host = readFileSync(resolve(import.meta.dirname, '../../../src/stores/preferences_store.cpp'), 'utf8');
    const firstLook = Object.fromEntries(
      [...host.matchAll(/case ThemeMode::(\w+): look\.background = "(#[0-9a-f]{6})"/g)].map((m) => [m[1].toLowerCase(), m[2]]),
    );
    expect(firstLook).toEqual({
      light: blocks[2].props['--lq-bg'],
      dark: blocks[3].props['--lq-bg'],
      midnight: blocks[4].props['--lq-bg'],
    });
  });

  it('sets the typography defaults once, in the plain root block', () => {
    expect(blocks[0].props).toMatchObject({
      '--lq-font-family': '-apple-system, "Segoe UI", system-ui, "Helvetica Neue", Arial, sans-serif',
      '--lq-mono-font-family': '"SF Mono", "JetBrains Mono", Menlo, Consolas, "DejaVu Sans Mono", "Noto Sans Mono", "Liberation Mono", "Ubuntu Mono", monospace',
      '--lq-font-size': '16px',
      '--lq-line-height': '1.7',
      '--lq-max-width': '880px',
      '--lq-paragraph-spacing': '1.2em',
    });
    for (const b of blocks.slice(1)) expect(b.props['--lq-font-size']).toBeUndefined();
  });
});

describe('themeAttribute and useThemeAttribute', () => {
  afterEach(() => document.documentElement.removeAttribute('data-theme'));

  it.each([
    ['system', null],
    ['light', 'light'],
    ['dark', 'dark'],
    ['midnight', 'midnight'],
    ['sepia', 'sepia'],
  ])('%s -> %s', (theme, attr) => {
    expect(themeAttribute(theme)).toBe(attr);
  });

  it('sets, changes and removes the attribute, and waits while no theme is known', () => {
    const root = document.documentElement;
    const { rerender } = renderHook(({ theme }) => useThemeAttribute(theme), {
      initialProps: { theme: null as string | null },
    });
    expect(root.hasAttribute('data-theme')).toBe(false);
    rerender({ theme: 'midnight' });
    expect(root.getAttribute('data-theme')).toBe('midnight');
    rerender({ theme: null });
    expect(root.getAttribute('data-theme')).toBe('midnight');
    rerender({ theme: 'system' });
    expect(root.hasAttribute('data-theme')).toBe(false);
    rerender({ theme: 'light' });
    expect(root.getAttribute('data-theme')).toBe('light');
  });
});

describe('resolveTheme', () => {
  afterEach(() => vi.unstubAllGlobals());
  const systemDark = (dark: boolean) =>
    vi.stubGlobal('matchMedia', (q: string) => ({ matches: dark && q === '(prefers-color-scheme: dark)' }));

  it.each([
    ['midnight', false, 'dark'],
    ['light', true, 'light'],
    ['dark', false, 'dark'],
    ['system', true, 'dark'],
    ['system', false, 'light'],
    ['sepia', true, 'sepia'],
  ])('%s under a dark system %s gives %s', (theme, dark, expected) => {
    systemDark(dark);
    expect(resolveTheme(theme)).toBe(expected);
  });

  it('gives light when media queries cannot be evaluated', () => {
    vi.stubGlobal('matchMedia', undefined);
    expect(resolveTheme('system')).toBe('light');
    vi.stubGlobal('matchMedia', () => {
      throw new Error('no media');
    });
    expect(resolveTheme('system')).toBe('light');
  });
});

describe('nextTheme', () => {
  it.each([
    ['system', 'light'],
    ['light', 'dark'],
    ['dark', 'midnight'],
    ['midnight', 'system'],
    ['sepia', 'system'],
  ])('%s -> %s', (theme, next) => {
    expect(nextTheme(theme)).toBe(next);
  });
});

describe('cssVariables', () => {
  const base = { fontFamily: '"Source Serif 4"', fontSizePx: 16, zoom: 1.5, lineHeight: 1.7, maxWidthPx: 880, paragraphSpacingEm: 1.2 };

  it('scales only the font size by the zoom', () => {
    expect(cssVariables(base)).toEqual({
      '--lq-font-family': '"Source Serif 4"',
      '--lq-font-size': '24px',
      '--lq-line-height': '1.7',
      '--lq-max-width': '880px',
      '--lq-paragraph-spacing': '1.2em',
    });
  });

  it('writes numbers in their shortest exact form, unrounded', () => {
    expect(cssVariables({ ...base, fontSizePx: 17, zoom: 1.1, lineHeight: 1.5, maxWidthPx: 720.5 })).toMatchObject({
      '--lq-font-size': '18.700000000000003px',
      '--lq-line-height': '1.5',
      '--lq-max-width': '720.5px',
    });
  });
});
