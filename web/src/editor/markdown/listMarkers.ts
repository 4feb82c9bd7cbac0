import type { Node as PMNode } from '@tiptap/pm/model';

/**
 * How a list's items are marked in Markdown: "bullet" (bullet lists and task
 * lists read from them), "ordered" (ordered lists and task lists that keep
 * numbers), null for any other node. Adjacent lists of one kind would be read
 * back as one list.
 */
export function listMarkerKind(node: PMNode): 'bullet' | 'ordered' | null {
  switch (node.type.name) {
    case 'bulletList':
      return 'bullet';
    case 'orderedList':
      return 'ordered';
    case 'taskList':
      return typeof node.attrs.start === 'number' ? 'ordered' : 'bullet';
    default:
      return null;
  }
}

/** The number an ordered list (or a numbered task list) starts from. */
export function listStart(node: PMNode): number {
  return typeof node.attrs.start === 'number' ? node.attrs.start : 1;
}
