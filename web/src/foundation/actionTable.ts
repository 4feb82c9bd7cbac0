// The action table: every action of the native menu and the keyboard (its id, its label in the
// catalogs, its accelerator and the other keys that run it) and the rows the Settings window's
// Shortcuts section lists. The host's menu bar is held to the same file, so an action added or a
// key changed there reaches the menu, the keyboard table and the Shortcuts list alike.
import table from '../../../actions/actions.json';

/** One action of the menu and the keyboard. */
export interface ActionRow {
  /** The action's id ("file.save"). */
  readonly id: string;
  /** Its label's key in the catalogs ("menu.file.save"). */
  readonly label: string;
  /** The menu's accelerator ("CmdOrCtrl+Shift+S"); none for an action without keys. */
  readonly accelerator?: string;
  /** Other keys that run it, in the accelerator's form. */
  readonly alsoAccelerators?: readonly string[];
}

/** One row of the Shortcuts section. */
export interface ShortcutListRow {
  /** The row's label key in the catalogs ("settings.shortcuts.save"). */
  readonly label: string;
  /** The actions whose accelerators the row shows, in order. */
  readonly actions: readonly string[];
  /** The keys shown instead, where they are no action's accelerator ("Tab / Shift+Tab"). */
  readonly keys?: string;
}

/** Every action, in menu order. */
export const actionRows: readonly ActionRow[] = table.actions;

/** The Shortcuts section's rows, in order. */
export const shortcutListRows: readonly ShortcutListRow[] = table.shortcutsList;
