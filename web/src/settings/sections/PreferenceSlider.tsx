// A slider bound to one numeric preference, storing only values inside its bounds.

import { useTranslation } from '../../foundation/i18n';
import { SliderField } from '../fields';
import { sliderPatch, type SliderSpec } from '../sliders';
import type { SectionProps } from './sectionProps';

export function PreferenceSlider({ spec, preferences, updatePreferences }: SectionProps & { spec: SliderSpec }) {
  const { t } = useTranslation();
  return (
    <SliderField
      label={t(spec.labelKey)}
      format={spec.format}
      value={preferences[spec.field]}
      min={spec.min}
      max={spec.max}
      step={spec.step}
      onChange={(value) => {
        const patch = sliderPatch(spec, value);
        if (patch) updatePreferences(patch);
      }}
    />
  );
}
