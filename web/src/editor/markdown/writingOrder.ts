import type { Node as PMNode } from '@tiptap/pm/model';
import { staysOpen } from './htmlBlockStart';

/**
 * The order in which the document's top-level blocks are written, or null for their own order.
 * Footnote definitions stand at the end of a document as read; after an HTML block that never
 * closes (a draft ending in "<!-- TODO", say) they would be read as part of it, and a reader
 * would no longer see them. They are written before that block instead: where a definition
 * stands does not change what a reader sees, and the next reading puts them at the end again.
 */
export function writingOrder(doc: PMNode): number[] | null {
  const count = doc.childCount;
  let end = count;
  while (end > 0 && doc.child(end - 1).type.name === 'footnoteDefinition') end--;
  if (end === count || end === 0) return null;
  const last = doc.child(end - 1);
  if (last.type.name !== 'rawHtmlBlock' || !staysOpen(last.textContent)) return null;
  const order: number[] = [];
  for (let i = 0; i < end - 1; i++) order.push(i);
  for (let i = end; i < count; i++) order.push(i);
  order.push(end - 1);
  return order;
}
