// Every action an editor window can run from its native menu or its keyboard, by id.

/** The fixed action ids, in menu order. */
export const actionIds = [
  'file.new',
  'file.open',
  'file.open-folder',
  'file.clear-recent',
  'file.save',
  'file.save-as',
  'file.export-html',
  'file.export-pdf',
  'file.settings',
  'file.close',
  'file.exit',
  'edit.undo',
  'edit.redo',
  'edit.copy-markdown',
  'edit.copy-formatted',
  'edit.find',
  'edit.replace',
  'format.bold',
  'format.italic',
  'format.strikethrough',
  'format.code',
  'format.link',
  'format.image',
  'format.paragraph',
  'format.blockquote',
  'format.ordered-list',
  'format.bullet-list',
  'format.task-list',
  'format.code-block',
  'format.table',
  'format.table.insert-row-above',
  'format.table.insert-row-below',
  'format.table.delete-row',
  'format.table.insert-column-left',
  'format.table.insert-column-right',
  'format.table.delete-column',
  'format.table.align-left',
  'format.table.align-center',
  'format.table.align-right',
  'format.table.align-default',
  'format.table.delete',
  'format.horizontal-rule',
  'view.toggle-sidebar',
  'view.toggle-status-bar',
  'view.focus-mode',
  'view.typewriter-mode',
  'view.full-screen',
  'view.source-mode',
  'view.theme.light',
  'view.theme.dark',
  'view.theme.midnight',
  'view.theme.system',
  'view.zoom-in',
  'view.zoom-out',
  'view.zoom-reset',
  'help.shortcuts',
  'help.check-updates',
  'help.about',
] as const;

export type FixedActionId = (typeof actionIds)[number];

/** "format.heading." followed by a level digit 1 to 6. */
export const headingActionPrefix = 'format.heading.';
/** "file.open-recent::" followed by a file path. */
export const openRecentActionPrefix = 'file.open-recent::';

const fixed: ReadonlySet<string> = new Set(actionIds);

export function isFixedActionId(id: string): id is FixedActionId {
  return fixed.has(id);
}

/** The heading level of a heading action id, or null when the id is not one (or its level is not 1 to 6). */
export function headingLevel(id: string): 1 | 2 | 3 | 4 | 5 | 6 | null {
  if (!id.startsWith(headingActionPrefix)) return null;
  const rest = id.slice(headingActionPrefix.length);
  return /^[1-6]$/.test(rest) ? (Number(rest) as 1 | 2 | 3 | 4 | 5 | 6) : null;
}

/** The path of an Open Recent action id, or null when the id is not one or names no path. */
export function openRecentPath(id: string): string | null {
  if (!id.startsWith(openRecentActionPrefix)) return null;
  const path = id.slice(openRecentActionPrefix.length);
  return path === '' ? null : path;
}
