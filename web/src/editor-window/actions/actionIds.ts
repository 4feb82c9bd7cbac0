// Every action an editor window can run from its native menu or its keyboard, by id, as the
// action table lists them.

import { actionRows } from '../../foundation/actionTable';

/** "format.heading." followed by a level digit 1 to 6. */
export const headingActionPrefix = 'format.heading.';
/** "file.open-recent::" followed by a file path. */
export const openRecentActionPrefix = 'file.open-recent::';

/**
 * An action id of the action table other than a heading's (those are `headingActionPrefix` and a
 * level) or an Open Recent item's (`openRecentActionPrefix` and a path).
 */
export type FixedActionId = string;

/** The fixed action ids, in menu order. */
export const actionIds: readonly FixedActionId[] = actionRows.map((row) => row.id).filter((id) => !id.startsWith(headingActionPrefix));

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
