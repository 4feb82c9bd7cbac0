import { useEffect, useState } from 'react';
import { ignoreFailure } from '../../framework/ignored';
import { languageDisplayName, useTranslation } from '../../foundation/i18n';
import { dictionariesFolder, revealInFileManager, spellLanguages } from '../../foundation/ipc';
import type { DictionaryInfo } from '../../foundation/types';
import { SectionHeader, SelectField, ToggleField } from '../fields';
import type { SectionProps } from './sectionProps';

/** The installed dictionaries, with the chosen language appended when none of them is it. */
export function dictionaryChoices(installed: readonly DictionaryInfo[], chosen: string): DictionaryInfo[] {
  return installed.some((entry) => entry.tag === chosen) ? [...installed] : [...installed, { tag: chosen, bundled: false }];
}

interface Dictionaries {
  list: DictionaryInfo[];
  folder: string | null;
}

/** Asked once per showing of the section; either failing leaves both unknown. */
function useDictionaries(): Dictionaries {
  const [known, setKnown] = useState<Dictionaries>({ list: [], folder: null });
  useEffect(() => {
    let shown = true;
    Promise.all([spellLanguages(), dictionariesFolder()]).then(
      ([list, folder]) => {
        if (shown && Array.isArray(list) && typeof folder === 'string') setKnown({ list, folder });
      },
      ignoreFailure('listing the dictionaries'),
    );
    return () => {
      shown = false;
    };
  }, []);
  return known;
}

export function SpellingSection({ preferences, updatePreferences }: SectionProps) {
  const { t } = useTranslation();
  const { list, folder } = useDictionaries();
  const options = dictionaryChoices(list, preferences.spellCheckLanguage).map((entry) => {
    const name = languageDisplayName(entry.tag);
    return { value: entry.tag, label: entry.bundled ? name : t('settings.spelling.dictionaryAdded', { name }) };
  });
  return (
    <section>
      <SectionHeader title={t('settings.spelling.title')} description={t('settings.spelling.description')} />
      <ToggleField checked={preferences.spellCheck} onChange={(spellCheck) => updatePreferences({ spellCheck })}>
        {t('settings.spelling.checkSpelling')}
      </ToggleField>
      {preferences.spellCheck && (
        <>
          <ToggleField
            checked={preferences.spellCheckUnderline}
            onChange={(spellCheckUnderline) => updatePreferences({ spellCheckUnderline })}
          >
            {t('settings.spelling.underline')}
          </ToggleField>
          <SelectField
            label={t('settings.spelling.dictionary')}
            value={preferences.spellCheckLanguage}
            options={options}
            onChange={(spellCheckLanguage) => updatePreferences({ spellCheckLanguage })}
          />
          <p className="settings-field-note">
            {t('settings.spelling.noteIntro')} <code>.aff</code> {t('settings.spelling.noteAnd')} <code>.dic</code>{' '}
            {folder !== null ? (
              <>
                {t('settings.spelling.notePairWithFolder')} <code>{folder}</code>
              </>
            ) : (
              t('settings.spelling.notePairNoFolder')
            )}
            {t('settings.spelling.noteOutro')}
          </p>
          {folder !== null && (
            <button type="button" className="settings-button" onClick={() => revealInFileManager(folder).catch(ignoreFailure('showing the dictionaries folder'))}>
              {t('settings.spelling.openDictionariesFolder')}
            </button>
          )}
        </>
      )}
    </section>
  );
}
