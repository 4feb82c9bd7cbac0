// The sliders of the settings page: which preference each sets, its bounds, step and shown value.

import { maxZoom, minZoom } from '../foundation/preferences';
import type { Preferences } from '../foundation/types';

type NumericField = 'fontSizePx' | 'lineHeight' | 'maxWidthPx' | 'paragraphSpacingEm' | 'zoom' | 'autoSaveDelayMs';

export interface SliderSpec {
  field: NumericField;
  labelKey: string;
  min: number;
  max: number;
  step: number;
  format: (value: number) => string;
}

const px = (value: number) => `${String(value)}px`;
const oneDecimal = (value: number) => (Math.round(value * 10) / 10).toFixed(1);

export const fontSizeSlider: SliderSpec = {
  field: 'fontSizePx',
  labelKey: 'settings.appearance.fontSize',
  min: 12,
  max: 28,
  step: 1,
  format: px,
};
export const lineHeightSlider: SliderSpec = {
  field: 'lineHeight',
  labelKey: 'settings.appearance.lineHeight',
  min: 1.2,
  max: 2.2,
  step: 0.1,
  format: oneDecimal,
};
export const maxWidthSlider: SliderSpec = {
  field: 'maxWidthPx',
  labelKey: 'settings.appearance.maxWidth',
  min: 480,
  max: 1400,
  step: 20,
  format: px,
};
export const paragraphSpacingSlider: SliderSpec = {
  field: 'paragraphSpacingEm',
  labelKey: 'settings.appearance.paragraphSpacing',
  min: 0.5,
  max: 2,
  step: 0.1,
  format: (value) => `${oneDecimal(value)}em`,
};
export const zoomSlider: SliderSpec = {
  field: 'zoom',
  labelKey: 'settings.appearance.zoom',
  min: minZoom,
  max: maxZoom,
  step: 0.1,
  format: (value) => `${String(Math.round(value * 100))}%`,
};
export const autoSaveDelaySlider: SliderSpec = {
  field: 'autoSaveDelayMs',
  labelKey: 'settings.editor.autoSaveDelay',
  min: 500,
  max: 5000,
  step: 100,
  format: (value) => `${String(value)}ms`,
};

/** The Appearance section's sliders, in order. */
export const appearanceSliders: readonly SliderSpec[] = [
  fontSizeSlider,
  lineHeightSlider,
  maxWidthSlider,
  paragraphSpacingSlider,
  zoomSlider,
];

function decimals(step: number): number {
  const text = String(step);
  const dot = text.indexOf('.');
  return dot < 0 ? 0 : text.length - dot - 1;
}

/**
 * The value a slider may store for `value`: inside its bounds and on its steps. A value that is
 * not a finite number is refused (null), so nothing out of bounds ever reaches the preferences.
 */
export function sliderValue(spec: Pick<SliderSpec, 'min' | 'max' | 'step'>, value: number): number | null {
  if (!Number.isFinite(value)) return null;
  const inside = Math.min(Math.max(value, spec.min), spec.max);
  const stepped = spec.min + Math.round((inside - spec.min) / spec.step) * spec.step;
  const places = Math.max(decimals(spec.step), decimals(spec.min));
  return Math.min(Number(stepped.toFixed(places)), spec.max);
}

/** The one-field patch a slider sends, or null when the value is refused. */
export function sliderPatch(spec: SliderSpec, value: number): Partial<Preferences> | null {
  const stored = sliderValue(spec, value);
  return stored === null ? null : { [spec.field]: stored };
}
