import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { setTransport } from '../framework/bridge';
import {
  languageDisplayName,
  resolveUiLanguage,
  supportedLanguages,
  translate,
  translations,
  useTranslation,
  useUiLanguage,
  useUiLanguageStore,
  type Catalog,
} from './i18n';
import { installFakeHost } from './testing';

function leaves(catalog: Catalog, prefix = ''): [string, string][] {
  const out: [string, string][] = [];
  for (const [k, v] of Object.entries(catalog)) {
    const key = prefix ? `${prefix}.${k}` : k;
    if (typeof v === 'string') out.push([key, v]);
    else out.push(...leaves(v, key));
  }
  return out;
}
const placeholders = (text: string) => (text.match(/\{\w+\}/g) ?? []).sort();

describe('catalogs', () => {
  const en = leaves(translations.en);

  it('hold 189 texts: 70 menu, 9 general, 110 settings', () => {
    const count = (group: string) => en.filter(([k]) => k.startsWith(`${group}.`)).length;
    expect(en).toHaveLength(189);
    expect([count('menu'), count('general'), count('settings')]).toEqual([70, 9, 110]);
  });

  it.each(supportedLanguages.filter((l) => l !== 'en'))('%s has the same keys in the same order and placeholders', (lang) => {
    const other = leaves(translations[lang]);
    expect(other.map(([k]) => k)).toEqual(en.map(([k]) => k));
    other.forEach(([key, text], i) => {
      expect({ key, placeholders: placeholders(text) }).toEqual({ key, placeholders: placeholders(en[i][1]) });
      expect(text.trim(), key).not.toBe('');
    });
  });

  it.each(supportedLanguages)('%s names the product in the same five texts and the site in the same two', (lang) => {
    const texts = leaves(translations[lang]);
    const naming = (word: string) => texts.filter(([k, t]) => k.startsWith('settings.') && t.includes(word)).map(([k]) => k);
    expect(naming('LumenQuill')).toEqual([
      'settings.spelling.noteIntro',
      'settings.shortcuts.description',
      'settings.privacy.description',
      'settings.privacy.installPingNote',
      'settings.privacy.autoUpdateCheckNote',
    ]);
    expect(naming('lumenquill.app')).toEqual(['settings.privacy.autoUpdateCheckNote', 'settings.about.website']);
  });

  it('menu texts carry no mnemonic markers', () => {
    for (const lang of supportedLanguages) {
      for (const [key, text] of leaves(translations[lang])) {
        if (key.startsWith('menu.')) expect(text, `${lang} ${key}`).not.toContain('&');
      }
    }
  });

  // The rows of the menu every language must show word for word.
  it.each([
    ['menu.file.title', 'File', 'Archivo', 'Fichier', 'Datei', 'File', 'Arquivo'],
    ['menu.edit.title', 'Edit', 'Edición', 'Édition', 'Bearbeiten', 'Modifica', 'Editar'],
    ['menu.format.title', 'Format', 'Formato', 'Format', 'Format', 'Formato', 'Formatar'],
    ['menu.format.tableMenu.title', 'Table', 'Tabla', 'Tableau', 'Tabelle', 'Tabella', 'Tabela'],
    ['menu.view.title', 'View', 'Ver', 'Affichage', 'Ansicht', 'Visualizza', 'Visualizar'],
    ['menu.help.title', 'Help', 'Ayuda', 'Aide', 'Hilfe', 'Aiuto', 'Ajuda'],
    ['menu.file.openRecent', 'Open Recent', 'Abrir reciente', 'Ouvrir récent', 'Zuletzt geöffnet', 'Apri recenti', 'Abrir recente'],
    ['menu.file.noRecent', 'No Recent Documents', 'No hay documentos recientes', 'Aucun document récent',
      'Keine zuletzt geöffneten Dokumente', 'Nessun documento recente', 'Nenhum documento recente'],
    ['menu.file.clearRecent', 'Clear Recent', 'Borrar recientes', 'Effacer les documents récents',
      'Zuletzt geöffnete löschen', 'Cancella recenti', 'Limpar recentes'],
    ['menu.file.quit', 'Quit {app}', 'Salir de {app}', 'Quitter {app}', '{app} beenden', 'Esci da {app}', 'Sair do {app}'],
    ['menu.help.about', 'About {app}', 'Acerca de {app}', 'À propos de {app}', 'Über {app}', 'Informazioni su {app}', 'Sobre o {app}'],
    ['menu.format.heading', 'Heading {level}', 'Encabezado {level}', 'Titre {level}', 'Überschrift {level}',
      'Titolo {level}', 'Título {level}'],
  ])('%s', (key, ...texts) => {
    expect(supportedLanguages.map((l) => translate(translations[l], translations.en, l, key))).toEqual(texts);
  });
});

