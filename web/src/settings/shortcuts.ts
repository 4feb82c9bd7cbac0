// The keyboard shortcuts the Shortcuts section lists, with the platform's modifier filled in.

type Keys = string | { mac: string; other: string };

/** [label key under settings.shortcuts, keys]; "{mod}" is the platform's modifier. */
export const shortcutRows: readonly (readonly [string, Keys])[] = [
  ['new', '{mod}+N'],
  ['open', '{mod}+O'],
  ['openFolder', '{mod}+Shift+O'],
  ['save', '{mod}+S'],
  ['saveAs', '{mod}+Shift+S'],
  ['exportHtml', '{mod}+Shift+E'],
  ['exportPdf', '{mod}+Shift+P'],
  ['closeDocument', '{mod}+W'],
  ['undo', '{mod}+Z'],
  ['redo', '{mod}+Shift+Z'],
  ['find', '{mod}+F'],
  ['replace', '{mod}+H'],
  ['bold', '{mod}+B'],
  ['italic', '{mod}+I'],
  ['strikethrough', '{mod}+Shift+X'],
  ['inlineCode', '{mod}+E'],
  ['insertLink', '{mod}+K'],
  ['heading1to6', '{mod}+1..6'],
  ['paragraphNormalText', '{mod}+Alt+0'],
  ['insertTable', '{mod}+Alt+T'],
  ['nextPreviousTableCell', 'Tab / Shift+Tab'],
  ['toggleSidebar', '{mod}+\\'],
  ['toggleStatusBar', '{mod}+Shift+\\'],
  ['focusMode', '{mod}+Shift+F'],
  ['typewriterMode', '{mod}+Shift+T'],
  ['fullScreen', { mac: 'Cmd+Ctrl+F', other: 'F11' }],
  ['sourceMode', '{mod}+/'],
  ['zoomInOutReset', '{mod}+= / {mod}+- / {mod}+0'],
];

export interface ShortcutEntry {
  actionKey: string;
  shortcut: string;
}

/** The browser runs on a Mac when its user agent says so. */
export function isMacUserAgent(userAgent: string): boolean {
  return userAgent.includes('Mac');
}

export function modifierKeyName(isMac: boolean): string {
  return isMac ? 'Cmd' : 'Ctrl';
}

export function shortcutList(isMac: boolean): ShortcutEntry[] {
  const mod = modifierKeyName(isMac);
  return shortcutRows.map(([actionKey, keys]) => ({
    actionKey,
    shortcut: (typeof keys === 'string' ? keys : isMac ? keys.mac : keys.other).replaceAll('{mod}', mod),
  }));
}

/** The keys of a shortcut drawn one by one: alternatives are separated by " / ". */
export function shortcutKeys(shortcut: string): string[] {
  return shortcut.split(' / ');
}
