// The choices of the font picker: the recommended fonts, installed families and the search.

export interface FontOption {
  label: string;
  value: string;
}

export interface RecommendedFont extends FontOption {
  /** When given, the label shown is this key's translation. */
  labelKey?: string;
}

export const recommendedFonts: readonly RecommendedFont[] = [
  { label: 'System UI', value: 'system-ui', labelKey: 'settings.appearance.fontSystemUi' },
  { label: 'Helvetica', value: "'Helvetica Neue', Helvetica, Arial, 'Segoe UI Emoji', sans-serif" },
  { label: 'Avenir', value: "Avenir, 'Avenir Next', -apple-system, sans-serif" },
  { label: 'Inter', value: "Inter, -apple-system, BlinkMacSystemFont, 'Segoe UI', sans-serif" },
  { label: 'Manrope', value: "Manrope, -apple-system, BlinkMacSystemFont, 'Segoe UI', sans-serif" },
  { label: 'Montserrat', value: "Montserrat, -apple-system, BlinkMacSystemFont, 'Segoe UI', sans-serif" },
  { label: 'Lato', value: "Lato, -apple-system, BlinkMacSystemFont, 'Segoe UI', sans-serif" },
  { label: 'Serif', value: "Georgia, 'Times New Roman', serif", labelKey: 'settings.appearance.fontSerif' },
  { label: 'Source Serif 4', value: "'Source Serif 4', Georgia, serif" },
  { label: 'Literata', value: "'Literata', Georgia, serif" },
  {
    label: 'Monospace',
    value: "'SF Mono', 'JetBrains Mono', Menlo, Consolas, monospace",
    labelKey: 'settings.appearance.fontMonospace',
  },
];

const recommendedNames = new Set(recommendedFonts.map((font) => font.label.toLowerCase()));

/** A font-family value naming one installed family, quoted safely, with the system face behind it. */
export function fontFamilyValue(name: string): string {
  return `"${name.replace(/\\/g, '\\\\').replace(/"/g, '\\"')}", system-ui`;
}

/** The first family of a font-family value, without its quotes. */
export function primaryFontName(value: string): string {
  return value
    .split(',', 1)[0]
    .trim()
    .replace(/^['"]/, '')
    .replace(/['"]$/, '');
}

/** Installed families as options, leaving out those that share a recommended font's name. */
export function installedFontOptions(names: readonly string[]): FontOption[] {
  return names
    .filter((name) => !recommendedNames.has(name.toLowerCase()))
    .map((name) => ({ label: name, value: fontFamilyValue(name) }));
}

/** The options whose label holds the (already trimmed and lower-cased) query. */
export function filterFontOptions<T extends FontOption>(options: readonly T[], query: string): T[] {
  return options.filter((option) => option.label.toLowerCase().includes(query));
}

export interface FontGroup {
  titleKey: string;
  options: FontOption[];
}

/** The picker's non-empty groups for a search query: recommended, then installed. */
export function fontGroups(
  recommended: readonly FontOption[],
  installed: readonly FontOption[],
  query: string,
): FontGroup[] {
  const q = query.trim().toLowerCase();
  return [
    { titleKey: 'settings.appearance.fontGroupRecommended', options: filterFontOptions(recommended, q) },
    { titleKey: 'settings.appearance.fontGroupInstalled', options: filterFontOptions(installed, q) },
  ].filter((group) => group.options.length > 0);
}

/** What the picker's button shows for a value: its option's label, else the value's first family. */
export function fontLabel(options: readonly FontOption[], value: string): string {
  return options.find((option) => option.value === value)?.label ?? primaryFontName(value);
}
