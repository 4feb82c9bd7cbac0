// The field components the sections are built from.

import type { ReactNode } from 'react';

/** A section's heading with its description underneath (when it has one). */
export function SectionHeader({ title, description }: { title: string; description: string }) {
  return (
    <div className="settings-section-header">
      <h2>{title}</h2>
      {description !== '' && <p className="settings-section-description">{description}</p>}
    </div>
  );
}

export interface SliderFieldProps {
  label: string;
  format: (value: number) => string;
  value: number;
  min: number;
  max: number;
  step: number;
  onChange: (value: number) => void;
}

/** A labelled range slider; the label shows the stored value even outside the slider's range. */
export function SliderField({ label, format, value, min, max, step, onChange }: SliderFieldProps) {
  return (
    <label className="settings-field">
      <span className="settings-field-label">
        {label} ({format(value)})
      </span>
      <input
        type="range"
        min={min}
        max={max}
        step={step}
        value={value}
        onChange={(event) => onChange(event.currentTarget.valueAsNumber)}
      />
    </label>
  );
}

/** A switch with its text. */
export function ToggleField({
  checked,
  onChange,
  children,
}: {
  checked: boolean;
  onChange: (checked: boolean) => void;
  children: ReactNode;
}) {
  return (
    <label className="settings-field settings-field-row">
      <input type="checkbox" checked={checked} onChange={(event) => onChange(event.currentTarget.checked)} />
      <span>{children}</span>
    </label>
  );
}

/** A labelled one-line text input; every keystroke reports the whole text as typed. */
export function TextField({
  label,
  value,
  placeholder,
  hint,
  onChange,
}: {
  label: string;
  value: string;
  placeholder?: string;
  hint?: string;
  onChange: (value: string) => void;
}) {
  return (
    <label className="settings-field">
      <span className="settings-field-label">{label}</span>
      <input type="text" value={value} placeholder={placeholder} onChange={(event) => onChange(event.currentTarget.value)} />
      {hint !== undefined && <span className="settings-field-note">{hint}</span>}
    </label>
  );
}

export interface SelectOption {
  value: string;
  label: string;
}

/** Choices whose labels are translation keys, with their texts in the current language. */
export function translatedOptions(
  options: readonly { key: string; value: string }[],
  t: (key: string) => string,
): SelectOption[] {
  return options.map((option) => ({ value: option.value, label: t(option.key) }));
}

/** A labelled drop-down list. */
export function SelectField({
  label,
  value,
  options,
  onChange,
}: {
  label: string;
  value: string;
  options: readonly SelectOption[];
  onChange: (value: string) => void;
}) {
  return (
    <label className="settings-field">
      <span className="settings-field-label">{label}</span>
      <select value={value} onChange={(event) => onChange(event.currentTarget.value)}>
        {options.map((option) => (
          <option key={option.value} value={option.value}>
            {option.label}
          </option>
        ))}
      </select>
    </label>
  );
}