describe('translate', () => {
  const t = (key: string, params?: Record<string, string | number>, lang: 'en' | 'de' = 'en') =>
    translate(translations[lang], translations.en, lang, key, params);

  it.each([
    ['settings.about.version', { version: '1.2.0' }, 'Version 1.2.0'],
    ['settings.about.version', undefined, 'Version {version}'],
    ['settings.spelling.dictionaryAdded', { other: 'x' }, '{name} (added)'],
    ['settings.appearance.fontNoMatches', { query: 'Zz' }, 'No font matches "Zz"'],
    ['settings.nope', undefined, 'settings.nope'],
    ['settings', undefined, 'settings'],
    ['menu.format.tableMenu', undefined, 'menu.format.tableMenu'],
    ['settings.about.version.x', undefined, 'settings.about.version.x'],
    ['', undefined, ''],
  ])('%s with %j gives %j', (key, params, expected) => {
    expect(t(key, params)).toBe(expected);
  });

  it('does not step into inherited members', () => {
    expect(t('menu.constructor')).toBe('menu.constructor');
    expect(t('toString')).toBe('toString');
  });

  it('falls back to English for a key the language lacks, and stops at an empty text', () => {
    const partial: Catalog = { a: { gone: '' } };
    const fallback: Catalog = { a: { gone: 'English', only: 'Only in English' } };
    expect(translate(partial, fallback, 'de', 'a.only')).toBe('Only in English');
    expect(translate(partial, fallback, 'de', 'a.gone')).toBe('');
    expect(translate(undefined, fallback, 'de', 'a.only')).toBe('Only in English');
  });

  it('chooses plural forms by the language rules, then "other"', () => {
    const catalog: Catalog = { files: { one: '{count} file', other: '{count} files' }, nothing: { few: 'few' } };
    expect(translate(catalog, {}, 'en', 'files', { count: 1 })).toBe('1 file');
    expect(translate(catalog, {}, 'en', 'files', { count: 3 })).toBe('3 files');
    expect(translate(catalog, {}, 'fr', 'files', { count: 0 })).toBe('0 file');
    expect(translate(catalog, {}, 'en', 'files')).toBe('files');
    expect(translate(catalog, {}, 'en', 'files', { count: '1' })).toBe('files');
    expect(translate(catalog, {}, 'en', 'nothing', { count: 2 })).toBe('nothing');
  });
});

describe('resolveUiLanguage', () => {
  it.each([
    ['system', 'pt-BR', 'pt'],
    ['system', 'de_AT', 'de'],
    ['system', 'zh-CN', 'en'],
    ['system', '', 'en'],
    ['system', 'EN-gb', 'en'],
    ['system', 'FR', 'fr'],
    ['system', 'es-419', 'es'],
    ['system', '-es', 'en'],
    ['system', 'esp', 'en'],
    ['fr', 'de-DE', 'fr'],
    ['klingon', 'de-DE', 'en'],
  ])('%s with locale %j gives %s', (pref, locale, expected) => {
    expect(resolveUiLanguage(pref, locale)).toBe(expected);
  });
});

describe('languageDisplayName', () => {
  it('names a dictionary tag in the page locale, or gives the tag back', () => {
    expect(languageDisplayName('en_US')).toBe(new Intl.DisplayNames(undefined, { type: 'language' }).of('en-US'));
    expect(languageDisplayName('en_US')).not.toBe('en_US');
    expect(languageDisplayName('not a tag!')).toBe('not a tag!');
  });
});

describe('useUiLanguage', () => {
  beforeEach(() => {
    useUiLanguageStore.setState({ language: 'en' });
    document.documentElement.lang = 'en';
  });
  afterEach(() => setTransport(null));

  it('resolves the system preference through the host locale and sets lang', async () => {
    const host = installFakeHost();
    host.on('os_locale', () => 'de_AT');
    const { result } = renderHook(() => {
      useUiLanguage('system');
      return useTranslation();
    });
    await act(async () => {});
    expect(result.current.language).toBe('de');
    expect(result.current.t('menu.file.title')).toBe('Datei');
    expect(document.documentElement.lang).toBe('de');
  });

  it('does nothing while no preference is known', async () => {
    const host = installFakeHost();
    renderHook(() => useUiLanguage(null));
    await act(async () => {});
    expect(host.calls).toEqual([]);
    expect(useUiLanguageStore.getState().language).toBe('en');
  });

  it('counts a failed locale request as no locale', async () => {
    const host = installFakeHost();
    host.on('os_locale', () => {
      throw { kind: 'Unknown' };
    });
    useUiLanguageStore.setState({ language: 'fr' });
    renderHook(() => useUiLanguage('system'));
    await act(async () => {});
    expect(useUiLanguageStore.getState().language).toBe('en');
  });

  it('applies only the reply for the latest preference', async () => {
    const host = installFakeHost();
    const pending: ((v: string) => void)[] = [];
    host.on('os_locale', () => new Promise<string>((resolve) => pending.push(resolve)));
    const { rerender } = renderHook(({ pref }) => useUiLanguage(pref), { initialProps: { pref: 'es' } });
    rerender({ pref: 'de' });
    rerender({ pref: 'es' });
    expect(host.calls.filter((c) => c.cmd === 'os_locale')).toHaveLength(3);
    await act(async () => {
      pending[2]('');
      pending[0]('');
      pending[1]('');
    });
    expect(useUiLanguageStore.getState().language).toBe('es');
    expect(document.documentElement.lang).toBe('es');
  });
});
