// The sections of the settings page and how an address or a host request names one.

export const settingsSections = [
  'General',
  'Appearance',
  'Editor',
  'Spelling',
  'Files',
  'Images',
  'Export',
  'Shortcuts',
  'Privacy',
  'About',
] as const;

export type SettingsSection = (typeof settingsSections)[number];

/** The section named exactly by `text` (case matters), else null. */
export function parseSection(text: unknown): SettingsSection | null {
  return typeof text === 'string' && (settingsSections as readonly string[]).includes(text)
    ? (text as SettingsSection)
    : null;
}

/** The section the page opens on: its address's `section` parameter when valid, else Appearance. */
export function initialSection(search: string): SettingsSection {
  return parseSection(new URLSearchParams(search).get('section')) ?? 'Appearance';
}

/** The translation key of a section's navigation label. */
export function sectionLabelKey(section: SettingsSection): string {
  return `settings.nav.${section.toLowerCase()}`;
}
