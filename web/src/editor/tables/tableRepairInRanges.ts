// The table library repairs tables left malformed by an edit (rows of unequal width, cells
// spanning out of the table) after every change, but finds them by walking every top-level block
// of the document. This lets it repair only when a table that the change touched needs it.
import type { Node as ProseMirrorNode } from '@tiptap/pm/model';
import { Plugin, type EditorState, type Transaction } from '@tiptap/pm/state';
import { TableMap } from '@tiptap/pm/tables';
import { changedRangesOfAll, nodesBetweenNear } from '../base/changedRanges';

/** Whether a table that overlaps or holds one of `ranges` of `doc` is malformed. */
export function touchedTableNeedsRepair(doc: ProseMirrorNode, ranges: [number, number][]): boolean {
  let found = false;
  const check = (node: ProseMirrorNode) => {
    if (found) return false;
    if (node.type.spec.tableRole === 'table' && TableMap.get(node).problems) found = true;
    return !node.isTextblock;
  };
  for (const [from, to] of ranges) {
    const start = Math.max(0, from - 1);
    const end = Math.min(doc.content.size, to + 1);
    nodesBetweenNear(doc, start, end, check);
    if (found) break;
  }
  return found;
}

/** `plugin` (the library's table editing) with its repair run only for a change that needs it. */
export function repairingOnlyTouchedTables(plugin: Plugin): Plugin {
  const append = plugin.spec.appendTransaction;
  if (!append) return plugin;
  return new Plugin({
    ...plugin.spec,
    appendTransaction(trs: readonly Transaction[], oldState: EditorState, state: EditorState) {
      const repair = trs.some((tr) => tr.docChanged) && touchedTableNeedsRepair(state.doc, changedRangesOfAll(trs));
      // Given the new state as the old one, the library finds nothing changed to repair and
      // only keeps the selection sound.
      return append.call(this, trs, repair ? oldState : state, state);
    },
  });
}
