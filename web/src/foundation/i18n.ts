// Translations: the six catalogs, the lookup of a dotted key and the page's language.

import { useCallback, useEffect } from 'react';
import { create } from 'zustand';
import de from '../../../i18n/de.json';
import en from '../../../i18n/en.json';
import es from '../../../i18n/es.json';
import fr from '../../../i18n/fr.json';
import it from '../../../i18n/it.json';
import pt from '../../../i18n/pt.json';
import { osLocale } from './ipc';
import type { UiLanguage } from './types';

/** A tree of groups whose leaves are texts (or plural forms by CLDR category). */
export interface Catalog {
  [key: string]: string | Catalog;
}

export type LanguageCode = 'en' | 'es' | 'fr' | 'de' | 'it' | 'pt';
export type TranslateParams = Record<string, string | number>;

export const supportedLanguages: readonly LanguageCode[] = ['en', 'es', 'fr', 'de', 'it', 'pt'];

export const languageNames: Readonly<Record<LanguageCode, string>> = {
  en: 'English',
  es: 'Español',
  fr: 'Français',
  de: 'Deutsch',
  it: 'Italiano',
  pt: 'Português',
};

export const translations: Readonly<Record<LanguageCode, Catalog>> = { en, es, fr, de, it, pt };

const pluralCategories = new Set(['zero', 'one', 'two', 'few', 'many', 'other']);

function pluralCategory(language: string, count: number): string {
  try {
    return new Intl.PluralRules(language).select(count);
  } catch {
    return 'other';
  }
}

function fill(text: string, params: TranslateParams | undefined): string {
  if (!params) return text;
  return text.replace(/\{(\w+)\}/g, (whole, word: string) =>
    Object.prototype.hasOwnProperty.call(params, word) ? String(params[word]) : whole,
  );
}

function lookup(
  catalog: Catalog | undefined,
  language: string,
  key: string,
  params: TranslateParams | undefined,
): string | undefined {
  let value: string | Catalog | undefined = catalog;
  for (const part of key.split('.')) {
    if (typeof value !== 'object' || value === null || !Object.prototype.hasOwnProperty.call(value, part)) {
      return undefined;
    }
    value = value[part];
  }
  if (typeof value === 'string') return fill(value, params);
  if (typeof value === 'object' && value !== null && typeof params?.count === 'number') {
    const category = pluralCategory(language, params.count);
    const form = pluralCategories.has(category) && Object.prototype.hasOwnProperty.call(value, category)
      ? value[category]
      : value.other;
    if (typeof form === 'string') return fill(form, params);
  }
  return undefined;
}

/**
 * The text of a dotted key: from the language's catalog, else from the fallback catalog
 * (still with the language's plural rules), else the key itself, unfilled.
 */
export function translate(
  catalog: Catalog | undefined,
  fallback: Catalog,
  language: string,
  key: string,
  params?: TranslateParams,
): string {
  return lookup(catalog, language, key, params) ?? lookup(fallback, language, key, params) ?? key;
}

function isSupported(code: string): code is LanguageCode {
  return (supportedLanguages as readonly string[]).includes(code);
}

/** The language shown for a uiLanguage preference and the system's locale. */
export function resolveUiLanguage(preference: string, locale: string): LanguageCode {
  if (isSupported(preference)) return preference;
  if (preference !== 'system') return 'en';
  const primary = locale.toLowerCase().split(/[-_]/, 1)[0];
  return isSupported(primary) ? primary : 'en';
}

/** A language tag's name in the page's own locale, or the tag itself when there is none. */
export function languageDisplayName(tag: string): string {
  try {
    const names = new Intl.DisplayNames(undefined, { type: 'language', fallback: 'none' });
    return names.of(tag.replace(/_/g, '-')) ?? tag;
  } catch {
    return tag;
  }
}

interface UiLanguageState {
  language: LanguageCode;
  setLanguage: (language: LanguageCode) => void;
}

/** The page's current user-interface language. */
export const useUiLanguageStore = create<UiLanguageState>((set) => ({
  language: 'en',
  setLanguage: (language) => set({ language }),
}));

/** `t` translates in the current language; components using it redraw when it changes. */
export function useTranslation(): { t: (key: string, params?: TranslateParams) => string; language: LanguageCode } {
  const language = useUiLanguageStore((s) => s.language);
  const t = useCallback(
    (key: string, params?: TranslateParams) => translate(translations[language], translations.en, language, key, params),
    [language],
  );
  return { t, language };
}

/**
 * Follows the uiLanguage preference: asks the host for the locale at every change, and applies
 * only the answer for the latest value to the store and the document's `lang`.
 */
export function useUiLanguage(preference: UiLanguage | string | null | undefined): void {
  useEffect(() => {
    if (preference === null || preference === undefined) return;
    let current = true;
    const apply = (locale: unknown) => {
      if (!current) return;
      const language = resolveUiLanguage(preference, typeof locale === 'string' ? locale : '');
      useUiLanguageStore.getState().setLanguage(language);
      document.documentElement.lang = language;
    };
    osLocale().then(apply, () => apply(''));
    return () => {
      current = false;
    };
  }, [preference]);
}
