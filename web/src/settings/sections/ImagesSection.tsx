import { useTranslation } from '../../foundation/i18n';
import type { ImageInsertBehavior } from '../../foundation/types';
import { SectionHeader, SelectField, translatedOptions, TextField } from '../fields';
import type { SectionProps } from './sectionProps';

export const imageBehaviorOptions: readonly { key: string; value: ImageInsertBehavior }[] = [
  { key: 'settings.images.copyToAssets', value: 'copyToAssets' },
  { key: 'settings.images.linkInPlace', value: 'linkInPlace' },
];

export function ImagesSection({ preferences, updatePreferences }: SectionProps) {
  const { t } = useTranslation();
  return (
    <section>
      <SectionHeader title={t('settings.images.title')} description={t('settings.images.description')} />
      <SelectField
        label={t('settings.images.whenYouAddImage')}
        value={preferences.imageInsertBehavior}
        options={translatedOptions(imageBehaviorOptions, t)}
        onChange={(value) => updatePreferences({ imageInsertBehavior: value as ImageInsertBehavior })}
      />
      <p className="settings-field-note">{t('settings.images.note')}</p>
      <TextField
        label={t('settings.images.folderLabel')}
        value={preferences.imageAssetsFolderName}
        placeholder={t('settings.images.folderPlaceholder')}
        hint={t('settings.images.folderHint')}
        onChange={(imageAssetsFolderName) => updatePreferences({ imageAssetsFolderName })}
      />
    </section>
  );
}
