// The keyboard table: key presses by physical key code (any layout's positions) to action ids.

import { headingActionPrefix, type FixedActionId } from './actionIds';

export interface ShortcutRow {
  code: string;
  /** Ctrl or Meta; every row needs it unless it says false. */
  mod?: boolean;
  shift?: boolean;
  alt?: boolean;
  action: FixedActionId;
}

export const shortcutTable: readonly ShortcutRow[] = [
  { code: 'KeyN', action: 'file.new' },
  { code: 'KeyO', action: 'file.open' },
  { code: 'KeyO', shift: true, action: 'file.open-folder' },
  { code: 'KeyS', action: 'file.save' },
  { code: 'KeyS', shift: true, action: 'file.save-as' },
  { code: 'KeyE', shift: true, action: 'file.export-html' },
  { code: 'KeyP', shift: true, action: 'file.export-pdf' },
  { code: 'Comma', action: 'file.settings' },
  { code: 'KeyW', action: 'file.close' },
  { code: 'KeyQ', action: 'file.exit' },
  { code: 'KeyZ', action: 'edit.undo' },
  { code: 'KeyZ', shift: true, action: 'edit.redo' },
  { code: 'KeyM', shift: true, action: 'edit.copy-markdown' },
  { code: 'KeyV', shift: true, action: 'edit.copy-formatted' },
  { code: 'KeyF', action: 'edit.find' },
  { code: 'KeyH', action: 'edit.replace' },
  { code: 'KeyB', action: 'format.bold' },
  { code: 'KeyI', action: 'format.italic' },
  { code: 'KeyX', shift: true, action: 'format.strikethrough' },
  { code: 'KeyE', action: 'format.code' },
  { code: 'KeyK', action: 'format.link' },
  { code: 'Digit0', alt: true, action: 'format.paragraph' },
  { code: 'Period', shift: true, action: 'format.blockquote' },
  { code: 'Digit7', shift: true, action: 'format.ordered-list' },
  { code: 'Digit8', shift: true, action: 'format.bullet-list' },
  { code: 'Digit9', shift: true, action: 'format.task-list' },
  { code: 'KeyC', alt: true, action: 'format.code-block' },
  { code: 'KeyT', alt: true, action: 'format.table' },
  { code: 'KeyH', alt: true, action: 'format.horizontal-rule' },
  { code: 'Backslash', action: 'view.toggle-sidebar' },
  { code: 'Backslash', shift: true, action: 'view.toggle-status-bar' },
  { code: 'KeyF', shift: true, action: 'view.focus-mode' },
  { code: 'KeyT', shift: true, action: 'view.typewriter-mode' },
  { code: 'F11', mod: false, action: 'view.full-screen' },
  { code: 'Slash', action: 'view.source-mode' },
  { code: 'Equal', action: 'view.zoom-in' },
  { code: 'Minus', action: 'view.zoom-out' },
  { code: 'Digit0', action: 'view.zoom-reset' },
  // What Linux programs also take for zoom: Ctrl++ (Shift and the "=" key on most layouts) and the keypad.
  { code: 'Equal', shift: true, action: 'view.zoom-in' },
  { code: 'NumpadAdd', action: 'view.zoom-in' },
  { code: 'NumpadSubtract', action: 'view.zoom-out' },
  { code: 'Numpad0', action: 'view.zoom-reset' },
];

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
