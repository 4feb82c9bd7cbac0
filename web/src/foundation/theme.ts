// Themes: which palette of the theme style sheet a page shows, and the typography values.

import { useEffect } from 'react';
import type { Preferences, ThemeMode } from './types';

/** The `data-theme` value for a theme preference; null leaves the choice to the system. */
export function themeAttribute(theme: string): string | null {
  return theme === 'system' ? null : theme;
}

/** Keeps the document element's `data-theme` in step with the theme preference, once known. */
export function useThemeAttribute(theme: string | null | undefined): void {
  useEffect(() => {
    if (theme === null || theme === undefined) return;
    const value = themeAttribute(theme);
    const root = document.documentElement;
    if (value === null) root.removeAttribute('data-theme');
    else root.setAttribute('data-theme', value);
  }, [theme]);
}

function systemPrefersDark(): boolean {
  try {
    return typeof window.matchMedia === 'function' && window.matchMedia('(prefers-color-scheme: dark)').matches;
  } catch {
    return false;
  }
}

/** "light" or "dark" for consumers with two palettes; "system" is decided at the moment of the call. */
export function resolveTheme(theme: string): string {
  if (theme === 'midnight') return 'dark';
  if (theme === 'system') return systemPrefersDark() ? 'dark' : 'light';
  return theme;
}

export const themeCycle: readonly ThemeMode[] = ['system', 'light', 'dark', 'midnight'];

/** The theme after this one in `themeCycle`; anything unknown gives "system". */
export function nextTheme(theme: string): ThemeMode {
  const at = themeCycle.indexOf(theme as ThemeMode);
  return at < 0 ? 'system' : themeCycle[(at + 1) % themeCycle.length];
}

type TypographyFields = Pick<Preferences, 'fontFamily' | 'fontSizePx' | 'zoom' | 'lineHeight' | 'maxWidthPx' | 'paragraphSpacingEm'>;

/** The typography custom properties a preferences record sets; zoom scales only the font size. */
export function cssVariables(preferences: TypographyFields): Record<string, string> {
  return {
    '--lq-font-family': preferences.fontFamily,
    '--lq-font-size': `${String(preferences.fontSizePx * preferences.zoom)}px`,
    '--lq-line-height': String(preferences.lineHeight),
    '--lq-max-width': `${String(preferences.maxWidthPx)}px`,
    '--lq-paragraph-spacing': `${String(preferences.paragraphSpacingEm)}em`,
  };
}
