// The keyboard table: key presses by physical key code (any layout's positions) to action ids.

import { actionRows } from '../../foundation/actionTable';
import { headingActionPrefix, isFixedActionId, type FixedActionId } from './actionIds';

export interface ShortcutRow {
  code: string;
  /** Ctrl or Meta; every row needs it unless it says false. */
  mod?: boolean;
  shift?: boolean;
  alt?: boolean;
  action: FixedActionId;
}

/** Key codes of the accelerators' punctuation keys. */
const punctuationCodes: Readonly<Record<string, string>> = { ',': 'Comma', '.': 'Period', '\\': 'Backslash', '/': 'Slash', '=': 'Equal', '-': 'Minus' };

/** The row of `action` run by `accelerator` ("CmdOrCtrl+Shift+O", "F11", "CmdOrCtrl+NumpadAdd"). */
function acceleratorRow(accelerator: string, action: FixedActionId): ShortcutRow {
  const parts = accelerator.split('+');
  const modifiers = new Set(parts.slice(0, -1));
  const key = parts[parts.length - 1];
  const code = /^[A-Z]$/.test(key) ? `Key${key}` : /^[0-9]$/.test(key) ? `Digit${key}` : (punctuationCodes[key] ?? key);
  const row: ShortcutRow = { code, action };
  if (!modifiers.has('CmdOrCtrl')) row.mod = false;
  if (modifiers.has('Shift')) row.shift = true;
  if (modifiers.has('Alt')) row.alt = true;
  return row;
}

/**
 * The keys of every fixed action of the action table: its accelerator and its other keys. The
 * headings' Ctrl+1 to Ctrl+6 are read by `shortcutToAction` itself.
 */
export const shortcutTable: readonly ShortcutRow[] = actionRows
  .filter((row) => isFixedActionId(row.id))
  .flatMap((row) => [row.accelerator, ...(row.alsoAccelerators ?? [])].filter((keys) => keys !== undefined).map((keys) => acceleratorRow(keys, row.id)));

/** The key text of a combination: code, then M, S and A for the held flags, each field empty otherwise. */
export function shortcutKey(code: string, mod: boolean, shift: boolean, alt: boolean): string {
  return `${code}:${mod ? 'M' : ''}:${shift ? 'S' : ''}:${alt ? 'A' : ''}`;
}

const byKey: ReadonlyMap<string, FixedActionId> = new Map(
  shortcutTable.map((row) => [shortcutKey(row.code, row.mod ?? true, row.shift ?? false, row.alt ?? false), row.action]),
);

export interface KeyPress {
  code: string;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
  altKey: boolean;
}

/** The action id of a key press, or null. Ctrl and Meta both count as Mod. */
export function shortcutToAction(event: KeyPress): string | null {
  const mod = event.ctrlKey || event.metaKey;
  if (mod && !event.shiftKey && !event.altKey) {
    const digit = /^Digit([1-6])$/.exec(event.code);
    if (digit) return headingActionPrefix + digit[1];
  }
  return byKey.get(shortcutKey(event.code, mod, event.shiftKey, event.altKey)) ?? null;
}
