// The keyboard shortcuts the Shortcuts section lists: the rows of the action table, each with the
// accelerators of its actions (or keys of its own), the platform's modifier filled in.

import { actionRows, shortcutListRows } from '../foundation/actionTable';

/** Keys a Mac gives an action instead of its accelerator (full screen is the system's own). */
const macAccelerators: Readonly<Record<string, string>> = { 'view.full-screen': 'Cmd+Ctrl+F' };

const labelPrefix = 'settings.shortcuts.';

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
  const accelerators = new Map(actionRows.map((row) => [row.id, row.accelerator]));
  const keysOf = (action: string) => (isMac ? macAccelerators[action] : undefined) ?? accelerators.get(action)?.replace('CmdOrCtrl', mod);
  return shortcutListRows.map((row) => ({
    actionKey: row.label.slice(labelPrefix.length),
    shortcut: row.keys?.replace(/\bCtrl\b/, mod) ?? row.actions.map(keysOf).join(' / '),
  }));
}

/** The keys of a shortcut drawn one by one: alternatives are separated by " / ". */
export function shortcutKeys(shortcut: string): string[] {
  return shortcut.split(' / ');
}
