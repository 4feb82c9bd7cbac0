import { useTranslation } from '../../foundation/i18n';
import type { PaperSize } from '../../foundation/types';
import { SectionHeader, SelectField, translatedOptions } from '../fields';
import type { SectionProps } from './sectionProps';

export const paperSizeOptions: readonly { key: string; value: PaperSize }[] = [
  { key: 'settings.export.paperSizeA4', value: 'a4' },
  { key: 'settings.export.paperSizeLetter', value: 'letter' },
];

export function ExportSection({ preferences, updatePreferences }: SectionProps) {
  const { t } = useTranslation();
  return (
    <section>
      <SectionHeader title={t('settings.export.title')} description={t('settings.export.description')} />
      <SelectField
        label={t('settings.export.paperSize')}
        value={preferences.exportPaperSize}
        options={translatedOptions(paperSizeOptions, t)}
        onChange={(value) => updatePreferences({ exportPaperSize: value as PaperSize })}
      />
    </section>
  );
}
